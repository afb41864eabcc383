// The site generator and the preview folder.
#include "Publishing/Pages/SiteGenerator.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "Publishing/Common/BuildMessages.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Pages/PageWriter.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Pages/SiteStrings.h"
#include "Publishing/Pages/Skins.h"
#include "Publishing/Layout/StylesheetPage.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ReplacingFile.h"
#include "Publishing/Common/PublishingPriv.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlProjectFolderScope.h"

namespace {

void StopWhenErrors(const GenerationContext& context, const char* format)
{
    if (context.errorCount > 0)
        ThrowVeskException(FormatString(format, context.errorCount));
}

// The preview pass writes a copy of the pages: the writer resolves links in place and marks
// the pages it wrote, and neither may reach the final pass. It keeps no checksum records, so
// the final pass alone decides what changed.
void WritePreviewPages(const CXmlNode& pagesDocument, const std::string& previewPath,
                       const SiteResourceList* resources, GenerationContext& context,
                       const CXmlCompiledStylesheet& rawStylesheet)
{
    const CXmlNode copy = pagesDocument.CloneNode(true);
    context.quiet = true;
    try {
        SaveGeneratedPages(copy, previewPath, previewPath, true, resources, &context, nullptr,
                           nullptr, rawStylesheet);
    } catch (...) {
        context.quiet = false;
        throw;
    }
    context.quiet = false;
}

// The pages come out in the current language: the texts of this build's copy take their
// translations before the layout is compiled and the object rules read the content.
void TranslateForBuild(const CXmlNode& siteDocument, const TRANSLATION_DATA* translationData,
                       GenerationContext& context)
{
    if (translationData == nullptr)
        return;
    std::vector<std::string> refused;
    TranslateSiteDocument(*translationData, siteDocument, refused);
    for (const std::string& original : refused)
        ReportBuildMessage(&context, kGenerationWarning,
                           FormatString(kTranslationWouldBeExpressionMessage, original.c_str()));
}

}  // namespace

void GenerateSite(const CXmlNode& siteDocument, const std::string& urlRoot,
                  const std::string& outputFolder, const std::string& projectFolder,
                  const std::string& previewPath, const std::vector<std::string>& selectedPageIds,
                  CrcInfo* crcInfo, bool modifiedOnly, bool relativeLinks,
                  GenerationMessageCallback messageCallback, void* callbackUser,
                  SiteResourceList* resources, GeneratedPages* pages,
                  const TRANSLATION_DATA* translationData, const ReplaceRules* rules, bool notLocal,
                  const LayoutObjectTemplateList& layoutObjectTemplates,
                  GenerationStopCallback stopCallback, GenerationProgressCallback progressCallback)
{
    VESK_CHECK_ARGS(!siteDocument.IsNull() && ValidateProject(siteDocument));
    VESK_CHECK_ARGS(!outputFolder.empty() && !previewPath.empty() && crcInfo != nullptr);
    const CXmlProjectFolderScope projectFiles(projectFolder);  // what the layout may read
    CXmlNode pagesDocument;
    VESK_CHECK_INTERNAL(XmlCreateDocument(pagesDocument) == 1);
    CreateFolderTree(outputFolder, false);

    GenerationContext context;
    context.outputFolder = outputFolder;
    context.projectFolder = projectFolder;
    context.crcInfo = crcInfo;
    context.modifiedOnly = modifiedOnly;
    context.selectedPageIds = selectedPageIds;
    context.messageCallback = messageCallback;
    context.callbackUser = callbackUser;
    context.stopCallback = stopCallback;
    context.progressCallback = progressCallback;
    context.notLocal = notLocal;

    std::uint32_t contentCrc = 0;
    std::uint32_t replacerCrc = 0;
    std::uint32_t translationCrc = 0;
    std::string languageName;
    context.siteChanged = HasSiteChanged(siteDocument, outputFolder, translationData, rules, crcInfo,
                                         &contentCrc, &replacerCrc, &translationCrc, &languageName);
    StoreSiteState(outputFolder, languageName, contentCrc, replacerCrc, translationCrc, crcInfo);
    TranslateForBuild(siteDocument, translationData, context);

    // Rules of type "object" put in the text of their content element as this build's document
    // holds it; the caller's rules stay as stored.
    ReplaceRules buildRules = rules != nullptr ? *rules : ReplaceRules();
    ResolveObjectReplaceRules(siteDocument, buildRules, &context);
    context.replaceRules = &buildRules;

    LinkStandardTemplates(siteDocument);
    StopGenerationIfRequested(&context);
    // The files plug-ins made become temporary resources even when the skin fails, so that
    // the build deletes them whatever happens next.
    const auto registerPlugInFiles = [&] {
        if (resources != nullptr)
            RegisterPlugInResources(context.plugInResources, *resources);
    };
    try {
        ApplySkin(siteDocument, GetSkinPath(), translationData, &context, layoutObjectTemplates,
                  &pagesDocument);
    } catch (...) {
        registerPlugInFiles();
        throw;
    }
    registerPlugInFiles();
    StopGenerationIfRequested(&context);
    StopWhenErrors(context, kStopGeneratingMessage);

    (void)AddStylesheetPage(siteDocument, &context, pagesDocument);
    // Collected once for the check and the final pass.
    HtmlPageSet pageSet = CollectHtmlPageSet(pagesDocument);
    // Checked before the first page is written: a page written over another's file or folder
    // would silently cost that one.
    (void)ReportPageTargetClashes(pageSet, &context);
    StopWhenErrors(context, kStopErrorsMessage);

    StopGenerationIfRequested(&context);
    // Pages and resources are written under temporary names beside them: what a publish that
    // was killed left there goes before this one writes.
    (void)RemoveAbandonedTemporariesBelow(outputFolder);
    if (!IsSamePath(previewPath, outputFolder))
        (void)RemoveAbandonedTemporariesBelow(previewPath);
    // One compile of the page serialiser serves every page of both passes.
    const CXmlCompiledStylesheet rawStylesheet = LoadRawStylesheet();
    if (!IsSamePath(previewPath, outputFolder))
        WritePreviewPages(pagesDocument, previewPath, resources, context, rawStylesheet);
    // Nothing reads the pages after the final pass, so each goes as soon as it is written.
    SaveGeneratedPages(pagesDocument, urlRoot, outputFolder, relativeLinks, resources, &context,
                       crcInfo, pages, rawStylesheet, &pageSet, true);
    StopWhenErrors(context, kStopSavingMessage);
}

namespace {

// The preview folder is chosen once per process; whether it is a temporary one of ours goes
// with it, so that a setting changed later never makes the user's folder look like ours.
struct PreviewFolder {
    std::string path;
    bool temporary = false;
    bool chosen = false;
};

PreviewFolder& ThePreviewFolder()
{
    static PreviewFolder folder;
    return folder;
}

} // namespace

std::string GetPreviewOutputFolder()
{
    PreviewFolder& folder = ThePreviewFolder();
    if (!folder.chosen) {
        folder.path = TrimWhiteSpace(GetConfigString(kConfigBuildPreviewOutputFolder));
        folder.temporary = folder.path.empty();
        if (folder.temporary)
            folder.path = CreateUniqueTempFolder(GetInstanceTempFolder());
        folder.chosen = true;
    }
    CreateFolderTree(folder.path, false);
    return folder.path;
}

bool IsPreviewOutputFolderUnset()
{
    const PreviewFolder& folder = ThePreviewFolder();
    if (folder.chosen)
        return folder.temporary;
    return TrimWhiteSpace(GetConfigString(kConfigBuildPreviewOutputFolder)).empty();
}

bool IsNotCssPage(const GeneratedPage& page)
{
    std::string extension = GetFileExtension(page.outputFile);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension != "css";
}
