/*
 * Saves pictures through libpng's simplified API. Both writers turn their 0xAARRGGBB colours into
 * RGBA bytes, describe the layout in a png_image and leave the file handling to WritePng.
 */
#include "PlugIns/Mornick/PngWriter.h"

#include <cstdio>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <vector>

#include "PlugIns/Mornick/ArgbPicture.h"
#include "PlugIns/Mornick/OctreeQuantizer.h"

namespace {

// Red, green, blue and alpha bytes of 0xAARRGGBB colours.
std::vector<unsigned char> ToRgbaBytes(const std::uint32_t* colors, std::size_t count)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t color = colors[i];
        // Shifting gives the same byte order on any processor: 0x80FF2010 becomes FF 20 10 80.
        bytes.push_back(static_cast<unsigned char>(color >> 16));
        bytes.push_back(static_cast<unsigned char>(color >> 8));
        bytes.push_back(static_cast<unsigned char>(color));
        bytes.push_back(static_cast<unsigned char>(color >> 24));
    }
    return bytes;
}

bool WritePng(const std::string& path, png_image* image, const void* pixels, const void* colormap)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        // fdopen takes over the descriptor only when it succeeds.
        close(fd);
        return false;
    }
    // The zero row stride tells libpng that the rows follow each other without padding.
    const bool written = png_image_write_to_stdio(image, file, 0, pixels, 0, colormap) != 0;
    png_image_free(image);
    // Buffered data may reach the disk only here, so a failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

png_image NewImage(int width, int height, png_uint_32 format)
{
    // libpng needs the fields not set below, its own `opaque` pointer among them, to be zero.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    return image;
}

}  // namespace

bool WriteTrueColorPng(const std::string& path, const ArgbPicture& picture)
{
    png_image image = NewImage(picture.width, picture.height, PNG_FORMAT_RGBA);
    const std::vector<unsigned char> pixels =
        ToRgbaBytes(picture.pixels.data(), picture.pixels.size());
    return WritePng(path, &image, pixels.data(), nullptr);
}

bool WritePalettePng(const std::string& path, const IndexedPicture& picture)
{
    png_image image = NewImage(picture.width, picture.height, PNG_FORMAT_RGBA_COLORMAP);
    // With all 256 entries present, no 8-bit index can fall outside the colour map.
    image.colormap_entries = static_cast<png_uint_32>(picture.palette.size());
    const std::vector<unsigned char> colormap =
        ToRgbaBytes(picture.palette.data(), picture.palette.size());
    return WritePng(path, &image, picture.indices.data(), colormap.data());
}
