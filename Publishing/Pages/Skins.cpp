// Loading and running the skin.
#include "Publishing/Pages/Skins.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "Publishing/Common/BuildStopped.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/LayoutCompiler.h"
#include "Publishing/Layout/LayoutExpressions.h"
#include "Publishing/Layout/LayoutSlices.h"
#include "Publishing/Layout/NodeTreeWalk.h"
#include "Publishing/Pages/PageWriter.h"
#include "Publishing/Layout/PlugInHost.h"
#include "Publishing/Pages/SkinsPriv.h"
#include "Platform/ScriptWatch.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ScriptInterruptError.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kTransformErrorPrefix = "XSL transformation error: ";

// The exception's message on one line, as the build's output shows it.
std::string OneLineMessage(const std::exception& exception)
{
    std::string text = FormatExceptionMessage("%s", &exception);
    text = ReplaceAll(text, "\r", "");
    return ReplaceAll(text, "\n", "; ");
}

// The time limit of one script call, in whole seconds, as the messages give it.
int TimeLimitSeconds()
{
    const ScriptWatch* watch = CurrentScriptWatch();
    if (watch == nullptr)
        return 0;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(watch->timeLimit).count());
}

// A script ended from outside: a stop ends the build as stopped; a script past the time limit
// is reported as an error with `limitText` and the step then fails with `failure`.
[[noreturn]] void ThrowInterruptedStep(const CScriptInterruptError& error, GenerationContext* context,
                                       const std::string& limitText, const std::string& failure)
{
    if (error.GetInterrupt() == ScriptInterrupt::Stopped)
        throw CBuildStopped(kGenerationStoppedMessage);
    ReportGenerationMessage(context, kGenerationError, limitText);
    ThrowVeskException(failure);
}

// The layout script that ran past the time limit, by the layout element it comes from.
std::string LayoutTimeLimitText(const CScriptInterruptError& error, const GenerationContext* context)
{
    const int limit = TimeLimitSeconds();
    const int block = error.GetBlock();
    const ScriptBlock* origin = nullptr;
    if (context != nullptr && block >= 0 && block < static_cast<int>(context->scriptFunctions.size()))
        origin = &context->scriptFunctions[static_cast<size_t>(block)];
    const std::string& function = error.GetFunction();
    if (origin == nullptr || origin->elementId == 0)
        return FormatString(kStylesheetScriptTimeLimitMessage, function.c_str(), "the layout", limit);
    if (origin->embedded)
        return FormatString(kXslScriptTimeLimitMessage, origin->elementId, limit);
    if (function.empty())
        return FormatString(kScriptElementTimeLimitMessage, origin->elementId, limit);
    return FormatString(kScriptFunctionTimeLimitMessage, function.c_str(), origin->elementId, limit);
}

// Runs one external step (an XSL file or a script); a failure of the program's own kind is
// reported once, then every failure ends in the step's message naming the file.
template <typename Step>
void RunExternalStep(GenerationContext* context, const char* failureFormat,
                     const std::string& path, Step&& step)
{
    try {
        step();
    } catch (const CScriptInterruptError& error) {
        const std::string limitText =
            error.GetFunction().empty()
                ? FormatString(kScriptFileTimeLimitMessage, path.c_str(), TimeLimitSeconds())
                : FormatString(kStylesheetScriptTimeLimitMessage, error.GetFunction().c_str(),
                               path.c_str(), TimeLimitSeconds());
        ThrowInterruptedStep(error, context, limitText, FormatString(failureFormat, path.c_str()));
    } catch (const CVeskException& exception) {
        ReportGenerationMessage(context, kGenerationError,
                                kTransformErrorPrefix + OneLineMessage(exception));
        ThrowVeskException(FormatString(failureFormat, path.c_str()));
    } catch (const std::exception&) {
        ThrowVeskException(FormatString(failureFormat, path.c_str()));
    }
}

void ApplyXslStep(const CXmlNode& current, const std::string& path, GenerationContext* context,
                  CXmlNode* output)
{
    CXmlNode stylesheet;
    if (XmlLoadDocument(path, stylesheet) != 1)
        XmlThrowParseError(stylesheet, "Error opening XSL file");
    RunExternalStep(context,
                    "Error while transforming the document using an external XSL file:  \"%s\".",
                    path, [&] {
                        CXmlNode result;
                        VESK_CHECK_INTERNAL(XmlCreateDocument(result) == 1);
                        XmlTransformToDocument(current, stylesheet, result);
                        *output = result;
                    });
}

void ApplyScriptStep(const SkinStep& step, const CXmlNode& current, const std::string& path,
                     GenerationContext* context, CXmlNode* output)
{
    RunExternalStep(
        context, "Error while transforming the document using an external script file:  \"%s\".",
        path, [&] { XmlRunScript(step.language, current, path, *output); });
}

void ApplyLayoutStep(const CXmlNode& current, const TRANSLATION_DATA* translationData,
                     GenerationContext* context,
                     const LayoutObjectTemplateList& layoutObjectTemplates, CXmlNode* output)
{
    const CXmlNode layout = GetOrCreateLayoutElement(current);
    VESK_CHECK_INTERNAL(!layout.IsNull());
    const CXmlNode stylesheet =
        CompileLayoutStylesheet(translationData, layout, context, layoutObjectTemplates);
    VESK_CHECK_INTERNAL(!stylesheet.IsNull());
    CXmlNode result;
    if (XmlCreateDocument(result) != 1)
        ThrowVeskException(InternalErrorMessage(__FILE__, __LINE__), static_cast<unsigned>(errno));
    constexpr const char* kLayoutTransformFailed =
        "Error while applying XSL transformation to the document.";
    try {
        if (!MakeLayoutPagesInSlices(current, stylesheet, *context, GetPageWriterThreadCount(), result))
            XmlTransformToDocument(current, stylesheet, result);
    } catch (const CScriptInterruptError& error) {
        // The recorded expressions are not checked: their checks would run the scripts again.
        ThrowInterruptedStep(error, context, LayoutTimeLimitText(error, context),
                             kLayoutTransformFailed);
    } catch (const CVeskException& exception) {
        ReportGenerationMessage(context, kGenerationError,
                                kTransformErrorPrefix + OneLineMessage(exception));
        (void)ValidateRecordedExpressions(layout, context, translationData);
        ThrowVeskException(kLayoutTransformFailed);
    } catch (const std::exception&) {
        ThrowVeskException(kLayoutTransformFailed);
    }
    RunPlugInsOverPages(context, result, layoutObjectTemplates);
    *output = result;
}

// True when an element of the document is one the plug-in pass hands to a plug-in: its name
// is first met in the templates on one that names a plug-in. Without such elements the pass,
// a walk of every node of the pages, has nothing to do.
bool HasPlugInElements(const CXmlNode& document,
                       const LayoutObjectTemplateList& layoutObjectTemplates)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < layoutObjectTemplates.size(); ++i) {
        const std::string& name = layoutObjectTemplates[i].elementName;
        if (!layoutObjectTemplates[i].plugIn.empty() &&
            FindLayoutObjectTemplate(layoutObjectTemplates, name) == static_cast<int>(i))
            names.push_back(name);
    }
    // One search for all of them, which stops at the first one.
    return !names.empty() && !XmlFindDescendant(document, names).IsNull();
}

}  // namespace

void LoadSkin(const std::string& skinPath, std::vector<SkinStep>* steps)
{
    VESK_CHECK_ARGS(!skinPath.empty() && steps != nullptr);
    if (!PathExists(skinPath))
        ThrowVeskException(FormatString("Error loading skin \"%s\": invalid path", skinPath.c_str()));
    if (!IsFileReadable(skinPath))
        ThrowVeskException(FormatString("Error loading skin \"%s\": cannot open file for reading",
                                        skinPath.c_str()));
    CXmlNode document;
    if (XmlLoadDocument(skinPath, document) != 1)
        XmlThrowParseError(document, "Error opening skin file");
    XmlWalk(document, steps, ReadSkinStep);
}

void ApplySkin(const CXmlNode& siteDocument, const std::string& skinPath,
               const TRANSLATION_DATA* translationData, GenerationContext* context,
               const LayoutObjectTemplateList& layoutObjectTemplates, CXmlNode* output)
{
    VESK_CHECK_ARGS(!siteDocument.IsNull() && !skinPath.empty() && output != nullptr);
    std::vector<SkinStep> steps;
    LoadSkin(skinPath, &steps);
    if (steps.empty())
        ReportGenerationMessage(context, kGenerationWarning,
                                FormatString(kSkinWithoutStepsMessage, skinPath.c_str()));
    const std::string skinFolder = GetFolderPart(skinPath);
    CXmlNode current = siteDocument;
    for (const SkinStep& step : steps) {
        StopGenerationIfRequested(context);
        const std::string path = JoinPath(skinFolder, step.file);
        switch (step.kind) {
        case kSkinStepXsl:
            ApplyXslStep(current, path, context, output);
            break;
        case kSkinStepScript:
            ApplyScriptStep(step, current, path, context, output);
            break;
        case kSkinStepLayout:
            ApplyLayoutStep(current, translationData, context, layoutObjectTemplates, output);
            break;
        default:
            VESK_THROW_INTERNAL_ERROR();
        }
        current = *output;
    }
}

void RunPlugInsOverPages(GenerationContext* context, const CXmlNode& document,
                         const LayoutObjectTemplateList& layoutObjectTemplates)
{
    if (!HasPlugInElements(document, layoutObjectTemplates))
        return;
    PlugInWalkContext walkContext;
    walkContext.generationContext = context;
    walkContext.templates = &layoutObjectTemplates;
    WalkNodeTree(document, RunPlugInsCallback, &walkContext);
}
