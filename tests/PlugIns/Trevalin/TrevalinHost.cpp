/*
 * Gives the tests plain functions over the plug-in library and over the libxml2 trees it builds.
 * The first call that needs an export loads the library and looks up all three; later calls share
 * that one result. An imported tree is handed to the caller in an owning pointer, and the text and
 * search helpers only borrow it.
 */
#include "TrevalinHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libxml/xmlsave.h>
#include <vector>

#include "PlugIns/Trevalin/HtmlImportPlugIn.h"
#include "Support/TestFiles.h"

namespace {

// A null member means that the library or that export was not found, and callers check for it
// before use.
struct Library {
    void* handle = nullptr;
    TrevalinImportFunction import = nullptr;
    TrevalinConvertFunction convert = nullptr;
    TrevalinTestFunction test = nullptr;
};

// Loaded once and kept, as the program keeps its plug-ins.
const Library& TheLibrary()
{
    // The static makes this run once. A failed load is therefore not tried again: later callers
    // find null functions and report the missing export.
    static const Library library = [] {
        Library loaded;
        loaded.handle = dlopen(TREVALIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (loaded.handle == nullptr) {
            ADD_FAILURE() << "dlopen " << TREVALIN_LIBRARY << ": " << dlerror();
            return loaded;
        }
        loaded.import = reinterpret_cast<TrevalinImportFunction>(dlsym(loaded.handle, "Import"));
        loaded.convert =
            reinterpret_cast<TrevalinConvertFunction>(dlsym(loaded.handle, "Convert"));
        loaded.test = reinterpret_cast<TrevalinTestFunction>(dlsym(loaded.handle, "Test"));
        return loaded;
    }();
    return library;
}

}  // namespace

ImportResult ImportFile(const char* path)
{
    ImportResult result;
    const TrevalinImportFunction import = TheLibrary().import;
    if (import == nullptr) {
        ADD_FAILURE() << "no Import export";
        return result;
    }
    // A deliberately non-null start value: an import that fails without clearing the pointer
    // leaves 1 here, and the tests' checks for null catch it.
    xmlDoc* document = reinterpret_cast<xmlDoc*>(1);
    result.answer = import(path, &document);
    result.document.reset(document);
    return result;
}

ImportResult ImportPage(const std::string& bytes)
{
    ScopedTempDir dir;
    const std::string path = dir / "page.htm";
    WriteFileBytes(path, bytes);
    return ImportFile(path.c_str());
}

int ConvertFile(const std::string& htmlPath, const std::string& xmlPath)
{
    const TrevalinConvertFunction convert = TheLibrary().convert;
    if (convert == nullptr) {
        ADD_FAILURE() << "no Convert export";
        // Differs from the 0 that the tests expect of a conversion.
        return -1;
    }
    return convert(htmlPath.c_str(), xmlPath.c_str());
}

bool HasAllExports()
{
    const Library& library = TheLibrary();
    return library.import != nullptr && library.convert != nullptr && library.test != nullptr;
}

std::string RootMarkup(xmlDoc* document)
{
    xmlBuffer* buffer = xmlBufferCreate();
    xmlSaveCtxt* save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveTree(save, xmlDocGetRootElement(document));
    // Closing flushes the pending output, so the buffer is complete only from here on.
    xmlSaveClose(save);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

std::string DocumentText(xmlDoc* document)
{
    xmlChar* text = nullptr;
    int size = 0;
    // Dumps the whole document with its XML declaration, where RootMarkup leaves that out. The
    // text is allocated by libxml2 and must be freed with xmlFree.
    xmlDocDumpMemoryEnc(document, &text, &size, "UTF-8");
    std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return result;
}

xmlNode* FindElement(xmlDoc* document, const char* name)
{
    std::vector<xmlNode*> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        // Happens when the document has no root element; the search then ends with null.
        if (node == nullptr)
            continue;
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name))
            return node;
        // Reverse order on the stack makes the match returned the first in document order.
        for (xmlNode* child = node->last; child != nullptr; child = child->prev)
            pending.push_back(child);
    }
    return nullptr;
}
