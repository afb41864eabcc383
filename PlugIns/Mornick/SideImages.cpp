/*
 * Loads up to three images into cairo surfaces when the object is constructed and then answers
 * size queries from them. The first bytes of a file, not its extension, decide whether cairo or
 * gdk-pixbuf reads it. Both ways end in a surface or null, and null becomes one warning and an
 * empty slot.
 */
#include "PlugIns/Mornick/SideImages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "PlugIns/Mornick/BitmapTextStyle.h"
#include "PlugIns/Mornick/PlugInReporter.h"

namespace {

// Indexed by Side, so the order must match the enum.
constexpr const char* kSideAttributeNames[] = {"image-left", "image-middle", "image-right"};

bool HasPngSignature(const std::string& path)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char head[8] = {};
    // A file shorter than eight bytes fails the read and counts as no PNG.
    const bool isPng = std::fread(head, 1, sizeof head, file) == sizeof head &&
        std::memcmp(head, kSignature, sizeof head) == 0;
    std::fclose(file);
    return isPng;
}

CairoSurfacePtr LoadPng(const std::string& path)
{
    CairoSurfacePtr surface(cairo_image_surface_create_from_png(path.c_str()));
    // cairo reports failure through the status of the surface it returns, not through a null
    // pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

// Any other format through the image loaders, premultiplied into a cairo surface.
CairoSurfacePtr LoadOtherFormat(const std::string& path)
{
    GError* error = nullptr;
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file(path.c_str(), &error));
    if (error != nullptr)
        g_error_free(error);
    // The loop below reads one byte per channel, so other sample sizes are turned away.
    if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8)
        return nullptr;

    const int width = gdk_pixbuf_get_width(pixbuf.get());
    const int height = gdk_pixbuf_get_height(pixbuf.get());
    const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf.get()) != 0;
    if (channels < (hasAlpha ? 4 : 3))
        return nullptr;
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;

    // cairo requires a flush before its pixels are touched directly and a dirty mark afterwards.
    cairo_surface_flush(surface.get());
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf.get());
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf.get());
    unsigned char* target = cairo_image_surface_get_data(surface.get());
    const int targetStride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // The offset is widened before multiplying, so a large picture cannot overflow int.
        const guchar* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
        // An ARGB32 pixel is a 32-bit word in the processor's own byte order, so whole words are
        // written and not bytes.
        auto* out = reinterpret_cast<std::uint32_t*>(target +
                                                     static_cast<std::ptrdiff_t>(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            const unsigned alpha = hasAlpha ? in[3] : 255u;
            const auto premultiply = [alpha](unsigned value) {
                // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 =
                // 100. A value of 255 gives exactly alpha, so no channel exceeds its alpha, as
                // cairo's premultiplied format demands.
                return (value * alpha + 127) / 255;
            };
            out[x] = (alpha << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) |
                premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CairoSurfacePtr LoadSideImage(std::string path)
{
    // Layouts written on Windows may separate folders with backslashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    // A file with the PNG signature that cairo cannot read is not tried again with gdk-pixbuf.
    CairoSurfacePtr surface = HasPngSignature(path) ? LoadPng(path) : LoadOtherFormat(path);
    if (surface &&
        (cairo_image_surface_get_width(surface.get()) <= 0 ||
         cairo_image_surface_get_height(surface.get()) <= 0))
        return nullptr;
    return surface;
}

}  // namespace

CSideImages::CSideImages(const BitmapTextStyle& style, const CPlugInReporter& reporter)
{
    // In the order of Side, since the loop uses one index for paths, surfaces and attribute names.
    const std::string* paths[3] = {&style.imageLeft, &style.imageMiddle, &style.imageRight};
    for (int side = Left; side <= Right; ++side) {
        // An empty path means that no image was asked for, so there is no warning.
        if (paths[side]->empty())
            continue;
        m_surfaces[side] = LoadSideImage(*paths[side]);
        if (!m_surfaces[side])
            reporter.Warning(std::string("'") + kSideAttributeNames[side] +
                             "' attribute incorrect. The file doesn't exists or is invalid.");
    }
}

int CSideImages::Width(Side side) const
{
    return m_surfaces[side] ? cairo_image_surface_get_width(m_surfaces[side].get()) : 0;
}

int CSideImages::Height(Side side) const
{
    return m_surfaces[side] ? cairo_image_surface_get_height(m_surfaces[side].get()) : 0;
}
