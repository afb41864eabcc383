// Whole site builds compared byte for byte with golden files kept in the repository, so that
// work on the speed of the build cannot change what it writes: every file of the output (and
// of the preview folder when the build writes one), the build's messages in their order, the
// list of written pages and the checksum records.
//
// Each golden file (golden/<name>.txt beside this file) is a sequence of sections, each a
// header line "=== <title> (<n> bytes)", then exactly n bytes, then a line feed. A file that
// holds a NUL byte is recorded by its size and CRC-32 instead of its bytes. The temporary
// folder of the build reads as "{dir}". The build engine's log of a whole local publish is kept
// too, its seconds read as "{seconds}".
//
// After a change that is meant to change the output, rewrite the golden files from the current
// build and review the difference with git:
//   KESTRUNE_REGENERATE_GOLDEN=1 ctest -R GoldenOutputTest
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Publishing/Build/Build.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Translation/TranslationSerialization.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Publishing/Upload/UploadResources.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/Utils.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"
#include "bench/tools/GeneratedProject.h"

namespace {

constexpr const char* kRegenerateVariable = "KESTRUNE_REGENERATE_GOLDEN";
constexpr const char* kTempFolderMark = "{dir}";

// The project file text up to the namespace declarations of kx:website, as the program saves
// it (the document type declares nbsp).
std::string ProjectStart()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE kx:website [<!ENTITY nbsp \"&#160;\">]>\n<kx:website ") +
           kProgramNamespaceDeclarations;
}

// One project that uses what the page writer and the transforms have to carry through
// unchanged: text that is written raw or escaped, computed and literal, comments, processing
// instructions, a split page, an iterator, containers, a placeholder with a parameter, script
// expressions and a user script, page links with anchors and page numbers, "~" and "res://"
// links, non-ASCII text, markup characters in text and attributes, namespaced and upper-case
// markup, empty elements, script and style elements, the style sheet page, replacer rules of
// both types (one without its element) and a current language.
std::string FeatureProjectText()
{
    return ProjectStart() + R"project(>
<kx:content id="content">
<motto id="motto">Build &lt;fast&gt; &amp; keep every byte</motto>
<news>
<article id="a1" date="2026-01-05"><title>Café &amp; Crème</title><body>Grüße aus Köln: 5 &lt; 6 &amp;&amp; 7 &gt; 3</body></article>
<article id="a2" date="2026-02-14"><title>日本語のページ</title><body>Ελληνικά, русский, emoji 🚀</body></article>
<article id="a3" date="2026-03-01"><title>Plain&nbsp;title</title><body>Line one
line two	and a tab</body></article>
</news>
</kx:content>
<kx:layout>
<kx:page kxid="1" id="home" output="index.htm"><kx:head><title>Home – Café</title>
<meta name="description" content="a &lt; b &amp; c &quot;quoted&quot; 'single'"/>
<style>p &gt; a { color: red } /* a &lt; b &amp;&amp; c */</style>
<script>if (1 &lt; 2 &amp;&amp; "&lt;/p&gt;") { var s = '&amp;amp;'; }</script>
<script src="~/js/site.js"></script>
<!-- head comment --></kx:head>
<kx:body>
<!-- body comment with <b>markup</b> & more -->
<?layout-note not written?>
<kx:text kxid="17">&lt;!-- a comment written as raw text --&gt;&lt;?php echo "raw"; ?&gt;</kx:text>
<a name="top"></a>
<h1 title="Tom &amp; Jerry &lt;3 “quoted”">Welcome&nbsp;home — Ünïcödé</h1>
<p><kx:text kxid="2">Raw &lt;b&gt;bold&lt;/b&gt; &amp;amp; literal</kx:text></p>
<p><kx:text kxid="3" disable-escaping="no">Escaped &lt;b&gt;bold&lt;/b&gt; &amp; literal</kx:text></p>
<p><kx:text kxid="4">=//motto</kx:text> | <kx:text kxid="5" disable-escaping="no">=//motto</kx:text></p>
<p><kx:text kxid="6">{{count(//article)}} articles, {$&lt;$=1+2$>$} computed, [{{kx:getLanguage()}}] {$Hi &lt;$=getLanguage()$> &amp; bye$} {{kx:shout('loud')}}</kx:text></p>
<DIV CLASS="Upper"><B>Bold</B><BR/><IMG SRC="~/img/up.gif" ALT="up"/></DIV>
<p xml:lang="de" xmlns:ex="urn:example" ex:note="namespaced &amp; kept">Namespaced</p>
<ex:widget xmlns:ex="urn:example" ex:size="2">element in a namespace</ex:widget>
<br/><hr/><img src="res://logo" alt=""/><p></p><span/><textarea></textarea>
<ul><kx:iterator kxid="7" src="=//news/article"><li><a kxid="8" href="=concat(&quot;kx:getUrl('article', &quot;, position(), &quot;)&quot;)"><kx:text kxid="9">{{kx:getIteratorPos()}}. {{title}}</kx:text></a></li></kx:iterator></ul>
<p><a href="kx:getUrl('article', 2)">second</a> <a href="kx:getUrl('about#team')">team</a> <a href="kx:getUrl('home#top')">top</a> <a href="kx:getUrl('missing')">gone</a> <a href="~/files/doc.pdf">doc</a> <a href="mailto:a@b.example?subject=x&amp;body=y">mail</a></p>
<kx:placeholder kxid="10"><kx:included-element-param id="title">Param &amp; value</kx:included-element-param><p><kx:text kxid="11">{$[&lt;$=getParam('title')$>]$} {{kx:getParam('title')}}</kx:text></p></kx:placeholder>
<kx:list kxid="12" src="=//news/article"><kx:text kxid="13">=title</kx:text></kx:list>
<kx:grid kxid="14" src="=//news/article"><kx:text kxid="15">=concat(kx:getGridPos(), '/', kx:getGridColumn(2))</kx:text></kx:grid>
<kx:conditional kxid="16" show-when="count(//article) &gt; 2"><p>many</p></kx:conditional>
<p>ACME and Acme, %MOTTO%, %NONE%.</p>
<pre>  keep   blanks
  and lines </pre>
</kx:body></kx:page>
<kx:page kxid="20" id="article" src="=//news/article" output="news/article.htm"><kx:head><title>=title</title></kx:head>
<kx:body><h1><kx:text kxid="21">=title</kx:text></h1>
<p class="meta"><kx:text kxid="22">Page {{kx:getPagePos()}} of {{count(//article)}}, {{@date}}</kx:text></p>
<div><kx:text kxid="23">=body</kx:text></div>
<a href="kx:getUrl('home')">Home</a> <a href="kx:getUrl('article', 1)">First</a> <img src="res://logo"/> <a href="~/index.htm">root</a>
</kx:body></kx:page>
<kx:page kxid="30" id="about" output="info/about.htm"><kx:head><title>About</title></kx:head>
<kx:body><h2 id="team">Team</h2><p>ACME &#169; 2026</p><a href="kx:getUrl('home')">home</a></kx:body></kx:page>
<kx:xsl-script>function shout(text) { return String(text).toUpperCase(); }</kx:xsl-script>
</kx:layout>
<kx:stylesheet>body { font-family: "DejaVu Sans", sans-serif } p &gt; a::after { content: "→ &amp;" }</kx:stylesheet>
<kx:replacer>
<kx:replace type="fixed" match-text="acme" new-text="Acme&lt;sup&gt;®&lt;/sup&gt;" element-name=""/>
<kx:replace type="object" match-text="%MOTTO%" new-text="" element-name="motto"/>
<kx:replace type="object" match-text="%NONE%" new-text="" element-name="nowhere"/>
</kx:replacer>
<kx:resources><kx:resource id="logo" source="art/logo.gif" target="img/logo.gif" type="binary"/></kx:resources>
<kx:translation-table translation-language-index="0"><kx:languages languages-count="1"><kx:language language-name="Deutsch" language-index="0"/></kx:languages><kx:translation-items translation-items-count="0"/><kx:translation-filter/></kx:translation-table>
</kx:website>
)project";
}

#ifdef KESTRUNE_HAVE_MORNICK
// The Bitmap Text plug-in's image and the tag that shows it.
std::string BitmapTextProjectText()
{
    return ProjectStart() + R"project(>
<kx:content id="content"><greeting>Grüße</greeting></kx:content>
<kx:layout>
<kx:page kxid="1" id="home" output="index.htm"><kx:body>
<kx:bitmap-text kxid="2" text="=//greeting" output="images/" alt="Greeting" class="title"/>
<p>after</p></kx:body></kx:page>
</kx:layout>
</kx:website>
)project";
}
#endif

struct GoldenCase {
    const char* name;  // of the golden file
    std::string projectText;
    bool relativeLinks = true;
    bool notLocal = false;
    bool previewFolder = false;  // a preview pass into its own folder before the final pass
};

struct Section {
    std::string title;
    std::string body;
};

void ReplaceEvery(std::string& text, const std::string& find, const std::string& replacement)
{
    for (size_t found = 0; (found = text.find(find, found)) != std::string::npos; found += replacement.size())
        text.replace(found, find.size(), replacement);
}

// The section with the build's temporary folder in the body read as kTempFolderMark.
std::string SectionText(const std::string& title, std::string body, const std::string& tempFolder)
{
    ReplaceEvery(body, tempFolder, kTempFolderMark);
    return "=== " + title + " (" + std::to_string(body.size()) + " bytes)\n" + body + "\n";
}

// The sections of a golden text; nullopt when it is not made of sections.
std::optional<std::vector<Section>> ParseSections(const std::string& text)
{
    std::vector<Section> sections;
    for (size_t at = 0; at < text.size();) {
        const size_t lineEnd = text.find('\n', at);
        const std::string header = text.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at);
        const size_t open = header.rfind(" (");
        if (lineEnd == std::string::npos || header.rfind("=== ", 0) != 0 || open == std::string::npos ||
            header.size() < 7 || header.compare(header.size() - 7, 7, " bytes)") != 0)
            return std::nullopt;
        const std::string count = header.substr(open + 2, header.size() - 7 - open - 2);
        if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const size_t size = std::stoul(count);
        const size_t bodyStart = lineEnd + 1;
        if (bodyStart + size >= text.size() || text[bodyStart + size] != '\n')
            return std::nullopt;
        sections.push_back({header.substr(4, open - 4), text.substr(bodyStart, size)});
        at = bodyStart + size + 1;
    }
    return sections;
}

// A file as a section body: its bytes, or for a file holding a NUL byte its size and CRC-32.
std::string FileDescription(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    if (bytes.find('\0') == std::string::npos)
        return bytes;
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(bytes.data(), bytes.size()));
    return "binary, " + std::to_string(bytes.size()) + " bytes, CRC-32 " + crc;
}

// One section per file of the folder, in the order of their paths, but for the files named in
// `skipped`.
std::string FolderSections(const std::string& folder, const std::string& label, const std::string& tempFolder,
                           const std::vector<std::string>& skipped)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() &&
            std::find(skipped.begin(), skipped.end(), entry.path().string()) == skipped.end())
            paths.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    }
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const std::string& path : paths)
        text += SectionText(label + " " + path, FileDescription(folder + "/" + path), tempFolder);
    return text;
}

struct BuildRecord {
    ScopedTempDir dir;
    std::vector<std::string> messages;
};

// The severity names as the build driver prints them.
void CollectMessage(int kind, const std::string& text, void* user)
{
    static const char* const kKindNames[] = {"error", "info", "warning"};
    const char* name = kind >= 0 && kind <= 2 ? kKindNames[kind] : "message";
    static_cast<BuildRecord*>(user)->messages.push_back(std::string(name) + ": " + text);
}

// The project file written and loaded, with what a build takes from it, as the program does.
struct ProjectInputs {
    ProjectInputs(const std::string& path, const std::string& text)
    {
        WriteFileBytes(path, text);
        project = LoadProject(path);
        LoadReplaceRules(project, rules);
        LoadSiteResources(project, resources);
        int language = -1;
        (void)LoadTranslationTable(project, translation.filters, translation.table, language);
        if (language >= 0) {
            EXPECT_EQ(SetCurrentLanguage(language, translation), 1);
        }
        EXPECT_TRUE(LoadLayoutObjectTemplates(templates));
    }

    CXmlNode project;
    ReplaceRules rules;
    SiteResourceList resources;
    TRANSLATION_DATA translation;
    LayoutObjectTemplateList templates;
};

// Writes the project file, loads it and what a build takes from it as the program does,
// builds the site with the program folder's skin and templates, and describes the result as
// golden sections.
std::string BuildAndDescribe(const GoldenCase& test)
{
    BuildRecord record;
    ProjectInputs inputs(record.dir / "site.ksp", test.projectText);
    const CXmlNode& project = inputs.project;
    ReplaceRules& rules = inputs.rules;
    SiteResourceList& resources = inputs.resources;
    TRANSLATION_DATA& translation = inputs.translation;
    const LayoutObjectTemplateList& templates = inputs.templates;

    const std::string output = record.dir / "out";
    const std::string preview = test.previewFolder ? record.dir / "preview" : output;
    CrcInfo crcInfo;
    GeneratedPages pages;
    std::string failure;
    try {
        GenerateSite(project, "http://localhost", output, record.dir.Path(), preview, {}, &crcInfo, false,
                     test.relativeLinks, CollectMessage, &record, &resources, &pages, &translation, &rules,
                     test.notLocal, templates);
    } catch (const CVeskException& exception) {
        failure = exception.GetMessage() + "\n";
    }

    std::string messages;
    for (const std::string& message : record.messages)
        messages += message + "\n";
    std::string pageList;
    for (const GeneratedPage& page : pages)
        pageList += page.name + " " + page.target + "\n";
    char crcs[96];
    std::snprintf(crcs, sizeof crcs, "content %08x\nreplacer %08x\ntranslation %08x\n", crcInfo.contentCrc,
                  crcInfo.replacerCrc, crcInfo.translationCrc);
    std::string checksums = crcs;
    for (const auto& [key, crcRecord] : crcInfo.records)
        checksums += "record " + key + " " + crcRecord.pageTarget + "\n";

    // Plug-ins leave their files under names and ids of their own choosing; the build hands them
    // on as temporary resources, which the upload copies to their targets.
    std::vector<std::string> plugInFiles;
    for (int i = 0; i < resources.GetCount(); ++i) {
        const SiteResource& resource = resources.GetAt(i);
        if (resource.temporary != 0)
            plugInFiles.push_back(resource.source);
    }
    const std::string& temp = record.dir.Path();
    std::string text = SectionText("messages", messages, temp) + SectionText("failure", failure, temp) +
                       SectionText("pages", pageList, temp) + SectionText("checksums", checksums, temp);
    for (int i = 0; i < resources.GetCount(); ++i) {
        const SiteResource& resource = resources.GetAt(i);
        if (resource.temporary != 0)
            text += SectionText("plug-in file " + resource.target +
                                    (resource.binary != 0 ? " (binary)" : ""),
                                FileDescription(resource.source), temp);
    }
    if (test.previewFolder)
        text += FolderSections(preview, "preview", temp, plugInFiles);
    return text + FolderSections(output, "file", temp, plugInFiles);
}

// A build engine that keeps its build log and waits for the build's end.
class LogRecordingBuild : public CBuild {
public:
    ~LogRecordingBuild() override { WaitForLog(); }
    void AddBuildMessage(const std::string& text) override
    {
        std::lock_guard lock(m_mutex);
        m_log += text + "\n";
    }
    void OnBuildComplete() override
    {
        CBuild::OnBuildComplete();
        std::lock_guard lock(m_mutex);
        m_complete = true;
        m_completed.notify_all();
    }
    std::string WaitForLog()
    {
        std::unique_lock lock(m_mutex);
        m_completed.wait(lock, [this] { return m_complete; });
        return m_log;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_completed;
    std::string m_log;
    bool m_complete = false;
};

// Publishes the project into a local folder through the build engine, as the program's
// publish does, and gives its log as a golden section.
std::string BuildLogOfLocalPublish(const std::string& projectText)
{
    ScopedTempDir dir;
    WriteFileBytes(dir / "art/logo.gif", "GIF89a logo");
    const ProjectInputs inputs(dir / "site.ksp", projectText);
    UPLOAD_SETTINGS_SET settings;
    settings.versions.resize(1);
    settings.versions[0].type = kUploadTypeLocal;
    settings.versions[0].path = dir / "out";
    LogRecordingBuild engine;
    engine.Start(inputs.project, dir.Path(), dir / "preview", settings, inputs.resources, {}, false,
                 CrcInfo(), inputs.translation, inputs.rules, inputs.templates);
    // The summary's seconds differ from run to run: "..., 0.4 seconds." reads as
    // "..., {seconds} seconds.".
    std::string log = engine.WaitForLog();
    const size_t end = log.rfind(" seconds.");
    const size_t start = end == std::string::npos ? end : log.rfind(", ", end);
    if (start != std::string::npos)
        log.replace(start + 2, end - start - 2, "{seconds}");
    return SectionText("build log", log, dir.Path());
}

// The line (from 1) where the texts first differ, with both lines cut around the difference.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const size_t lineStart = at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;
    const size_t line = 1 + std::count(expected.begin(), expected.begin() + static_cast<long>(lineStart), '\n');
    const auto excerpt = [&](const std::string& text) {
        const size_t end = std::min(text.find('\n', lineStart), text.size());
        const size_t from = std::max(lineStart, at < 60 ? size_t{0} : at - 60);
        const size_t to = std::min(end, at + 100);
        return (from > lineStart ? "..." : "") + text.substr(from, to > from ? to - from : 0) +
               (to < end ? "..." : "") + (at >= text.size() ? " <end of text>" : "");
    };
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) +
           "\n    golden: " + excerpt(expected) + "\n    build:  " + excerpt(actual);
}

// Every difference between the golden sections and the build's, readable; empty when equal.
std::string DescribeDifferences(const std::vector<Section>& golden, const std::vector<Section>& built)
{
    constexpr int kMostReported = 20;  // a broken build differs everywhere
    std::string report;
    int count = 0;
    const auto add = [&](const std::string& line) {
        if (++count <= kMostReported)
            report += "  " + line + "\n";
    };
    const auto find = [](const std::vector<Section>& sections, const std::string& title) {
        return std::find_if(sections.begin(), sections.end(),
                            [&](const Section& section) { return section.title == title; });
    };
    for (const Section& expected : golden) {
        const auto actual = find(built, expected.title);
        if (actual == built.end())
            add(expected.title + ": missing from the build");
        else if (actual->body != expected.body)
            add(expected.title + ": differs at " + FirstDifference(expected.body, actual->body));
    }
    for (const Section& actual : built) {
        if (find(golden, actual.title) == golden.end())
            add(actual.title + ": not in the golden file");
    }
    if (count > kMostReported)
        report += "  and " + std::to_string(count - kMostReported) + " more sections\n";
    if (report.empty()) {
        for (size_t i = 0; i < golden.size(); ++i) {
            if (golden[i].title != built[i].title) {
                report += "  the sections come in another order from \"" + golden[i].title + "\" on\n";
                break;
            }
        }
    }
    return report;
}

void CheckAgainstGolden(const char* name, const std::string& built)
{
    SCOPED_TRACE(name);
    const std::string goldenPath = std::string(KESTRUNE_GOLDEN_DIR) + "/" + name + ".txt";
    const char* regenerate = std::getenv(kRegenerateVariable);
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        WriteFileBytes(goldenPath, built);
        std::printf("Rewrote %s\n", goldenPath.c_str());
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(goldenPath))
        << goldenPath << " is missing; " << kRegenerateVariable << "=1 writes it from the current build";
    const std::optional<std::vector<Section>> golden = ParseSections(ReadFileBytes(goldenPath));
    ASSERT_TRUE(golden.has_value()) << goldenPath << " is not made of \"=== title (n bytes)\" sections";
    const std::optional<std::vector<Section>> current = ParseSections(built);
    ASSERT_TRUE(current.has_value());
    const std::string differences = DescribeDifferences(*golden, *current);
    EXPECT_TRUE(differences.empty()) << "The build's output differs from " << goldenPath << ":\n"
                                     << differences << "(" << kRegenerateVariable
                                     << "=1 rewrites the golden files when the change is meant.)";
}

void CheckAgainstGolden(const GoldenCase& test)
{
    CheckAgainstGolden(test.name, BuildAndDescribe(test));
}

}  // namespace

TEST(GoldenOutputTest, GeneratedSiteOfAThousandItems)
{
    CheckAgainstGolden({"generated-1000", MakeGeneratedProjectText(1000)});
}

TEST(GoldenOutputTest, FeatureProjectLocalBuild)
{
    CheckAgainstGolden({"features-local", FeatureProjectText()});
}

// Absolute links and index pages written as their folders, with a preview pass first.
TEST(GoldenOutputTest, FeatureProjectUploadBuildWithPreview)
{
    CheckAgainstGolden({"features-upload", FeatureProjectText(), false, true, true});
}

// Built in a language without any translation of its own, with every text of the site
// translatable and a few translated into another language, the site is the original one but
// for the language's name, which the layout shows through kx:getLanguage().
TEST(GoldenOutputTest, ALanguageWithoutTranslationsChangesOnlyTheLanguageName)
{
    const std::string table =
        "<kx:translation-table translation-language-index=\"0\">"
        "<kx:languages languages-count=\"2\"><kx:language language-name=\"Deutsch\" language-index=\"0\"/>"
        "<kx:language language-name=\"English\" language-index=\"1\"/></kx:languages>"
        "<kx:translation-items translation-items-count=\"2\">"
        "<kx:translation-item reference-count=\"1\" bIgnore=\"notignore\" localized-strings-count=\"2\">"
        "<kx:original-string>Namespaced</kx:original-string><kx:localized-string localized-string-index=\"0\"/>"
        "<kx:localized-string localized-string-index=\"1\">In English</kx:localized-string></kx:translation-item>"
        "<kx:translation-item reference-count=\"1\" bIgnore=\"notignore\" localized-strings-count=\"2\">"
        "<kx:original-string>Team</kx:original-string><kx:localized-string localized-string-index=\"0\"/>"
        "<kx:localized-string localized-string-index=\"1\">The team in English</kx:localized-string>"
        "</kx:translation-item></kx:translation-items><kx:translation-filter>"
        "<kx:filter-pair filter-type=\"content-include\" element-name=\"*\" attrib-name=\"*\"/>"
        "<kx:filter-pair filter-type=\"layout-include\" element-name=\"*\" attrib-name=\"*\"/>"
        "</kx:translation-filter></kx:translation-table>";
    std::string german = FeatureProjectText();
    const size_t start = german.find("<kx:translation-table");
    const size_t end = german.find("</kx:translation-table>");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos);
    german.replace(start, end + std::string("</kx:translation-table>").size() - start, table);
    std::string original = german;
    ReplaceEvery(original, "translation-language-index=\"0\"", "translation-language-index=\"-1\"");

    const std::string inGerman = BuildAndDescribe({"German", german});
    EXPECT_NE(inGerman.find("[Deutsch]"), std::string::npos);
    EXPECT_EQ(inGerman.find("English"), std::string::npos);
    std::optional<std::vector<Section>> germanSections = ParseSections(inGerman);
    const std::optional<std::vector<Section>> originalSections =
        ParseSections(BuildAndDescribe({"original", original}));
    ASSERT_TRUE(germanSections.has_value() && originalSections.has_value());
    for (Section& section : *germanSections)
        ReplaceEvery(section.body, "Deutsch", "");
    EXPECT_EQ(DescribeDifferences(*originalSections, *germanSections), "");
}

#ifdef KESTRUNE_HAVE_MORNICK
TEST(GoldenOutputTest, BitmapTextImage)
{
    CheckAgainstGolden({"bitmap-text", BitmapTextProjectText()});
}
#endif

// The whole log of a publish into a folder, down to the summary line that ends it.
TEST(GoldenOutputTest, FeatureProjectLocalPublishLog)
{
    CheckAgainstGolden("features-build-log", BuildLogOfLocalPublish(FeatureProjectText()));
}
