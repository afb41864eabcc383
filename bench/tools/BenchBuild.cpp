// Builds a project's web site the way the program does, for benchmarks and end-to-end runs:
// the project and the layout object templates are loaded with the program's own functions and
// the site is generated with the program folder's skin, templates and page serialiser.
// Prints "pages=N seconds=S loaded-kib=K" (S: the generation alone; K: the resident memory once
// the project is loaded, before the build) and then the build's messages.
//
// --dump FOLDER also writes the compiled layout stylesheet and the site document it is applied
// to. The skin pipeline keeps both to itself, so they are made again here by the same public
// steps (the skin's XSL steps, then the layout compiler) on a copy of the project.
//
// --publish PROJECT.ksp publishes the project as the program's Build Modified does: the real
// build engine with the project's active upload settings (a local folder or an FTP server),
// its upload records and checksum records, into the preview folder of the settings file. It
// prints the build lines, and the upload lines after "Ftp: ", as they come, and exits 0 when
// the build succeeded, 1 when it failed. A log-in that the upload needs (a password that is
// not remembered) is read from standard input, the user name and the password on one line
// each; at the end of the input the log-in is declined. The project file is not changed.
//
// --stop-after SECONDS (with --publish) calls the engine's Stop once the build has run that
// long, as Stop Build does, and prints "stop-seconds=S" (S: from the call to the build's end)
// after the build's lines.
#include <unistd.h>

#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Publishing/Build/Build.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/LayoutCompiler.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Publishing/Pages/Skins.h"
#include "Publishing/Layout/StylesheetPage.h"
#include "Publishing/Translation/TranslationSerialization.h"
#include "Publishing/Upload/UploadResources.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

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

// The process's resident memory in KiB, from /proc; 0 when it cannot be read.
long ResidentKib()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    }
    std::fclose(status);
    return kib;
}

int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s PROJECT.ksp OUTPUT_FOLDER [--dump FOLDER]\n"
                         "       %s --publish PROJECT.ksp [--stop-after SECONDS]\n",
                 program, program);
    return 2;
}

// One line of standard input without its line end; false at the end of the input. With
// `hidden` the terminal does not echo what is typed.
bool ReadInputLine(bool hidden, std::string& line)
{
    termios saved{};
    const bool terminal = hidden && isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        (void)tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal)
        (void)tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The typed line end was not echoed, and at the end of the input there was none.
    if (terminal || !read)
        std::fputc('\n', stderr);
    return read;
}

// The build engine of the driver: prints what the build reports and asks for log-ins on the
// terminal.
class PrintingBuild : public CBuild {
public:
    void AddBuildMessage(const std::string& text) override { Print(text); }
    void AddUploadMessage(const std::string& text) override { Print("Ftp: " + text); }
    bool AuthorizeFtp(std::string* user, std::string* password) override
    {
        return AskForLogin("FTP server", user, password);
    }
    bool AuthorizeProxy(std::string* user, std::string* password) override
    {
        return AskForLogin("proxy", user, password);
    }
    void OnBuildComplete() override
    {
        CBuild::OnBuildComplete();
        std::lock_guard lock(m_mutex);
        m_complete = true;
        m_completed.notify_all();
    }

    void WaitUntilComplete()
    {
        std::unique_lock lock(m_mutex);
        m_completed.wait(lock, [&] { return m_complete; });
    }

    // False when the build is still running after `limit`.
    bool WaitUntilComplete(std::chrono::duration<double> limit)
    {
        std::unique_lock lock(m_mutex);
        return m_completed.wait_for(lock, limit, [&] { return m_complete; });
    }

private:
    static void Print(const std::string& line)
    {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    static bool AskForLogin(const char* what, std::string* user, std::string* password)
    {
        std::fprintf(stderr, "User name for the %s [%s]: ", what, user->c_str());
        std::string typedUser;
        if (!ReadInputLine(false, typedUser))
            return false;
        std::fprintf(stderr, "Password: ");
        std::string typedPassword;
        if (!ReadInputLine(true, typedPassword))
            return false;
        if (!typedUser.empty())
            *user = typedUser;
        *password = typedPassword;
        return true;
    }

    std::mutex m_mutex;
    std::condition_variable m_completed;
    bool m_complete = false;
};

// Publishes the project with its active upload settings; 0 when the build succeeded. With a
// stop time, Stop is called once the build has run that long.
int Publish(const std::string& projectPath, std::optional<double> stopAfter)
{
    const std::string path = std::filesystem::absolute(projectPath).string();
    const CXmlNode project = LoadProject(path);
    UPLOAD_SETTINGS_SET uploadSettings;
    LoadUploadSettings(project, uploadSettings);
    SiteResourceList resources;
    LoadSiteResources(project, resources);
    CrcInfo crcInfo;
    if (!LoadCrcInfo(project, &crcInfo))
        ThrowVeskException(GetErrorText());
    ReplaceRules replaceRules;
    LoadReplaceRules(project, replaceRules);
    TRANSLATION_DATA translationData;
    int currentLanguage = -1;
    // A project without a translation table (or a part of one) reads as 0 without a reason.
    if (LoadTranslationTable(project, translationData.filters, translationData.table, currentLanguage) != 1 &&
        HasErrorText())
        ThrowVeskException(GetErrorText());
    if (SetCurrentLanguage(currentLanguage, translationData) != 1)
        (void)SetCurrentLanguage(-1, translationData);
    LayoutObjectTemplateList templates;
    if (!LoadLayoutObjectTemplates(templates))
        ThrowVeskException("Could not load the layout object templates from \"" +
                           JoinPath(GetProgramFolder(), kLayoutObjectTemplatesFileName) + "\"");

    PrintingBuild engine;
    engine.Start(project, GetFolderPart(path), GetPreviewOutputFolder(), uploadSettings, resources, {}, true,
                 crcInfo, translationData, replaceRules, templates);
    if (stopAfter && !engine.WaitUntilComplete(std::chrono::duration<double>(*stopAfter))) {
        const auto stopped = std::chrono::steady_clock::now();
        engine.Stop();
        engine.WaitUntilComplete();
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - stopped;
        std::printf("stop-seconds=%.6f\n", seconds.count());
    }
    engine.WaitUntilComplete();
    return engine.GetCrcInfo().lastBuildFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "--publish") {
        std::optional<double> stopAfter;
        if (arguments.size() == 4 && arguments[2] == "--stop-after") {
            char* end = nullptr;
            stopAfter = std::strtod(arguments[3].c_str(), &end);
            if (end == arguments[3].c_str() || *end != '\0' || !(*stopAfter >= 0))
                return Usage(argv[0]);
        } else if (arguments.size() != 2) {
            return Usage(argv[0]);
        }
        if (arguments[1].empty())
            return Usage(argv[0]);
        try {
            return Publish(arguments[1], stopAfter);
        } catch (const std::exception& exception) {
            std::fprintf(stderr, "%s\n", FormatExceptionMessage("%s", &exception).c_str());
            return 1;
        }
    }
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
        const long loadedKib = ResidentKib();
        const auto start = std::chrono::steady_clock::now();
        // The preview path is the output folder, so no quiet preview pass doubles the work.
        GenerateSite(project, "http://localhost", outputFolder, GetFolderPart(projectPath),
                     outputFolder, {}, &crcInfo, false, true, CollectMessage, &messages, nullptr,
                     &pages, nullptr, nullptr, false, templates);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        int pageCount = 0;
        for (const GeneratedPage& page : pages)
            pageCount += IsNotCssPage(page) ? 1 : 0;
        std::printf("pages=%d seconds=%.6f loaded-kib=%ld\n", pageCount, seconds.count(), loadedKib);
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
