// Skin script steps: a JavaScript file whose OnApply fills the output document.
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <libxml/tree.h>

#include "Platform/ScriptBridge.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ScriptInterruptError.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlPriv.h"

namespace {

const char* kScriptProcedure = "OnApply";

struct DocumentDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocumentPtr = std::unique_ptr<xmlDoc, DocumentDeleter>;

// The script engine changes its documents with plain libxml2 calls, so it works on copies
// that no handle refers to; the output copy then becomes the output document's content.
DocumentPtr CopyDocument(const CXmlNode& document)
{
    DocumentPtr copy(XmlCopyToStandaloneDocument(reinterpret_cast<xmlNodePtr>(XmlOwnerOf(document).Doc())));
    VESK_CHECK_INTERNAL(copy != nullptr);
    return copy;
}

// Loads and transforms for the script's documents, by the XML layer's own functions. The
// bridge gets new documents that no handle refers to.
class CLayerDocumentServices final : public CScriptDocumentServices {
public:
    xmlDocPtr ParseText(std::string_view text, ScriptParseError* error) override
    {
        return Parse(false, text, error);
    }

    xmlDocPtr ParseFile(std::string_view path, ScriptParseError* error) override
    {
        return Parse(true, path, error);
    }

    bool Transform(xmlNodePtr source, xmlNodePtr stylesheet, std::string* output,
                   std::string* error) override
    {
        try {
            // The layer transforms a standalone copy of its source and stylesheet anyway.
            const CXmlNode sourceCopy = XmlNewDocumentHandle(XmlCopyToStandaloneDocument(source));
            const CXmlNode stylesheetCopy =
                XmlNewDocumentHandle(XmlCopyToStandaloneDocument(stylesheet));
            *output = XmlTransformToString(sourceCopy, stylesheetCopy);
            return true;
        } catch (const std::exception& e) {
            *error = e.what();
            return false;
        }
    }

private:
    static xmlDocPtr Parse(bool file, std::string_view source, ScriptParseError* error)
    {
        try {
            CXmlNode document;
            VESK_CHECK_INTERNAL(XmlCreateDocument(document));
            // As the bridge always did: an internal subset declares entities, it is no schema.
            document.SetValidateOnParse(false);
            const bool loaded = file ? XmlLoadFile(document, source, false)
                                     : XmlLoadText(document, source, false);
            if (loaded)
                return XmlCopyToStandaloneDocument(XmlRawNode(document));
            const XmlParseErrorInfo info = document.GetParseError();
            *error = ScriptParseError{info.errorCode, info.reason, info.url, info.line,
                                      info.linepos};
        } catch (const std::exception& e) {
            *error = ScriptParseError{kXmlErrorFail, e.what(), std::string(file ? source : ""),
                                      0, 0};
        }
        return nullptr;
    }
};

}  // namespace

void XmlRunScript(std::string_view language, const CXmlNode& input, std::string_view scriptPath,
                  const CXmlNode& output)
{
    VESK_CHECK_ARGS(!input.IsNull() && !scriptPath.empty() && !output.IsNull());
    VESK_CHECK_INTERNAL(input.GetNodeType() == kXmlNodeDocument &&
                        output.GetNodeType() == kXmlNodeDocument);
    const std::string code = ReadTextFile(scriptPath);
    DocumentPtr inputCopy = CopyDocument(input);
    DocumentPtr outputCopy = CopyDocument(output);
    ScriptRunError error;
    CLayerDocumentServices services;
    if (RunDocumentScript(std::string(language), code, inputCopy.get(), outputCopy.get(),
                          kScriptProcedure, &error, &services)) {
        XmlClearPrivateData(outputCopy.get());
        XmlOwnerOf(output).ReplaceDoc(outputCopy.release());
        return;
    }
    const std::string title =
        FormatString("Error executing script \"%s\"", std::string(scriptPath).c_str());
    if (error.interrupt != ScriptInterrupt::None)
        throw CScriptInterruptError(error.interrupt, {}, -1, title);
    if (error.source.empty() && error.description.empty())
        ThrowVeskException(title, 0, 0);
    ThrowVeskException(FormatString("%s\n\n%s at line %u, column %u\nError (0x%x): %s",
                                    title.c_str(), error.source.c_str(), error.line, error.column,
                                    error.number, error.description.c_str()),
                       0, 0);
}
