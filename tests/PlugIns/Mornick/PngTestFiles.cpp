/*
 * Decodes PNG files for checks and writes one-colour images as fixtures. Reading goes over the
 * same bytes twice: a walk over the chunks keeps the stored depth, palette and alphas, then
 * libpng's simplified API decodes the pixels, a form in which those details no longer show.
 * Colours are 0xAARRGGBB words on both sides, so a colour written can be compared directly with
 * one read.
 */
#include "PngTestFiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <png.h>

#include "Support/TestFiles.h"

namespace {

// Bytes 00 00 01 02 give 258. The cast to unsigned char keeps a byte such as 0xE9 from being
// sign-extended over the higher ones. The caller ensures that four bytes follow `at`.
std::uint32_t ReadBigEndian32(const std::string& bytes, std::size_t at)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The header fields and the PLTE and tRNS chunks, read straight from the chunk list.
void ReadChunks(const std::string& bytes, PngFileInfo* info)
{
    // Starts behind the 8-byte signature. A chunk is length, type, data and CRC, so 12 bytes is
    // the smallest; an IHDR at 8 with 13 data bytes has its data at 16 and the next chunk at 33.
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = ReadBigEndian32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        const std::size_t data = at + 8;
        // A chunk that claims more data than the file holds ends the walk, keeping what was read
        // so far.
        if (data + length > bytes.size())
            break;
        if (type == "IHDR") {
            info->bitDepth = static_cast<unsigned char>(bytes[data + 8]);
            info->colorType = static_cast<unsigned char>(bytes[data + 9]);
        } else if (type == "PLTE") {
            for (std::size_t i = 0; i + 3 <= length; i += 3)
                info->palette.push_back({static_cast<std::uint8_t>(bytes[data + i]),
                                         static_cast<std::uint8_t>(bytes[data + i + 1]),
                                         static_cast<std::uint8_t>(bytes[data + i + 2])});
        } else if (type == "tRNS") {
            for (std::size_t i = 0; i < length; ++i)
                info->transparency.push_back(static_cast<std::uint8_t>(bytes[data + i]));
        }
        at = data + length + 4;
    }
}

}  // namespace

PngFileInfo ReadPngFile(const std::string& path)
{
    PngFileInfo info;
    const std::string bytes = ReadFileBytes(path);
    if (bytes.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        ADD_FAILURE() << path << " is not a PNG file";
        return info;
    }
    ReadChunks(bytes, &info);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << path << ": " << image.message;
        return info;
    }
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    info.width = static_cast<int>(image.width);
    info.height = static_cast<int>(image.height);
    info.pixels.resize(static_cast<std::size_t>(info.width) *
                       static_cast<std::size_t>(info.height));
    // A row stride of 0 means tightly packed rows, which is how the vector is sized.
    if (!png_image_finish_read(&image, nullptr, info.pixels.data(), 0, nullptr))
        ADD_FAILURE() << path << ": " << image.message;
    return info;
}

void WriteSolidPng(const std::string& path, int width, int height, std::uint32_t color)
{
    const std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), color);
    WriteFileBytes(path, "");  // makes the folders
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
        << image.message;
}

void WriteSolidPpm(const std::string& path, int width, int height, std::uint32_t color)
{
    // Size 2 by 1 and colour 0xFF102030 give an 11-byte header and then 10 20 30 10 20 30; the
    // format has no place for alpha.
    std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int i = 0; i < width * height; ++i) {
        bytes += static_cast<char>((color >> 16) & 0xFF);
        bytes += static_cast<char>((color >> 8) & 0xFF);
        bytes += static_cast<char>(color & 0xFF);
    }
    WriteFileBytes(path, bytes);
}
