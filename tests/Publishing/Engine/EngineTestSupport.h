// What the build engine's tests share: a build engine that records every slot call as one
// line and lets the test hold a worker at a chosen line and wait for lines and completions;
// the inputs of one build; and a tiny fixture project as text with its resource files.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Publishing/Build/Build.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

// Every input of one build, with the defaults of a full local build.
struct BuildInputs {
    CXmlNode document;
    std::string projectFolder;
    std::string previewFolder;
    UPLOAD_SETTINGS_SET uploadSettings;
    SiteResourceList resources;
    std::vector<std::string> selectedPageIds;
    bool modifiedOnly = false;
    CrcInfo crcInfo;
    TRANSLATION_DATA translationData;
    ReplaceRules replaceRules;
    LayoutObjectTemplateList templates;
};

// Lines: "clear-ftp", "clear-build", "build: <text>", "ftp: <text>", "ftp-login",
// "proxy-login", "preview: <folder> <probe>", "preview-stopped: <folder>", "complete". The waits give up (and the test
// fails) only after a limit far beyond any build, so a broken engine cannot hang the run.
class RecordingBuild : public CBuild {
public:
    ~RecordingBuild() override
    {
        // Nothing the slots use may die while a worker still calls them.
        Release();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_completions >= m_started; });
    }

    void AddBuildMessage(const std::string& text) override { Record("build: " + text); }
    bool AuthorizeFtp(std::string* user, std::string* password) override
    {
        Record("ftp-login");
        std::lock_guard lock(m_mutex);
        if (m_ftpUser.empty())
            return false;
        *user = m_ftpUser;
        *password = m_ftpPassword;
        return true;
    }
    bool AuthorizeProxy(std::string*, std::string*) override
    {
        Record("proxy-login");
        return false;
    }
    void ClearBuildMessages() override { Record("clear-build"); }
    void ClearUploadMessages() override { Record("clear-ftp"); }
    void AddUploadMessage(const std::string& text) override { Record("ftp: " + text); }
    void OnPreviewReady(const std::string& previewFolder, GeneratedPages pages,
                        const std::vector<std::string>* selectedPageIds) override
    {
        std::string probe;
        {
            std::lock_guard lock(m_mutex);
            if (m_previewProbe)
                probe = m_previewProbe(previewFolder);
        }
        Record("preview: " + previewFolder + " " + std::to_string(pages.size()) + " pages " +
               std::to_string(selectedPageIds != nullptr ? selectedPageIds->size() : 0) + " ids" + probe);
        CBuild::OnPreviewReady(previewFolder, std::move(pages), selectedPageIds);
    }
    void OnPreviewStopped(const std::string& previewFolder) override
    {
        Record("preview-stopped: " + previewFolder);
    }
    void OnBuildComplete() override
    {
        CBuild::OnBuildComplete();
        Record("complete");
    }
    // Progress reports are kept apart from the lines: there are many, and their number
    // depends on the files' sizes.
    void OnBuildProgress(const BuildProgress& progress) override
    {
        std::lock_guard lock(m_mutex);
        m_progress.push_back(progress);
    }
    std::vector<BuildProgress> Progress() const
    {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }

    void Begin(const BuildInputs& inputs)
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_started;
        }
        Start(inputs.document, inputs.projectFolder, inputs.previewFolder, inputs.uploadSettings,
              inputs.resources, inputs.selectedPageIds, inputs.modifiedOnly, inputs.crcInfo,
              inputs.translationData, inputs.replaceRules, inputs.templates);
    }

    // Begin, then wait for the build's end; every line recorded so far.
    std::vector<std::string> BuildToEnd(const BuildInputs& inputs)
    {
        int completions = 0;
        {
            std::lock_guard lock(m_mutex);
            completions = m_completions;
        }
        Begin(inputs);
        EXPECT_TRUE(WaitForCompletions(completions + 1)) << "the build did not end";
        return Lines();
    }

    // The first worker to record a line that begins with `prefix` waits there until Release.
    void HoldAt(const std::string& prefix)
    {
        std::lock_guard lock(m_mutex);
        m_holdAt = prefix;
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Until a line that begins with the prefix was recorded.
    bool WaitFor(const std::string& prefix)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kLimit, [&] {
            return std::any_of(m_lines.begin(), m_lines.end(),
                               [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        });
    }
    bool WaitForCompletions(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kLimit, [&] { return m_completions >= count; });
    }

    void AnswerFtpLogin(const std::string& user, const std::string& password)
    {
        std::lock_guard lock(m_mutex);
        m_ftpUser = user;
        m_ftpPassword = password;
    }
    // Called on the worker when the preview is ready; what it returns ends the preview line.
    void ProbePreview(std::function<std::string(const std::string&)> probe)
    {
        std::lock_guard lock(m_mutex);
        m_previewProbe = std::move(probe);
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // The lines split into builds at each build's first line, "clear-ftp". A build that waits
    // may say so before the first build has begun: such lines count with the first build.
    std::vector<std::vector<std::string>> Builds() const
    {
        std::vector<std::vector<std::string>> builds(1);
        bool begun = false;
        for (const std::string& line : Lines()) {
            if (line == "clear-ftp" && begun)
                builds.emplace_back();
            begun = begun || line == "clear-ftp";
            builds.back().push_back(line);
        }
        return builds;
    }

private:
    static constexpr std::chrono::minutes kLimit{5};

    void Record(const std::string& line)
    {
        std::unique_lock lock(m_mutex);
        m_lines.push_back(line);
        if (line == "complete")
            ++m_completions;
        m_changed.notify_all();
        if (!m_holdAt.empty() && !m_held && line.rfind(m_holdAt, 0) == 0) {
            m_held = true;
            m_changed.wait(lock, [&] { return m_released; });
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::vector<BuildProgress> m_progress;
    int m_started = 0;
    int m_completions = 0;
    std::string m_holdAt;
    bool m_held = false;
    bool m_released = false;
    std::string m_ftpUser;
    std::string m_ftpPassword;
    std::function<std::string(const std::string&)> m_previewProbe;
};

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

inline int CountLines(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

// The summary line that ends every build's log begins so.
inline constexpr const char* kSummaryStart = "Summary for ";

// The "build: " lines without their prefix, but for the summary lines (SummaryLines), so that
// the last is the build's outcome.
inline std::vector<std::string> BuildLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> texts;
    for (const std::string& line : lines)
        if (line.rfind("build: ", 0) == 0 && line.rfind(kSummaryStart, 7) != 7)
            texts.push_back(line.substr(7));
    return texts;
}

// The summary lines without their prefix.
inline std::vector<std::string> SummaryLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> texts;
    for (const std::string& line : lines)
        if (line.rfind(std::string("build: ") + kSummaryStart, 0) == 0)
            texts.push_back(line.substr(7));
    return texts;
}

// The last "build: " line, summary or not, without its prefix.
inline std::string LastBuildLine(const std::vector<std::string>& lines)
{
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->rfind("build: ", 0) == 0)
            return line->substr(7);
    return {};
}

// The summary line with its seconds read as "{s}" (they differ from run to run).
inline std::string WithoutSeconds(std::string summary)
{
    const size_t end = summary.rfind(" seconds.");
    size_t start = summary.rfind(", ", end);
    if (end == std::string::npos || start == std::string::npos)
        return summary;
    start += 2;
    return summary.replace(start, end - start, "{s}");
}

// The sizes of the regular files below the folder, added up.
inline std::uint64_t FolderBytes(const std::string& folder)
{
    std::uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

// Every regular file below the folder as its path below it, a line feed and its bytes, sorted.
inline std::vector<std::string> FolderFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string() + "\n" + ReadFileBytes(entry.path().string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The targets of the files an upload sent, sorted.
inline std::vector<std::string> UploadedTargets(const std::vector<std::string>& lines)
{
    const std::string start = "ftp: Info: Uploading file ";
    const std::string end = " under temporary name.";
    std::vector<std::string> targets;
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0 && line.size() > start.size() + end.size())
            targets.push_back(line.substr(start.size(), line.size() - start.size() - end.size()));
    std::sort(targets.begin(), targets.end());
    return targets;
}

// The element that the test plug-in renders: it writes "plugin-badge.txt" (holding "badge")
// into the output folder, which the build publishes as images/badge.txt.
inline constexpr const char* kBadgeElement =
    "<kx:test-element kxid=\"20\" resource-id=\"badge\" resource-output=\"images/badge.txt\" "
    "html=\"&lt;b&gt;badge&lt;/b&gt;\"/>";

// A project folder holding files/logo.png and notes.txt, and the documents of its site: the
// home page "index.htm" (with `homeExtra` in its body), the page "info/about.htm" showing
// `aboutText`, `moreLayout` after them, and the style sheet unless left out.
class FixtureProject {
public:
    FixtureProject()
    {
        WriteFileBytes(m_folder / "project/files/logo.png", "\x89PNG logo bytes");
        WriteFileBytes(m_folder / "project/notes.txt", "notes");
    }

    std::string Folder() const { return m_folder / "project"; }
    // A fresh folder path below the fixture's temporary folder (not created).
    std::string Path(const std::string& name) const { return m_folder / name; }

    static CXmlNode Document(const std::string& aboutText, const std::string& homeExtra = "",
                             const std::string& moreLayout = "", bool withStylesheet = true)
    {
        const std::string text =
            std::string("<kx:website ") + kProgramNamespaceDeclarations +
            "><kx:content><item>one</item><item>two</item></kx:content><kx:layout>"
            "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:head/><kx:body>"
            "<kx:list kxid=\"2\" src=\"/kx:website/kx:content/item\"><kx:text kxid=\"3\">=.</kx:text></kx:list>" +
            homeExtra +
            "</kx:body></kx:page>"
            "<kx:page kxid=\"4\" id=\"about\" output=\"info/about.htm\"><kx:head/><kx:body>" +
            aboutText + "</kx:body></kx:page>" + moreLayout + "</kx:layout>" +
            (withStylesheet ? "<kx:stylesheet>p { color: red }</kx:stylesheet>" : "") + "</kx:website>";
        CXmlNode document;
        EXPECT_EQ(XmlCreateDocument(document), 1);
        EXPECT_TRUE(document.LoadXml(text)) << document.GetParseError().reason;
        return document;
    }

    // The logo ("files/logo.png", relative to the project, into the folder "images/"), and the
    // notes (absolute source, empty target) marked temporary: a file outside the build's
    // folders, which the build must not delete.
    SiteResourceList Resources() const
    {
        SiteResourceList resources;
        resources.Add({"logo", "files/logo.png", "images/", 1, 0});
        resources.Add({"notes", Folder() + "/notes.txt", "", 0, 1});
        return resources;
    }

    static LayoutObjectTemplateList Templates()
    {
        LayoutObjectTemplate badge;
        badge.displayName = "Badge";
        badge.elementName = "kx:test-element";
        badge.plugIn = KESTRUNE_TEST_PLUGIN;
        return {badge};
    }

    // Inputs of a build of this project with one version, local into `outputFolder` (may be
    // empty) unless changed, the preview folder "preview" and the test plug-in.
    void Fill(BuildInputs& inputs, const std::string& aboutText, const std::string& outputFolder) const
    {
        inputs.document = Document(aboutText);
        inputs.projectFolder = Folder();
        inputs.previewFolder = Path("preview");
        AddDefaultUploadSettings(inputs.uploadSettings);
        inputs.uploadSettings.versions[0].path = outputFolder;
        inputs.resources = Resources();
        inputs.templates = Templates();
    }

private:
    ScopedTempDir m_folder;
};
