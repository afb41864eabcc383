/*
 * Turns an HTML file into a document of the program's XML layer by way of the import plug-in. The
 * library is loaded on the first call and shared by later ones; each call then passes the
 * plug-in's libxml2 tree on as UTF-8 text, so the two document types never mix.
 */
#include "WebPageImport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include "PlugIns/Trevalin/HtmlImportPlugIn.h"
#include "Shared/Base/DirUtils.h"

namespace {

// Loaded once and kept, as the program keeps its plug-ins.
struct TrevalinLibrary {
    TrevalinLibrary()
    {
        const std::string path = JoinPath(GetProgramFolder(), "libtrevalin.so");
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A missing "Import" symbol leaves `import` null, just as a failed load does, so the
        // caller tests that one pointer.
        if (handle != nullptr)
            import = reinterpret_cast<TrevalinImportFunction>(dlsym(handle, "Import"));
        else
            error = dlerror();
    }

    void* handle = nullptr;
    TrevalinImportFunction import = nullptr;
    std::string error;
};

}  // namespace

CXmlNode ImportWebPage(const std::string& htmlPath)
{
    static const TrevalinLibrary library;
    EXPECT_NE(library.import, nullptr) << library.error;
    if (library.import == nullptr)
        return CXmlNode();
    xmlDoc* converted = nullptr;
    EXPECT_EQ(library.import(htmlPath.c_str(), &converted), 1) << htmlPath;
    if (converted == nullptr)
        return CXmlNode();
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(converted, &text, &size, "UTF-8");
    const std::string markup(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    // The text and the tree are libxml2 allocations; `markup` already holds its own copy of the
    // bytes.
    xmlFree(text);
    xmlFreeDoc(converted);
    CXmlNode document;
    EXPECT_EQ(XmlCreateDocument(document), 1);
    EXPECT_TRUE(document.LoadXml(markup)) << document.GetParseError().reason;
    return document;
}
