#include "PlugIns/Mornick/ImageOutput.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <random>
#include <sys/random.h>
#include <unistd.h>

#include "Platform/NamedMutex.h"
#include "Platform/PrivateFolder.h"
#include "Platform/SystemInfo.h"
#include "PlugIns/Mornick/ArgbPicture.h"
#include "PlugIns/Mornick/BitmapTextRenderer.h"
#include "PlugIns/Mornick/BitmapTextStyle.h"
#include "PlugIns/Mornick/GraphicsHandles.h"
#include "PlugIns/Mornick/OctreeQuantizer.h"
#include "PlugIns/Mornick/PlugInReporter.h"
#include "PlugIns/Mornick/PngWriter.h"
#include "PlugIns/Mornick/SideImages.h"

namespace {

// Shared by every process that loads the plug-in, so that they never pick one name together.
constexpr const char* kTempNameLockName = "411DAF44-A843-49ef-A92E-CD3BD532B201";
// Guards against a folder that refuses every new file with EEXIST.
constexpr int kMaxTempNameAttempts = 100000;
// Longest text, in UTF-16 units with the terminating zero, that the renderer takes.
constexpr std::size_t kMaxTextUnits = 0x4000;

// The CRC-32 of zlib (reflected polynomial 0xEDB88320, inverted at both ends); the plug-in
// keeps its own copy so that it links no other part of the program.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t Crc32Of(const std::string& bytes)
{
    static constexpr std::array<std::uint32_t, 256> kTable = MakeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = kTable[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Every parameter that changes the picture or its place. Each field ends with a NUL, which no
// attribute value can hold, so that two different elements never give the same key.
std::string MakeFileNameKey(const BitmapTextStyle& style, const std::string& output,
                            const std::string& text)
{
    std::string key;
    for (const std::string* field : {&output, &text, &style.fontFace, &style.imageLeft,
                                     &style.imageMiddle, &style.imageRight}) {
        key += *field;
        key += '\0';
    }
    const int numbers[] = {
        style.supersamplingFactor,
        style.fontHeight,
        style.width,
        style.marginTop,
        style.marginBottom,
        style.marginLeft,
        style.marginRight,
        style.horizontalAlignment,
        style.verticalAlignment,
        style.transparent,
        style.trueColor,
        style.bold,
        style.italic,
        style.reserved,
        style.widthGiven,
        static_cast<int>(style.fontColor),
        static_cast<int>(style.backgroundColor),
    };
    for (const int number : numbers) {
        key += std::to_string(number);
        key += '\0';
    }
    return key;
}

// Whether a relative path stays inside the folder it is relative to.
bool StaysInsideSite(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return false;
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view segment(path.data() + start, end - start);
        if (segment == "..") {
            if (--depth < 0)
                return false;
        } else if (!segment.empty() && segment != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

// The shared lock file in the user's private temporary folder; empty when that folder is not
// usable, and then names are chosen without the lock (the exclusive creation still makes them
// unique).
std::string TempNameLockPath()
{
    const std::string folder =
        GetSystemTempPath() + "/$kestrune-" + std::to_string(GetCurrentUserId());
    if (EnsurePrivateFolder(folder).status != PrivateFolderStatus::Ready)
        return {};
    return folder + "/" + kTempNameLockName;
}

// Number of UTF-16 units of valid UTF-8 text; false for text that is not valid UTF-8.
bool CountUtf16Units(const std::string& text, std::size_t* units)
{
    if (!g_utf8_validate_len(text.data(), static_cast<gsize>(text.size()), nullptr))
        return false;
    *units = 0;
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p))
        *units += g_utf8_get_char(p) >= 0x10000 ? 2 : 1;
    return true;
}

}  // namespace

bool BuildOutputPath(const BitmapTextStyle& style, const std::string& text, std::string* output)
{
    const std::string key = MakeFileNameKey(style, *output, text);
    if (key.empty())
        return false;
    const std::string number = std::to_string(Crc32Of(key));

    const std::string& value = *output;
    std::string path;
    if (value.size() >= 4 && value.compare(value.size() - 4, 4, ".png") == 0) {
        path = value;
    } else {
        const std::size_t separator = value.find_last_of("\\/");
        const std::string name =
            separator == std::string::npos ? value : value.substr(separator + 1);
        if (name.find('.') != std::string::npos)
            path = value + ".png";
        else if (!name.empty())
            path = value + "/" + number + ".png";
        else
            path = value + number + ".png";
    }
    // Layouts written on Windows may separate folders with backslashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!StaysInsideSite(path))
        return false;
    *output = path;
    return true;
}

bool MakeUniqueTempFile(std::string* result, const std::string& workDir)
{
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    // Two numbers of 15 bits, so that their product fits an int.
    std::uniform_int_distribution<int> draw(0, 0x7FFF);
    const std::string prefix = workDir.empty() || workDir.back() == '/' ? workDir : workDir + "/";

    const std::string lockPath = TempNameLockPath();
    std::unique_ptr<CNamedMutex> lock;
    if (!lockPath.empty())
        lock = std::make_unique<CNamedMutex>(lockPath);

    for (int attempt = 0; attempt < kMaxTempNameAttempts; ++attempt) {
        const int first = draw(random);
        const std::string path = prefix + std::to_string(first * draw(random));
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            *result = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool MakeResourceId(std::string* result)
{
    unsigned char bytes[16] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return false;
    // A version 4 GUID of the RFC 4122 variant.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    if (std::all_of(std::begin(bytes), std::end(bytes), [](unsigned char b) { return b == 0; }))
        return false;

    const unsigned long data1 = (static_cast<unsigned long>(bytes[0]) << 24) |
        (static_cast<unsigned long>(bytes[1]) << 16) | (static_cast<unsigned long>(bytes[2]) << 8) |
        bytes[3];
    const unsigned data2 = (static_cast<unsigned>(bytes[4]) << 8) | bytes[5];
    const unsigned data3 = (static_cast<unsigned>(bytes[6]) << 8) | bytes[7];
    char text[40] = {};
    std::snprintf(text, sizeof text, "%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", data1,
                  data2, data3, bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13],
                  bytes[14], bytes[15]);
    *result = text;
    return true;
}

bool SaveBitmapImage(const std::string& text, const std::string& tempFile,
                     const BitmapTextStyle& style, const CPlugInReporter& reporter)
{
    std::size_t units = 0;
    if (!CountUtf16Units(text, &units) || units + 1 > kMaxTextUnits) {
        reporter.InternalError();
        return false;
    }

    // A font map of this run only: runs on other threads share no font state with it.
    const GObjectPtr<PangoFontMap> fontMap(pango_cairo_font_map_new());
    TextBox box;
    if (!MeasureText(fontMap.get(), text, style, style.supersamplingFactor, reporter, &box))
        return false;
    const CSideImages images(style, reporter);
    int width = 0;
    int height = 0;
    if (!ComputeImageSize(reporter, style, box, images, &width, &height))
        return false;
    ArgbPicture picture;
    if (!RenderBitmapText(fontMap.get(), text, style, box, reporter, images, width, height,
                          &picture))
        return false;

    bool saved = false;
    if (style.trueColor) {
        saved = WriteTrueColorPng(tempFile, picture);
    } else {
        IndexedPicture indexed;
        OctreeQuantizer quantizer(style.transparent, style.backgroundColor);
        if (!quantizer.Quantize(picture, &indexed)) {
            reporter.Error("Unable to convert image to 256 colors.");
            return false;
        }
        saved = WritePalettePng(tempFile, indexed);
    }
    if (!saved)
        reporter.Error("Unable to save image file.");
    return saved;
}
