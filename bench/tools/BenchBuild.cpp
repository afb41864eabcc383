// Builds a project's web site the way the program does, for benchmarks and end-to-end runs:
// the project and the layout object templates are loaded with the program's own functions and
// the site is generated with the program folder's skin, templates and page serialiser.
// Prints "pages=N seconds=S" (S: the generation alone) and then the build's messages.
//
// --dump FOLDER also writes the compiled layout stylesheet and the site document it is applied
// to. The skin pipeline keeps both to itself, so they are made again here by the same public
// steps (the skin's XSL steps, then the layout compiler) on a copy of the project.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Publishing/CrcInfo.h"
#include "Publishing/GenerationContext.h"
#include "Publishing/LayoutCompiler.h"
#include "Publishing/SiteGenerator.h"
#include "Publishing/Skins.h"
#include "Publishing/StylesheetPage.h"
#include "Shared/DirUtils.h"
#include "Shared/LayoutObjectTemplate.h"
#include "Shared/VeskDoc.h"
#include "Shared/VeskException.h"
#include "Shared/Xml.h"

namespace {

constexpr const char* kDumpStylesheetName = "layout.xsl";
constexpr const char* kDumpSiteName = "site.xml";

struct Messages {
    std::vector<std::string> lines;
};

void CollectMessage(int severity, const std::string& text, void* user)
{
    static const char* const kSeverityNames[] = {"error", "info", "warning"};
    const char* name = severity >= 0 && severity <= 2 ? kSeverityNames[severity] : "message";
    static_cast<Messages*>(user)->lines.push_back(std::string(name) + ": " + text);
}

void SaveOrThrow(const CXmlNode& document, const std::string& path)
{
    if (XmlSaveDocument(document, path) != 1)
        ThrowVeskException("Could not write \"" + path + "\"");
}

// Runs the skin's steps before its layout step, then compiles the layout of the document that
// step would get, and writes both. Compiler messages go to the messages too.
void DumpLayoutInputs(const CXmlNode& project, const LayoutObjectTemplateList& templates,
                      const std::string& folder, Messages* messages)
{
    CXmlNode current = project.CloneNode(true);
    LinkStandardTemplates(current);
    const std::string skinPath = GetSkinPath();
    std::vector<SkinStep> steps;
    LoadSkin(skinPath, &steps);
    GenerationContext context;
    context.messageCallback = CollectMessage;
    context.callbackUser = messages;
    for (const SkinStep& step : steps) {
        const std::string path = JoinPath(GetFolderPart(skinPath), step.file);
        CXmlNode result;
        VESK_CHECK_INTERNAL(XmlCreateDocument(result) == 1);
        if (step.kind == kSkinStepXsl) {
            CXmlNode stylesheet;
            if (XmlLoadDocument(path, stylesheet) != 1)
                XmlThrowParseError(stylesheet, "Error opening XSL file");
            XmlTransformToDocument(current, stylesheet, result);
        } else if (step.kind == kSkinStepScript) {
            XmlRunScript(step.language, current, path, result);
        } else {
            const CXmlNode stylesheet = CompileLayoutStylesheet(
                nullptr, GetOrCreateLayoutElement(current), &context, templates);
            CreateFolderTree(folder, false);
            SaveOrThrow(stylesheet, JoinPath(folder, kDumpStylesheetName));
            SaveOrThrow(current, JoinPath(folder, kDumpSiteName));
            return;
        }
        current = result;
    }
    ThrowVeskException("The skin \"" + skinPath + "\" has no layout step: nothing to dump.");
}

int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s PROJECT.ksp OUTPUT_FOLDER [--dump FOLDER]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string dumpFolder;
    if (arguments.size() == 4 && arguments[2] == "--dump")
        dumpFolder = arguments[3];
    else if (arguments.size() != 2)
        return Usage(argv[0]);
    const std::string projectPath = arguments[0];
    const std::string outputFolder = arguments[1];
    if (projectPath.empty() || outputFolder.empty() || (arguments.size() == 4 && dumpFolder.empty()))
        return Usage(argv[0]);

    Messages messages;
    try {
        const CXmlNode project = LoadProject(projectPath);
        LayoutObjectTemplateList templates;
        if (!LoadLayoutObjectTemplates(templates))
            ThrowVeskException("Could not load the layout object templates from \"" +
                               JoinPath(GetProgramFolder(), kLayoutObjectTemplatesFileName) + "\"");
        if (!dumpFolder.empty())
            DumpLayoutInputs(project, templates, dumpFolder, &messages);

        CrcInfo crcInfo;
        GeneratedPages pages;
        const auto start = std::chrono::steady_clock::now();
        // The preview path is the output folder, so no quiet preview pass doubles the work.
        GenerateSite(project, "http://localhost", outputFolder, GetFolderPart(projectPath),
                     outputFolder, {}, &crcInfo, false, true, CollectMessage, &messages, nullptr,
                     &pages, nullptr, nullptr, false, templates);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        int pageCount = 0;
        for (const GeneratedPage& page : pages)
            pageCount += IsNotCssPage(page) ? 1 : 0;
        std::printf("pages=%d seconds=%.6f\n", pageCount, seconds.count());
        for (const std::string& line : messages.lines)
            std::printf("%s\n", line.c_str());
    } catch (const std::exception& exception) {
        for (const std::string& line : messages.lines)
            std::printf("%s\n", line.c_str());
        std::fprintf(stderr, "%s\n", FormatExceptionMessage("%s", &exception).c_str());
        return 1;
    }
    return 0;
}
