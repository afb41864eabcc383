// Speed of a whole site build against the bare layout transform it contains: generated
// projects of 1,000 and 10,000 item pages are built by the build driver (its own measure of
// the generation, without process start and project loading), and the layout stylesheet and
// site document the driver dumped are transformed in process, script functions included.
// The transform benchmark reports the build's time as a multiple of its own (full_build_ratio).
//
// Two more measure the work every page needs beyond that transform, as multiples of it
// (of_bare_transform): serialising each page of the transform's output through the program
// folder's raw.xsl, compiled once as the build does, and writing the pages' files into a
// fresh folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Publishing/Pages/PageWriter.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

struct GeneratedSite {
    std::filesystem::path folder;
    std::string error;  // empty when the site was made, built and dumped
    double buildSeconds = 0;  // mean of the build benchmark's runs
    int buildRuns = 0;
    double bareSeconds = 0;  // mean of the bare transform's runs
    CXmlNode pages;          // the bare transform's output
    std::vector<std::string> pageTexts;  // each page serialised, as the build writes it
};

std::string Quoted(const std::filesystem::path& path)
{
    std::string text = "'";
    for (const char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// Runs the command and keeps its standard output; false, with the reason in `error`, when it
// cannot run or exits with a failure.
bool RunCommand(const std::string& command, std::string* output, std::string* error)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *error = "cannot run: " + command;
        return false;
    }
    char buffer[4096];
    output->clear();
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output->append(buffer, read);
    if (pclose(pipe) != 0) {
        *error = "failed: " + command + "\n" + output->substr(0, 2000);
        return false;
    }
    return true;
}

// One build of the site by the driver; the pages and seconds it printed.
bool RunBuild(const GeneratedSite& site, bool dump, int* pages, double* seconds, std::string* error)
{
    std::filesystem::remove_all(site.folder / "out");
    std::string command = std::string(KESTRUNE_BENCH_BUILD_PATH) + " " +
                          Quoted(site.folder / "site.ksp") + " " + Quoted(site.folder / "out");
    if (dump)
        command += " --dump " + Quoted(site.folder / "dump");
    std::string output;
    if (!RunCommand(command, &output, error))
        return false;
    if (std::sscanf(output.c_str(), "pages=%d seconds=%lf", pages, seconds) != 2) {
        *error = "unexpected driver output: " + output.substr(0, 500);
        return false;
    }
    return true;
}

// The generated, built and dumped site of `count` item pages, made once per process.
GeneratedSite& SiteOf(int count)
{
    // The generated folders go when the program ends.
    static struct Sites {
        std::map<int, std::unique_ptr<GeneratedSite>> byCount;
        ~Sites()
        {
            std::error_code ignored;
            for (const auto& entry : byCount)
                std::filesystem::remove_all(entry.second->folder, ignored);
        }
    } sites;
    std::unique_ptr<GeneratedSite>& site = sites.byCount[count];
    if (site)
        return *site;
    site = std::make_unique<GeneratedSite>();
    // The driver and the transform read the program folder's data files of this build tree.
    setenv("KESTRUNE_PROGRAM_FOLDER", KESTRUNE_BENCH_PROGRAM_DIR, 0);
    site->folder = std::filesystem::temp_directory_path() /
                   ("kestrune-site-bench-" + std::to_string(getpid()) + "-" + std::to_string(count));
    std::filesystem::create_directories(site->folder);
    std::string output;
    int pages = 0;
    double seconds = 0;
    if (!RunCommand(std::string(KESTRUNE_MAKE_SITE_PATH) + " " + std::to_string(count) + " " +
                        Quoted(site->folder / "site.ksp"),
                    &output, &site->error) ||
        !RunBuild(*site, true, &pages, &seconds, &site->error))
        return *site;
    if (pages != count + 1)
        site->error = "the build made " + std::to_string(pages) + " pages, not " + std::to_string(count + 1);
    return *site;
}

// Times `work` once per iteration (what `prepare` does first is not timed) and returns the mean
// seconds; 0, with the benchmark skipped, when it throws.
template <typename Prepare, typename Work>
double TimeInProcess(benchmark::State& state, Prepare&& prepare, Work&& work)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        try {
            work();
        } catch (const CVeskException& exception) {
            state.SkipWithError(exception.GetMessage().c_str());
            return 0;
        }
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(seconds.count());
        total += seconds.count();
        ++runs;
    }
    return runs > 0 ? total / runs : 0;
}

void BM_FullBuild(benchmark::State& state)
{
    GeneratedSite& site = SiteOf(static_cast<int>(state.range(0)));
    if (!site.error.empty()) {
        state.SkipWithError(site.error.c_str());
        return;
    }
    double total = 0;
    int runs = 0;
    std::string error;
    for (auto _ : state) {
        int pages = 0;
        double seconds = 0;
        if (!RunBuild(site, false, &pages, &seconds, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    site.buildSeconds = runs > 0 ? total / runs : 0;
    site.buildRuns = runs;
    state.counters["pages"] = static_cast<double>(state.range(0) + 1);
}
BENCHMARK(BM_FullBuild)->Arg(1000)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareLayoutTransform(benchmark::State& state)
{
    GeneratedSite& site = SiteOf(static_cast<int>(state.range(0)));
    if (!site.error.empty()) {
        state.SkipWithError(site.error.c_str());
        return;
    }
    CXmlNode stylesheet;
    CXmlNode document;
    for (const auto& [name, target] : {std::pair<const char*, CXmlNode*>{"dump/layout.xsl", &stylesheet},
                                       std::pair<const char*, CXmlNode*>{"dump/site.xml", &document}}) {
        // The site keeps the entity declarations the transforms put in front of their output;
        // they declare no elements, so the document is read without validation.
        XmlCreateDocument(*target);
        target->SetValidateOnParse(false);
        if (!target->LoadXml(ReadTextFile((site.folder / name).string()))) {
            const std::string error =
                std::string(name) + " does not load: " + target->GetParseError().reason;
            state.SkipWithError(error.c_str());
            return;
        }
    }
    // The output of the run before is let go outside the timed part, as before.
    site.bareSeconds = TimeInProcess(state, [&] { site.pages = CXmlNode(); }, [&] {
        CXmlNode pages;
        XmlCreateDocument(pages);
        XmlTransformToDocument(document, stylesheet, pages);
        site.pages = pages;
    });
    if (site.bareSeconds > 0 && site.buildRuns > 0)
        state.counters["full_build_ratio"] = site.buildSeconds / site.bareSeconds;
}
BENCHMARK(BM_BareLayoutTransform)->Arg(1000)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The site whose bare transform has run, or null after reporting why not.
GeneratedSite* TransformedSite(benchmark::State& state)
{
    GeneratedSite& site = SiteOf(static_cast<int>(state.range(0)));
    if (site.pages.IsNull() || site.bareSeconds <= 0) {
        state.SkipWithError("the bare transform of this site has not run");
        return nullptr;
    }
    return &site;
}

void ReportShareOfBareTransform(benchmark::State& state, const GeneratedSite& site, double seconds)
{
    if (seconds > 0)
        state.counters["of_bare_transform"] = seconds / site.bareSeconds;
    state.counters["pages"] = static_cast<double>(site.pageTexts.size());
}

void BM_PageSerialisation(benchmark::State& state)
{
    GeneratedSite* site = TransformedSite(state);
    if (site == nullptr)
        return;
    XmlNodeVector htmlPages;
    XmlFindDescendants(site->pages, "html-page", htmlPages);
    const double seconds = TimeInProcess(state, [&] { site->pageTexts.clear(); }, [&] {
        std::vector<std::string> texts;
        const CXmlCompiledStylesheet raw = LoadRawStylesheet();
        for (const CXmlNode& page : htmlPages)
            texts.push_back(XmlTransformChildrenToString(page, raw));
        site->pageTexts = std::move(texts);
    });
    ReportShareOfBareTransform(state, *site, seconds);
}
BENCHMARK(BM_PageSerialisation)->Arg(1000)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PageFileWrites(benchmark::State& state)
{
    GeneratedSite* site = TransformedSite(state);
    if (site == nullptr || site->pageTexts.empty()) {
        if (site != nullptr)
            state.SkipWithError("the pages have not been serialised");
        return;
    }
    const std::filesystem::path folder = site->folder / "written";
    const double seconds = TimeInProcess(
        state,
        [&] {
            // A fresh folder each time, as the build benchmark has.
            std::filesystem::remove_all(folder);
            CreateFolderTree((folder / "items").string(), false);
        },
        [&] {
            for (size_t i = 0; i < site->pageTexts.size(); ++i)
                WriteTextFileBinary(site->pageTexts[i],
                                    (folder / "items" / ("item" + std::to_string(i) + ".htm")).string());
        });
    std::filesystem::remove_all(folder);
    ReportShareOfBareTransform(state, *site, seconds);
}
BENCHMARK(BM_PageFileWrites)->Arg(1000)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
