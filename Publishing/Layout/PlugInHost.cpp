#include "Publishing/Layout/PlugInHost.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/StylesheetPage.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"

namespace {

// The current folder belongs to the whole process: one plug-in run at a time may change it.
std::mutex g_currentFolderLock;

// Makes the project folder the current folder for the time of one run, under the lock, and
// restores the previous one. An empty folder leaves the current folder as it is.
class ProjectFolderScope {
public:
    explicit ProjectFolderScope(const std::string& folder) : m_lock(g_currentFolderLock)
    {
        std::error_code error;
        m_saved = std::filesystem::current_path(error);
        if (error) {
            m_saved.clear();
            return;
        }
        if (!folder.empty()) {
            std::filesystem::current_path(folder, error);
            if (error)
                return;
        }
        m_entered = true;
    }
    ~ProjectFolderScope()
    {
        if (m_saved.empty())
            return;
        std::error_code error;
        std::filesystem::current_path(m_saved, error);
    }
    ProjectFolderScope(const ProjectFolderScope&) = delete;
    ProjectFolderScope& operator=(const ProjectFolderScope&) = delete;

    // False when the folder could not be made current (or the current one not read): a
    // plug-in would resolve the element's relative paths against the wrong folder.
    bool IsEntered() const { return m_entered; }

private:
    std::lock_guard<std::mutex> m_lock;
    std::filesystem::path m_saved;
    bool m_entered = false;
};

// A plug-in library, loaded for one element and freed again.
class PlugInLibrary {
public:
    explicit PlugInLibrary(const std::string& path)
        : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~PlugInLibrary()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    PlugInLibrary(const PlugInLibrary&) = delete;
    PlugInLibrary& operator=(const PlugInLibrary&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    template <typename Function>
    Function Find(const char* name) const
    {
        return reinterpret_cast<Function>(dlsym(m_handle, name));
    }

private:
    void* m_handle;
};

// Frees the attribute copies of an input however the run ends.
class PlugInInputScope {
public:
    explicit PlugInInputScope(PlugInInput* input) : m_input(input) {}
    ~PlugInInputScope() { FreePlugInInput(m_input); }
    PlugInInputScope(const PlugInInputScope&) = delete;
    PlugInInputScope& operator=(const PlugInInputScope&) = delete;

private:
    PlugInInput* m_input;
};

char* CopyText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

CXmlNode FindChildElement(const CXmlNode& parent, std::string_view name)
{
    for (CXmlNode child = parent.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
        if (child.GetNodeType() == kXmlNodeElement && child.GetNodeName() == name)
            return child;
    }
    return {};
}

// The head of the page that holds the element: the kx:head of a layout page, or the head of
// the html of a compiled html-page. Null when the element is on no page or the page has no
// head.
CXmlNode FindPageHeadOf(const CXmlNode& element)
{
    for (CXmlNode node = element.GetParentNode();
         !node.IsNull() && node.GetNodeType() == kXmlNodeElement; node = node.GetParentNode()) {
        const std::string name = node.GetNodeName();
        if (name == "kx:page") {
            CXmlNode head;
            return FindXmlPageHead(node, head) ? head : CXmlNode();
        }
        if (name == "html-page") {
            const CXmlNode html = FindChildElement(node, "html");
            return html.IsNull() ? CXmlNode() : FindChildElement(html, "head");
        }
    }
    return {};
}

// Each "%d" becomes the id and "%%" a "%"; everything else, a lone "%" included, stays.
std::string FillElementId(const char* text, int elementId)
{
    std::string result;
    for (const char* c = text; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 'd') {
            result += std::to_string(elementId);
            ++c;
        } else if (c[0] == '%' && c[1] == '%') {
            result += '%';
            ++c;
        } else {
            result += *c;
        }
    }
    return result;
}

// After a successful RunPlugIn: the markup takes the element's place and the produced files
// become plug-in resources of the build. 0 when that fails; markup that cannot be used is
// reported as an error naming the element.
int TakePlugInOutput(const PlugInOutput& output, const CXmlNode& element,
                     const PlugInCallbackContext& callbackContext)
{
    GenerationContext* context = callbackContext.generationContext;
    std::vector<PlugInResourceRecord> produced;
    CollectPlugInResources(&output, produced);
    if (!MergePlugInOutput(&output, element)) {
        ReportGenerationMessage(context, kGenerationError,
                                FormatString(kPlugInMarkupInvalidMessage, callbackContext.elementId,
                                             GetErrorText().c_str()));
        return 0;
    }
    context->plugInResources.insert(context->plugInResources.end(), produced.begin(),
                                    produced.end());
    return 1;
}

int RunPlugInLibrary(const CXmlNode& element, const LayoutObjectTemplate& descriptor,
                     GenerationContext* context)
{
    VESK_CHECK_ARGS(!element.IsNull() && context != nullptr);
    std::string path = ConvertToForwardSlashes(descriptor.plugIn);
    if (IsRelativePath(path))
        path = FindPlugInFile(path);
    const PlugInLibrary library(path);
    if (!library.IsLoaded())
        return 0;
    const auto initPlugIn = library.Find<PlugInInitFunction>(PLUGIN_INIT_EXPORT);
    const auto runPlugIn = library.Find<PlugInRunFunction>(PLUGIN_RUN_EXPORT);
    const auto cleanUpPlugIn = library.Find<PlugInCleanUpFunction>(PLUGIN_CLEANUP_EXPORT);
    if (initPlugIn == nullptr || runPlugIn == nullptr || cleanUpPlugIn == nullptr)
        return 0;

    PlugInInput input{};
    PlugInOutput output{};
    const PlugInInputScope inputScope(&input);
    std::vector<NameValuePair> pairs;
    XmlGetAttributeList(element, pairs);
    PlugInCallbackContext callbackContext{context, ReadXmlElementId(element)};
    FillPlugInInput(pairs, context, OnPlugInMessage, &callbackContext, &input);

    initPlugIn(&input, &output);
    int result = runPlugIn(&input, &output) != 0 ? 1 : 0;
    // The output belongs to the plug-in until CleanUpPlugIn, which must run whatever happens.
    try {
        if (result != 0)
            result = TakePlugInOutput(output, element, callbackContext);
    } catch (...) {
        result = 0;
    }
    cleanUpPlugIn(&input, &output);
    return result;
}

}  // namespace

bool FindPlugInDescriptor(const CXmlNode& element, const LayoutObjectTemplateList& templates,
                          LayoutObjectTemplate& descriptor)
{
    VESK_CHECK_INTERNAL(!element.IsNull());
    const int index = FindLayoutObjectTemplate(templates, element.GetNodeName());
    if (index < 0 || templates[static_cast<std::size_t>(index)].plugIn.empty())
        return false;
    descriptor = templates[static_cast<std::size_t>(index)];
    return true;
}

CXmlNode RunPlugInsCallback(const CXmlNode& node, void* walkContext)
{
    if (node.IsNull() || walkContext == nullptr || node.GetNodeType() != kXmlNodeElement)
        return node;
    const auto* pass = static_cast<const PlugInWalkContext*>(walkContext);
    if (pass->templates == nullptr)
        return node;
    LayoutObjectTemplate descriptor;
    if (FindPlugInDescriptor(node, *pass->templates, descriptor) &&
        RunLayoutPlugIn(node, descriptor, pass->generationContext) == 0)
        ThrowVeskException(kPlugInRunFailedMessage);
    return node;
}

int RunLayoutPlugIn(const CXmlNode& element, const LayoutObjectTemplate& descriptor,
                    GenerationContext* context)
{
    const ProjectFolderScope folder(context != nullptr ? context->projectFolder : std::string());
    int result = 0;
    if (folder.IsEntered()) {
        try {
            result = RunPlugInLibrary(element, descriptor, context);
        } catch (...) {
            result = 0;
        }
    }
    if (result == 0) {
        try {
            if (!element.IsNull() && !element.GetParentNode().IsNull())
                XmlRemoveNode(element);
        } catch (...) {
        }
    }
    return result;
}

void FillPlugInInput(const std::vector<NameValuePair>& pairs, GenerationContext* context,
                     PlugInMessageCallback callback, void* callbackContext, PlugInInput* input)
{
    VESK_CHECK_ARGS(input != nullptr && context != nullptr);
    // A folder that does not fit is refused: a cut path would send the files elsewhere.
    const std::string& workDir = context->outputFolder;
    VESK_CHECK_ARGS(workDir.size() < sizeof input->workDir &&
                    workDir.find('\0') == std::string::npos);
    std::memcpy(input->workDir, workDir.c_str(), workDir.size() + 1);
    input->attributes = nullptr;
    input->attributeCount = 0;
    if (!pairs.empty()) {
        // Counted before the copies are made, so that FreePlugInInput frees a partial fill.
        input->attributes = new PlugInAttribute[pairs.size()]();
        input->attributeCount = static_cast<int>(pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            input->attributes[i].name = CopyText(pairs[i].name);
            input->attributes[i].value = CopyText(pairs[i].value);
        }
    }
    input->callback = callback;
    input->context = callbackContext;
}

void FreePlugInInput(PlugInInput* input)
{
    if (input == nullptr || input->attributes == nullptr)
        return;
    for (int i = 0; i < input->attributeCount; ++i) {
        delete[] input->attributes[i].name;
        delete[] input->attributes[i].value;
    }
    delete[] input->attributes;
    input->attributes = nullptr;
    input->attributeCount = 0;
}

void OnPlugInMessage(int kind, const char* text, void* context)
{
    if (context == nullptr || text == nullptr)
        return;
    if (kind != kGenerationError && kind != kGenerationInformation && kind != kGenerationWarning)
        return;
    const auto* callbackContext = static_cast<const PlugInCallbackContext*>(context);
    // Called from the plug-in's code: nothing may be thrown through it.
    try {
        ReportGenerationMessage(callbackContext->generationContext, kind,
                                FillElementId(text, callbackContext->elementId));
    } catch (...) {
    }
}

bool MergePlugInOutput(const PlugInOutput* output, const CXmlNode& element)
{
    try {
        if (output == nullptr || element.IsNull() || element.GetParentNode().IsNull()) {
            SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
            return false;
        }
        CXmlNode html;
        if (output->html != nullptr && output->html[0] != '\0')
            html = XmlParseFragment(kProgramNamespaceDeclarations, output->html);
        CXmlNode head;
        CXmlNode pageHead;
        if (output->head != nullptr && output->head[0] != '\0') {
            head = XmlParseFragment(kProgramNamespaceDeclarations, output->head);
            // Looked up while the element still stands in its page.
            pageHead = FindPageHeadOf(element);
        }
        if (html.IsNull()) {
            XmlRemoveNode(element);
        } else {
            XmlNodeVector nodes;
            XmlGetChildNodes(html, nodes);
            XmlReplaceNodeWithNodes(element, nodes);
        }
        if (!pageHead.IsNull())
            pageHead.AppendChild(head);
        return true;
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
    } catch (...) {
        SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
    }
    return false;
}
