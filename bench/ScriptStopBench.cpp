// What the script engine's interrupt hook costs, and how soon Stop ends a build inside a script.
//
// BM_ScriptHookCost builds the scripts fixture, a generated project of 1,000 item pages whose
// every page runs layout scripts (a kx:xsl-script function and an XSL script "{$ ... $}", each
// doing real work), with the build driver of this build and with the same driver linked with
// the engine as Debian configures it, without the hook; alternating, 5 runs each, on one core
// (taskset -c 0, as bench/compare runs its one-core builds), the driver's own measure of the
// generation. slowdown_pct is how much slower the median build with the
// hook is (target: under 5); target_met is 1 when it is.
//
// BM_StopInsideScript publishes a project whose script never returns (a layout function, an
// XSL script of a text, a skin script) with the driver's --stop-after; stop_ms is the time from
// the engine's Stop to the build's end (target: under 1,000 ms).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Shared/Xml/Xml.h"

namespace {

constexpr int kFixtureItems = 1000;
constexpr int kRuns = 5;
constexpr double kSlowdownTarget = 5.0;
constexpr double kStopTargetMs = 1000.0;

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command's standard output; empty, with `error` set, when it cannot run or fails (a
// failure is fine when `mayFail`).
std::string Run(const std::string& command, std::string* error, bool mayFail = false)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *error = "cannot run: " + command;
        return {};
    }
    std::string output;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    if (pclose(pipe) != 0 && !mayFail) {
        *error = "failed: " + command + "\n" + output.substr(0, 2000);
        return {};
    }
    return output;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "w");
    if (file != nullptr) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

std::string Project(const std::string& items, const std::string& layout)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kx:website ") + kProgramNamespaceDeclarations +
           ">\n<kx:content><items>" + items + "</items></kx:content>\n<kx:layout>" + layout +
           "</kx:layout>\n<kx:stylesheet>body { font-family: sans-serif }</kx:stylesheet>\n</kx:website>\n";
}

// The scripts fixture: each item page hashes its item's name in a layout function and counts in
// an XSL script of its text.
std::string ScriptsFixture()
{
    std::string items;
    for (int i = 1; i <= kFixtureItems; ++i)
        items += "<item><name>Item " + std::to_string(i) + "</name></item>\n";
    const std::string layout =
        "<kx:xsl-script kxid=\"9\"><![CDATA[function work(list) {"
        " var node = list.nextNode(); var text = node ? node.text : ''; var h = 0;"
        " for (var r = 0; r < 1500; ++r) for (var i = 0; i < text.length; ++i)"
        " h = (h * 33 + text.charCodeAt(i)) | 0;"
        " return String(h); }]]></kx:xsl-script>"
        "<kx:page kxid=\"1\" id=\"item\" src=\"=//items/item\" output=\"items/item.htm\">"
        "<kx:head><title>=name</title></kx:head><kx:body>"
        "<h1><kx:text kxid=\"2\">=name</kx:text></h1>"
        "<p><kx:text kxid=\"3\">=kx:work(name)</kx:text></p>"
        "<p><kx:text kxid=\"4\">{$ &lt;$ var s = 0; for (var i = 0; i &lt; 12000; ++i) s = (s * 31 + i) % 1000003; $&gt;"
        "&lt;$= s $&gt; $}</kx:text></p></kx:body></kx:page>";
    return Project(items, layout);
}

struct Folder {
    std::filesystem::path path;
    Folder()
    {
        path = std::filesystem::temp_directory_path() /
               ("kestrune-script-bench-" + std::to_string(getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(path);
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    static inline int s_count = 0;
};

// The driver's measure of one generation of the project; negative on failure.
double GenerationSeconds(const std::string& driver, const Folder& folder, std::string* error)
{
    std::filesystem::remove_all(folder.path / "out");
    // One core: the page writers' threads and the machine's other work vary far more than the
    // hook's cost.
    const std::string pin = std::filesystem::exists("/usr/bin/taskset") ? "/usr/bin/taskset -c 0 " : "";
    const std::string output =
        Run(pin + driver + " " + Quoted(folder.path / "site.ksp") + " " + Quoted(folder.path / "out"), error);
    int pages = 0;
    double seconds = 0;
    if (output.empty() || std::sscanf(output.c_str(), "pages=%d seconds=%lf", &pages, &seconds) != 2 ||
        pages != kFixtureItems) {
        if (error->empty())
            *error = "unexpected driver output: " + output.substr(0, 500);
        return -1;
    }
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ScriptHookCost(benchmark::State& state)
{
    setenv("KESTRUNE_PROGRAM_FOLDER", KESTRUNE_BENCH_PROGRAM_DIR, 0);
    const Folder folder;
    WriteText(folder.path / "site.ksp", ScriptsFixture());
    std::vector<double> hooked;
    std::vector<double> plain;
    std::string error;
    for (auto _ : state) {
        hooked.clear();
        plain.clear();
        for (int run = 0; run < kRuns && error.empty(); ++run) {
            // Alternating, so that a change of the machine's load falls on both.
            hooked.push_back(GenerationSeconds(KESTRUNE_BENCH_BUILD_PATH, folder, &error));
            plain.push_back(GenerationSeconds(KESTRUNE_BENCH_BUILD_PLAIN_ENGINE_PATH, folder, &error));
        }
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double withHook = Median(hooked);
    const double withoutHook = Median(plain);
    const double slowdown = (withHook / withoutHook - 1.0) * 100.0;
    state.counters["hooked_s"] = withHook;
    state.counters["plain_s"] = withoutHook;
    state.counters["slowdown_pct"] = slowdown;
    state.counters["target_met"] = slowdown < kSlowdownTarget ? 1 : 0;
    std::printf("script hook: %d item pages, median of %d: %.3f s with the hook, %.3f s without, "
                "%+.2f %% (target under %.0f %%: %s)\n",
                kFixtureItems, kRuns, withHook, withoutHook, slowdown, kSlowdownTarget,
                slowdown < kSlowdownTarget ? "met" : "NOT met");
}
BENCHMARK(BM_ScriptHookCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

enum EndlessScript { kLayoutFunction, kXslScript, kSkinScript };

void BM_StopInsideScript(benchmark::State& state)
{
    const Folder folder;
    const auto kind = static_cast<EndlessScript>(state.range(0));
    std::string layout =
        "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body><p><kx:text kxid=\"2\">=name</kx:text></p>";
    if (kind == kLayoutFunction)
        layout = "<kx:xsl-script kxid=\"9\"><![CDATA[function spin() { for (;;) { try { for (;;) {} } catch (e) {} } }]]>"
                 "</kx:xsl-script>" +
                 layout + "<p><kx:text kxid=\"3\">=kx:spin()</kx:text></p>";
    else if (kind == kXslScript)
        layout += "<p><kx:text kxid=\"3\">{$ &lt;$ for (;;) {} $&gt; $}</kx:text></p>";
    layout += "</kx:body></kx:page>";
    WriteText(folder.path / "site.ksp", Project("<item><name>One</name></item>", layout));

    // The skin's script file runs first in a program folder of its own.
    std::string environment = "KESTRUNE_PROGRAM_FOLDER=" + Quoted(KESTRUNE_BENCH_PROGRAM_DIR);
    if (kind == kSkinScript) {
        const std::filesystem::path program = folder.path / "program";
        std::filesystem::create_directories(program);
        for (const char* file : {"raw.xsl", "layoutscript.js", "templates.xml", "containers.xsl", "layoutobjects.xml"})
            std::filesystem::copy_file(std::filesystem::path(KESTRUNE_BENCH_PROGRAM_DIR) / file, program / file);
        WriteText(program / "spin.js", "function OnApply() { for (;;) {} }\n");
        WriteText(program / "skin.xml", "<skin><apply-script file=\"spin.js\" language=\"JavaScript\"/>"
                                        "<apply-xsl file=\"containers.xsl\"/><apply-layout/></skin>");
        environment = "KESTRUNE_PROGRAM_FOLDER=" + Quoted(program);
    }
    // The settings of a user of its own: the script time limit keeps its default of a minute.
    environment += " XDG_CONFIG_HOME=" + Quoted(folder.path / "config");

    std::string error;
    double stopSeconds = -1;
    for (auto _ : state) {
        const std::string output = Run(environment + " " + KESTRUNE_BENCH_BUILD_PATH + " --publish " +
                                           Quoted(folder.path / "site.ksp") + " --stop-after 0.5",
                                       &error, true);
        const size_t at = output.find("stop-seconds=");
        if (at == std::string::npos || std::sscanf(output.c_str() + at, "stop-seconds=%lf", &stopSeconds) != 1) {
            error = "the build was not stopped: " + output.substr(0, 1000);
            break;
        }
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double stopMs = stopSeconds * 1000.0;
    state.counters["stop_ms"] = stopMs;
    state.counters["target_met"] = stopMs < kStopTargetMs ? 1 : 0;
    static const char* const kNames[] = {"a layout function", "an XSL script", "a skin script"};
    std::printf("stop inside %s: %.1f ms from Stop to the build's end (target under %.0f ms: %s)\n",
                kNames[kind], stopMs, kStopTargetMs, stopMs < kStopTargetMs ? "met" : "NOT met");
}
BENCHMARK(BM_StopInsideScript)
    ->Arg(kLayoutFunction)
    ->Arg(kXslScript)
    ->Arg(kSkinScript)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
