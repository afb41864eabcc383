#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>
#include <unistd.h>

#include "PlugInTestHost.h"
#include "PngTestFiles.h"
#include "Support/TestFiles.h"

namespace {

const std::string kPrefix = "In Bitmap Text plugin {ELEMENT_ID%d}: ";

struct InkBounds {
    int left = INT_MAX;
    int right = -1;
    int top = INT_MAX;
    int bottom = -1;
};

bool IsInk(std::uint32_t pixel)
{
    // Opaque enough and dark in every channel.
    return (pixel >> 24) > 128 && ((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 &&
        (pixel & 0xFF) < 128;
}

InkBounds FindInk(const PngFileInfo& png)
{
    InkBounds bounds;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            if (!IsInk(png.Pixel(x, y)))
                continue;
            bounds.left = std::min(bounds.left, x);
            bounds.right = std::max(bounds.right, x);
            bounds.top = std::min(bounds.top, y);
            bounds.bottom = std::max(bounds.bottom, y);
        }
    }
    return bounds;
}

bool IsDigits(const std::string& text)
{
    return !text.empty() &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `prefix`, a decimal number and ".png".
bool IsNumberedName(const std::string& path, const std::string& prefix)
{
    return path.size() > prefix.size() + 4 && path.compare(0, prefix.size(), prefix) == 0 &&
        path.compare(path.size() - 4, 4, ".png") == 0 &&
        IsDigits(path.substr(prefix.size(), path.size() - prefix.size() - 4));
}

// 8-4-4-4-12 hexadecimal digits, the third group in lower case and the others in capitals.
bool IsGuidText(const std::string& id)
{
    if (id.size() != 36)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (i > 13 && i < 18) {
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool AnyPixel(const PngFileInfo& png, bool (*test)(std::uint32_t))
{
    return std::any_of(png.pixels.begin(), png.pixels.end(), test);
}

std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// An installed font family with no italic or oblique face at all, found independently of the
// plug-in; the sets of fonts differ between machines.
std::string FamilyWithoutItalic()
{
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SLANT, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::map<std::string, bool> hasItalic;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        int slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
        bool& italic = hasItalic[reinterpret_cast<const char*>(family)];
        italic = italic || slant != FC_SLANT_ROMAN;
    }
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (const auto& [family, italic] : hasItalic) {
        if (!italic)
            return family;
    }
    return {};
}

// Changes the current folder for its lifetime, as the host does around a run.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& path)
    {
        char buffer[4096] = {};
        if (getcwd(buffer, sizeof buffer) != nullptr)
            m_saved = buffer;
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~ScopedCurrentFolder()
    {
        if (!m_saved.empty() && chdir(m_saved.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << m_saved;
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::string m_saved;
};

class BitmapTextPlugIn : public ::testing::Test {
protected:
    BitmapTextPlugIn() { WriteFileBytes(m_dir / "work/.keep", ""); }

    std::string WorkDir() const { return m_dir / "work"; }
    std::string Folder(const std::string& relative) const { return m_dir / relative; }

    PlugInRun Run(const AttributeList& attributes) const
    {
        return RunPlugInElement(MORNICK_LIBRARY, attributes, WorkDir());
    }

    // Runs an element that must succeed and reads its image.
    PngFileInfo RunImage(const AttributeList& attributes, PlugInRun* run = nullptr) const
    {
        const PlugInRun result = Run(attributes);
        EXPECT_EQ(result.result, 1);
        for (const PlugInMessage& message : result.messages)
            ADD_FAILURE() << "unexpected message " << message.kind << ": " << message.text;
        if (run != nullptr)
            *run = result;
        return ReadPngFile(result.file);
    }

    std::string OutputPath(const AttributeList& attributes) const
    {
        const PlugInRun run = Run(attributes);
        EXPECT_EQ(run.result, 1);
        return run.outputPath;
    }

private:
    ScopedTempDir m_dir;
};

TEST_F(BitmapTextPlugIn, DefaultElementGivesTheMeasuredPngWithItsMarkupAndResource)
{
    PlugInRun run;
    const PngFileInfo png =
        RunImage({{"kxid", "7"}, {"text", "Hello"}, {"output", "images/title.png"}}, &run);

    EXPECT_EQ(run.resourceCount, 1);
    EXPECT_EQ(run.used, 1);
    EXPECT_TRUE(run.headIsNull);
    EXPECT_TRUE(run.outputZeroedAfterCleanUp);
    EXPECT_TRUE(IsGuidText(run.id)) << run.id;
    EXPECT_EQ(run.html, "<img src=\"res://" + run.id + "\"/>");
    EXPECT_EQ(run.outputPath, "images/title.png");
    EXPECT_EQ(run.file.substr(0, WorkDir().size() + 1), WorkDir() + "/");
    EXPECT_TRUE(IsDigits(run.file.substr(WorkDir().size() + 1))) << run.file;

    // 32-bit with alpha, black on opaque white, the text filling the width.
    EXPECT_EQ(png.colorType, 6);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.Pixel(0, 0), 0xFFFFFFFFu);
    const InkBounds ink = FindInk(png);
    EXPECT_LE(ink.left, 2);
    EXPECT_GE(ink.right, png.width - 3);
    EXPECT_GE(png.height, 12);
    EXPECT_LE(png.height, 16);
    EXPECT_GE(ink.top, 1);
    EXPECT_LE(ink.bottom, png.height - 2);

    // Margins add exactly to the measured size and move the text.
    const PngFileInfo margins = RunImage({{"text", "Hello"},
                                          {"margin-left", "5"},
                                          {"margin-right", "7"},
                                          {"margin-top", "3"},
                                          {"margin-bottom", "4"}});
    EXPECT_EQ(margins.width, png.width + 12);
    EXPECT_EQ(margins.height, png.height + 7);
    EXPECT_EQ(FindInk(margins).left, ink.left + 5);
    EXPECT_EQ(FindInk(margins).top, ink.top + 3);

    // Twice the font height measures about twice as large.
    const PngFileInfo large = RunImage({{"text", "Hello"}, {"font-height", "24"}});
    EXPECT_NEAR(large.width, 2 * png.width, 2);
    EXPECT_NEAR(large.height, 2 * png.height, 2);

    // A given width replaces the measured one.
    EXPECT_EQ(RunImage({{"text", "Hello"}, {"width", "150"}}).width, 150);
}

TEST_F(BitmapTextPlugIn, ReducedColoursGiveAPaletteWithTheBackgroundTransparent)
{
    // Large enough for the strokes to hold pixels of the plain font colour.
    const PngFileInfo png = RunImage({{"text", "Hello"},
                                      {"font-height", "40"},
                                      {"true-color", "false"},
                                      {"transparent", "yes"},
                                      {"bgcolor", "#FF8000"},
                                      {"font-color", "navy"}});
    EXPECT_EQ(png.colorType, 3);
    EXPECT_EQ(png.bitDepth, 8);
    ASSERT_GE(png.palette.size(), 3u);
    EXPECT_LE(png.palette.size(), 256u);
    ASSERT_LE(png.transparency.size(), png.palette.size());
    std::vector<std::size_t> clear;
    for (std::size_t i = 0; i < png.transparency.size(); ++i) {
        if (png.transparency[i] == 0)
            clear.push_back(i);
    }
    ASSERT_EQ(clear.size(), 1u);
    EXPECT_EQ(png.palette[clear[0]], (std::array<std::uint8_t, 3> {0xFF, 0x80, 0x00}));
    EXPECT_EQ(png.Pixel(0, 0) >> 24, 0u);
    EXPECT_TRUE(AnyPixel(png, [](std::uint32_t p) { return p == 0xFF000080u; }));

    // At most 256 colours are kept exactly; without "transparent" every entry is opaque.
    const PngFileInfo solid = RunImage(
        {{"text", ""}, {"margin-left", "10"}, {"true-color", "no"}, {"bgcolor", "#FF8000"}});
    EXPECT_EQ(solid.colorType, 3);
    ASSERT_FALSE(solid.palette.empty());
    EXPECT_EQ(solid.palette[0], (std::array<std::uint8_t, 3> {0xFF, 0x80, 0x00}));
    EXPECT_TRUE(solid.transparency.empty());
    EXPECT_TRUE(std::all_of(solid.pixels.begin(), solid.pixels.end(),
                            [](std::uint32_t p) { return p == 0xFFFF8000u; }));

    // In true colour the background itself is transparent and the text edges partly so.
    const PngFileInfo alpha =
        RunImage({{"text", "Hello"}, {"font-height", "40"}, {"transparent", "true"}});
    EXPECT_EQ(alpha.colorType, 6);
    EXPECT_EQ(alpha.Pixel(0, 0) >> 24, 0u);
    EXPECT_TRUE(AnyPixel(alpha, [](std::uint32_t p) { return (p >> 24) == 0xFF; }));
    EXPECT_TRUE(AnyPixel(alpha, [](std::uint32_t p) { return (p >> 24) > 0 && (p >> 24) < 0xFF; }));
}

TEST_F(BitmapTextPlugIn, SideImagesSetTheHeightAndAreDrawnAtTheirPlaces)
{
    constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
    WriteSolidPng(Folder("project/images/left.png"), 6, 40, kRed);
    WriteSolidPpm(Folder("project/images/middle.ppm"), 5, 30, kGreen);
    WriteSolidPng(Folder("project/images/right.png"), 4, 20, kBlue);
    const ScopedCurrentFolder current(Folder("project"));

    const AttributeList text = {{"text", "Hi"}, {"margin-left", "20"}, {"margin-right", "20"}};
    AttributeList withImages = text;
    withImages.insert(withImages.end(),
                      {{"image-left", "images/left.png"},
                       {"image-middle", "images/middle.ppm"},
                       {"image-right", "images/right.png"}});
    const PngFileInfo plain = RunImage(text);
    const PngFileInfo png = RunImage(withImages);

    // The tallest image sets the height; the images do not change the width.
    EXPECT_EQ(png.height, 40);
    EXPECT_EQ(png.width, plain.width);
    EXPECT_EQ(png.Pixel(0, 0), kRed);
    EXPECT_EQ(png.Pixel(5, 39), kRed);
    EXPECT_EQ(png.Pixel(png.width - 1, 20), kBlue);
    EXPECT_EQ(png.Pixel(png.width - 4, 10), kBlue);
    EXPECT_EQ(png.Pixel(png.width - 1, 9), 0xFFFFFFFFu) << "above the right image";
    EXPECT_EQ(png.Pixel(6, 20), kGreen);
    EXPECT_EQ(png.Pixel(png.width - 5, 20), kGreen) << "the last copy, cut";
    EXPECT_EQ(png.Pixel(8, 2), 0xFFFFFFFFu) << "above the middle image";

    // Margins and text taller than the images set the height instead.
    AttributeList tall = withImages;
    tall.insert(tall.end(), {{"margin-top", "30"}, {"margin-bottom", "30"}});
    EXPECT_EQ(RunImage(tall).height, 60 + plain.height);

    // An image that cannot be read is one warning; the picture is made without it.
    AttributeList missing = text;
    missing.push_back({"image-left", "images/missing.png"});
    const PlugInRun run = Run(missing);
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].kind, 2);
    EXPECT_EQ(run.messages[0].text,
              kPrefix + "'image-left' attribute incorrect. The file doesn't exists or is invalid.");
    EXPECT_EQ(ReadPngFile(run.file).height, plain.height);
}

TEST_F(BitmapTextPlugIn, FileNameFollowsEveryParameter)
{
    const AttributeList base = {{"text", "Hello"}, {"output", "images/"}};
    const std::string name = OutputPath(base);
    EXPECT_TRUE(IsNumberedName(name, "images/")) << name;

    const auto with = [&base](const AttributeList& extra) {
        AttributeList attributes = base;
        attributes.insert(attributes.end(), extra.begin(), extra.end());
        return attributes;
    };
    EXPECT_EQ(OutputPath(base), name);
    EXPECT_EQ(OutputPath(with({{"code-page", "1250"}})), name);
    EXPECT_NE(OutputPath(with({{"font-color", "#010000"}})), name);
    EXPECT_NE(OutputPath(with({{"margin-top", "1"}, {"margin-bottom", "23"}})),
              OutputPath(with({{"margin-top", "12"}, {"margin-bottom", "3"}})));
    EXPECT_NE(OutputPath({{"text", "ab"}, {"image-left", "c"}}),
              OutputPath({{"text", "a"}, {"image-left", "bc"}}));

    struct Case {
        const char* name;
        const char* output;
        const char* expected;
        bool numbered;  // `expected`, the number and ".png"
    } const cases[] = {
        {"png file kept", "images/title.png", "images/title.png", false},
        {"other extension", "title.gif", "title.gif.png", false},
        {"folder name", "images/title", "images/title/", true},
        {"empty", "", "", true},
        {"backslashes", "img\\sub\\", "img/sub/", true},
        {"dot dot inside", "a/../b.png", "a/../b.png", false},
    };
    for (const Case& c : cases) {
        const std::string path = OutputPath({{"text", "Hi"}, {"output", c.output}});
        if (c.numbered)
            EXPECT_TRUE(IsNumberedName(path, c.expected)) << c.name << ": " << path;
        else
            EXPECT_EQ(path, c.expected) << c.name;
    }
}

TEST_F(BitmapTextPlugIn, FailuresStopTheElementWithTheirMessage)
{
    const std::string noItalic = FamilyWithoutItalic();
    ASSERT_FALSE(noItalic.empty()) << "every installed family has an italic face";

    struct Case {
        const char* name;
        AttributeList attributes;
        std::string message;
    } const cases[] = {
        {"face not installed",
         {{"text", "Hi"}, {"font-face", "Kestrune No Such Face"}},
         "'font-face' attribute incorrect."},
        {"style missing",
         {{"text", "Hi"}, {"font-face", noItalic}, {"font-italic", "true"}},
         "Style not available for the specified font."},
        {"font too high",
         {{"text", "Hi"}, {"font-height", "5000"}},
         "'font-height' attribute incorrect."},
        {"nothing to draw",
         {{"text", ""}},
         "Output image width incorrect. Probably no text nor horizontal margins are given or are "
         "incorrect or fixed image with is incorrct."},
        {"output climbs out",
         {{"text", "Hi"}, {"output", "images/../../x.png"}},
         "File path was not defined."},
        {"output absolute",
         {{"text", "Hi"}, {"output", "/tmp/x.png"}},
         "File path was not defined."},
    };
    for (const Case& c : cases) {
        const PlugInRun run = Run(c.attributes);
        EXPECT_EQ(run.result, 0) << c.name;
        ASSERT_FALSE(run.messages.empty()) << c.name;
        EXPECT_EQ(run.messages.back().kind, 0) << c.name;
        EXPECT_EQ(run.messages.back().text, kPrefix + c.message) << c.name;
        EXPECT_TRUE(run.outputZeroedAfterCleanUp) << c.name;
        EXPECT_EQ(FolderEntries(WorkDir()), std::vector<std::string> {".keep"}) << c.name;
    }

    // A path that does not fit its record field is refused, never cut, and no file is left.
    const std::string internalError =
        kPrefix + "Bitmap Text internal error has occured. Please contact us at ";
    const PlugInRun longOutput = Run({{"text", "Hi"}, {"output", std::string(300, 'a') + ".png"}});
    EXPECT_EQ(longOutput.result, 0);
    ASSERT_EQ(longOutput.messages.size(), 1u);
    EXPECT_EQ(longOutput.messages[0].text.substr(0, internalError.size()), internalError);
    EXPECT_EQ(FolderEntries(WorkDir()), std::vector<std::string> {".keep"});

    std::string longWorkDir = WorkDir();
    while (longWorkDir.size() < 258)
        longWorkDir +=
            "/" + std::string(std::clamp<std::size_t>(257 - longWorkDir.size(), 1, 40), 'w');
    WriteFileBytes(longWorkDir + "/.keep", "");
    const PlugInRun longTemp = RunPlugInElement(MORNICK_LIBRARY, {{"text", "Hi"}}, longWorkDir);
    EXPECT_EQ(longTemp.result, 0);
    ASSERT_EQ(longTemp.messages.size(), 1u);
    EXPECT_EQ(longTemp.messages[0].text.substr(0, internalError.size()), internalError);
    EXPECT_EQ(FolderEntries(longWorkDir), std::vector<std::string> {".keep"});

    // The common faces resolve through their metric-compatible families, real styles included.
    EXPECT_EQ(Run({{"text", "Hi"}, {"font-face", "arial"}, {"font-bold", "true"}}).result, 1);
    EXPECT_EQ(
        Run({{"text", "Hi"}, {"font-face", "Times New Roman"}, {"font-italic", "yes"}}).result, 1);
}

TEST_F(BitmapTextPlugIn, CommonWindowsFacesDrawInTheirInstalledStandIns)
{
    struct Case {
        const char* face;
        const char* sameAs;  // a family drawn with the same metrics, or null
    } const cases[] = {
        {"Verdana", nullptr},      {"Tahoma", nullptr},         {"Georgia", nullptr},
        {"Trebuchet MS", nullptr}, {"Segoe UI", nullptr},       {"Lucida Console", nullptr},
        {"Helvetica", nullptr},    {"calibri", "Carlito"},      {"Cambria", "Caladea"},
        {"Arial", "Liberation Sans"},
    };
    for (const Case& c : cases) {
        const PlugInRun run = Run({{"text", "Hello"}, {"font-face", c.face}, {"font-bold", "yes"}});
        ASSERT_EQ(run.result, 1) << c.face;
        EXPECT_TRUE(run.messages.empty()) << c.face;
        const PngFileInfo png = ReadPngFile(run.file);
        EXPECT_GT(png.width, 0) << c.face;
        EXPECT_GT(png.height, 0) << c.face;
        EXPECT_TRUE(AnyPixel(png, IsInk)) << c.face;
        if (c.sameAs != nullptr) {
            const PngFileInfo standIn =
                RunImage({{"text", "Hello"}, {"font-face", c.sameAs}, {"font-bold", "yes"}});
            EXPECT_EQ(png.width, standIn.width) << c.face;
            EXPECT_EQ(png.pixels, standIn.pixels) << c.face;
        }
    }
    // A face that is neither installed nor a common one still stops the element.
    const PlugInRun unknown = Run({{"text", "Hello"}, {"font-face", "No Such Face 123"}});
    EXPECT_EQ(unknown.result, 0);
    ASSERT_EQ(unknown.messages.size(), 1u);
    EXPECT_EQ(unknown.messages[0].text, kPrefix + "'font-face' attribute incorrect.");
}

TEST_F(BitmapTextPlugIn, UnreadableValuesWarnAndKeepTheirDefaults)
{
    const PngFileInfo reference = RunImage({{"text", "Hello"}});
    struct Case {
        const char* name;
        const char* value;
    } const cases[] = {
        {"width", "abc"},         {"width", "0"},        {"antialias", "ultra"},
        {"transparent", "maybe"}, {"true-color", "2"},   {"bgcolor", "#FF80"},
        {"margin-right", "-3"},   {"align", "middle"},   {"valign", "left"},
        {"code-page", "99999"},   {"font-bold", "bold"},
    };
    for (const Case& c : cases) {
        const PlugInRun run = Run({{"text", "Hello"}, {c.name, c.value}});
        EXPECT_EQ(run.result, 1) << c.name << "=" << c.value;
        ASSERT_EQ(run.messages.size(), 1u) << c.name << "=" << c.value;
        EXPECT_EQ(run.messages[0].kind, 2);
        EXPECT_EQ(run.messages[0].text,
                  kPrefix + "'" + c.name + "' attribute incorrect (default value will be used).");
    }
    // Defaults kept: measured width, white background, no right margin.
    for (const AttributeList& attributes :
         {AttributeList {{"text", "Hello"}, {"width", "0"}},
          AttributeList {{"text", "Hello"}, {"bgcolor", "#FF80"}},
          AttributeList {{"text", "Hello"}, {"margin-right", "-3"}}}) {
        const PlugInRun run = Run(attributes);
        const PngFileInfo png = ReadPngFile(run.file);
        EXPECT_EQ(png.width, reference.width) << attributes[1].first;
        EXPECT_EQ(png.Pixel(0, 0), 0xFFFFFFFFu) << attributes[1].first;
    }
    // Code pages iconv knows by another name than CP<number> are no reason to warn.
    for (const char* codePage : {"Western Europesn ISO", "Cyrillic ISO", "28592", "65001", "1251"})
        EXPECT_TRUE(Run({{"text", "Hello"}, {"code-page", codePage}}).messages.empty()) << codePage;
    // Colour names in any case; a font height below 2 becomes 10.
    EXPECT_EQ(RunImage({{"text", "Hello"}, {"bgcolor", "nAvY"}}).Pixel(0, 0), 0xFF000080u);
    const PlugInRun small = Run({{"text", "Hello"}, {"font-height", "1"}});
    ASSERT_EQ(small.messages.size(), 1u);
    EXPECT_EQ(small.messages[0].text,
              kPrefix + "'font-height' attribute incorrect (default value will be used).");
    EXPECT_LT(ReadPngFile(small.file).width, reference.width);
}

TEST_F(BitmapTextPlugIn, PassThroughAttributesAreEscapedInTheMarkup)
{
    // The layout's own attributes stay out of the markup; the rest keep their order.
    PlugInRun run;
    RunImage({{"KXID", "3"},
              {"show-when", "1 = 1"},
              {"alt", "Tom & \"Jerry\" <b>"},
              {"style-color", "red"},
              {"text", "Hi"},
              {"kxsupid", "9"},
              {"class", "x"},
              {"show-when", ""},
              {"width-fixed", "true"}},
             &run);
    EXPECT_EQ(run.html, "<img src=\"res://" + run.id +
                            "\" alt=\"Tom &amp; &quot;Jerry&quot; &lt;b&gt;\" class=\"x\"/>");
}

TEST_F(BitmapTextPlugIn, ElementsRenderOnSeveralThreadsAtOnce)
{
    // Runs seeded in the same second draw the same names: each must still get a file of its own.
    constexpr int kThreads = 4;
    std::vector<PlugInRun> runs(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([this, &runs, i] {
            runs[static_cast<std::size_t>(i)] = Run({{"text", "Hello"}, {"font-height", "20"}});
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<std::string> files;
    for (const PlugInRun& run : runs) {
        ASSERT_EQ(run.result, 1);
        files.insert(run.file);
        EXPECT_EQ(ReadFileBytes(run.file), ReadFileBytes(runs[0].file));
        EXPECT_EQ(run.outputPath, runs[0].outputPath);
    }
    EXPECT_EQ(files.size(), static_cast<std::size_t>(kThreads));
}

}  // namespace
