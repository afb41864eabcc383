#include "PlugIns/Mornick/BitmapTextRenderer.h"

#include <algorithm>
#include <climits>
#include <pango/pangocairo.h>
#include <string_view>

#include "PlugIns/Mornick/BitmapTextAttributes.h"
#include "PlugIns/Mornick/BitmapTextStyle.h"
#include "PlugIns/Mornick/GraphicsHandles.h"
#include "PlugIns/Mornick/PlugInReporter.h"
#include "PlugIns/Mornick/SideImages.h"

namespace {

// The layout box the text is measured in, in units of the enlarged drawing.
constexpr int kLayoutBoxWidth = 20000;
constexpr int kLayoutBoxHeight = 5000;
// The largest side of an image surface that cairo makes.
constexpr long long kMaxSurfaceSide = 32767;

// Common Windows faces that layouts name and Linux systems lack, with the installed family of
// the closest metrics: a metric-compatible one where there is one (Liberation, Carlito,
// Caladea), else the DejaVu family of similar width and style.
struct FaceSubstitute {
    const char* face;
    const char* family;
};
constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Trebuchet MS", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"Georgia", "DejaVu Serif"},
    {"Lucida Console", "DejaVu Sans Mono"},
};

// The family that font matching gives for the font's family; empty when none.
std::string MatchedFamily(PangoFontMap* fontMap, const PangoFontDescription* font)
{
    const GObjectPtr<PangoContext> context(pango_font_map_create_context(fontMap));
    const GObjectPtr<PangoFont> loaded(pango_font_map_load_font(fontMap, context.get(), font));
    if (!loaded)
        return {};
    const FontDescriptionPtr actual(pango_font_describe(loaded.get()));
    const char* name = pango_font_description_get_family(actual.get());
    return name != nullptr ? name : "";
}

// Whether the family is installed: font matching always finds some family, so the family
// counts only when the match is that family itself.
bool IsInstalledFamily(PangoFontMap* fontMap, PangoFontDescription* font, const char* family,
                       std::string* matched)
{
    pango_font_description_set_family(font, family);
    *matched = MatchedFamily(fontMap, font);
    return !matched->empty() && EqualsNoCase(family, *matched);
}

// The installed family that draws the face: the face itself, else its substitute; empty when
// neither is installed.
std::string InstalledFamily(PangoFontMap* fontMap, PangoFontDescription* font,
                            const std::string& face)
{
    std::string matched;
    if (IsInstalledFamily(fontMap, font, face.c_str(), &matched))
        return matched;
    for (const FaceSubstitute& substitute : kFaceSubstitutes) {
        if (EqualsNoCase(face, substitute.face) &&
            IsInstalledFamily(fontMap, font, substitute.family, &matched)) {
            return matched;
        }
    }
    return {};
}

// Whether the family has a real (not synthesised) face of exactly the requested boldness and
// slant; font rendering would otherwise fake the style.
bool HasRealFace(PangoFontMap* fontMap, const char* familyName, bool bold, bool italic)
{
    PangoFontFamily* family = pango_font_map_get_family(fontMap, familyName);
    if (family == nullptr)
        return false;
    PangoFontFace** faces = nullptr;
    int faceCount = 0;
    pango_font_family_list_faces(family, &faces, &faceCount);
    bool found = false;
    for (int i = 0; i < faceCount && !found; ++i) {
        if (pango_font_face_is_synthesized(faces[i]))
            continue;
        const FontDescriptionPtr description(pango_font_face_describe(faces[i]));
        const bool faceBold =
            pango_font_description_get_weight(description.get()) >= PANGO_WEIGHT_SEMIBOLD;
        const bool faceItalic =
            pango_font_description_get_style(description.get()) != PANGO_STYLE_NORMAL;
        found = faceBold == bold && faceItalic == italic;
    }
    g_free(faces);
    return found;
}

// The font of the style at `factor` times its height; null after reporting a face that is not
// installed or a style that the family lacks.
FontDescriptionPtr MakeFont(PangoFontMap* fontMap, const BitmapTextStyle& style, int factor,
                            const CPlugInReporter& reporter)
{
    FontDescriptionPtr font(pango_font_description_new());
    pango_font_description_set_absolute_size(
        font.get(), static_cast<double>(style.fontHeight) * factor * PANGO_SCALE);

    const std::string family = InstalledFamily(fontMap, font.get(), style.fontFace);
    if (family.empty()) {
        reporter.Error("'font-face' attribute incorrect.");
        return nullptr;
    }
    if ((style.bold != 0 || style.italic != 0) &&
        !HasRealFace(fontMap, family.c_str(), style.bold != 0, style.italic != 0)) {
        reporter.Error("Style not available for the specified font.");
        return nullptr;
    }
    pango_font_description_set_family(font.get(), family.c_str());
    pango_font_description_set_weight(font.get(),
                                      style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font.get(),
                                     style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return font;
}

// A layout of the text for drawing with `cr`, wrapped at `widthUnits` (pango units).
GObjectPtr<PangoLayout> MakeLayout(PangoFontMap* fontMap, cairo_t* cr,
                                   const PangoFontDescription* font, const std::string& text,
                                   int widthUnits)
{
    const GObjectPtr<PangoContext> context(pango_font_map_create_context(fontMap));
    pango_cairo_update_context(cr, context.get());
    // Grey smoothing as on any bitmap with alpha; colour fringes would survive the reduction.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);

    GObjectPtr<PangoLayout> layout(pango_layout_new(context.get()));
    pango_layout_set_font_description(layout.get(), font);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout.get(), widthUnits);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

bool CairoOk(cairo_t* cr)
{
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

void SetSourceColor(cairo_t* cr, ColorRef color)
{
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
}

void DrawImage(cairo_t* cr, cairo_surface_t* image, double x, double y)
{
    if (image == nullptr)
        return;
    cairo_set_source_surface(cr, image, x, y);
    cairo_paint(cr);
}

// Left image at the left edge, right image at the right edge, each centred vertically, and
// copies of the middle image side by side between them, the last one cut at the right.
void DrawSideImages(cairo_t* cr, const CSideImages& images, int width, int height)
{
    using Side = CSideImages::Side;
    DrawImage(cr, images.Surface(Side::Left), 0, (height - images.Height(Side::Left)) / 2);
    DrawImage(cr, images.Surface(Side::Right), width - images.Width(Side::Right),
              (height - images.Height(Side::Right)) / 2);

    cairo_surface_t* middle = images.Surface(Side::Middle);
    const int middleWidth = images.Width(Side::Middle);
    if (middle == nullptr || middleWidth <= 0)
        return;
    const double y = (height - images.Height(Side::Middle)) / 2.0;
    const int end = width - images.Width(Side::Right);
    for (int x = images.Width(Side::Left); x < end; x += middleWidth) {
        cairo_save(cr);
        cairo_rectangle(cr, x, 0, std::min(middleWidth, end - x), height);
        cairo_clip(cr);
        DrawImage(cr, middle, x, y);
        cairo_restore(cr);
    }
}

// Copies every pixel of `small` into a factor x factor block of `large`.
void EnlargeInto(cairo_surface_t* small, cairo_surface_t* large, int factor)
{
    cairo_surface_flush(small);
    cairo_surface_flush(large);
    const int width = cairo_image_surface_get_width(small);
    const int height = cairo_image_surface_get_height(small);
    const unsigned char* source = cairo_image_surface_get_data(small);
    const int sourceStride = cairo_image_surface_get_stride(small);
    unsigned char* target = cairo_image_surface_get_data(large);
    const int targetStride = cairo_image_surface_get_stride(large);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(
            source + static_cast<std::ptrdiff_t>(y) * sourceStride);
        for (int row = 0; row < factor; ++row) {
            auto* out = reinterpret_cast<std::uint32_t*>(
                target + (static_cast<std::ptrdiff_t>(y) * factor + row) * targetStride);
            for (int x = 0; x < width; ++x)
                std::fill_n(out + static_cast<std::ptrdiff_t>(x) * factor, factor, in[x]);
        }
    }
    cairo_surface_mark_dirty(large);
}

// Each target pixel becomes the mean of its factor x factor block, per channel, of the
// straight (not premultiplied) colours. A fully transparent pixel keeps the background's
// colour, as a straight-alpha bitmap cleared to the background would.
void ReduceInto(cairo_surface_t* large, int factor, ColorRef background, ArgbPicture* target)
{
    cairo_surface_flush(large);
    const unsigned char* source = cairo_image_surface_get_data(large);
    const int stride = cairo_image_surface_get_stride(large);
    const unsigned clearRgb[3] = {background & 0xFF, (background >> 8) & 0xFF,
                                  (background >> 16) & 0xFF};
    const unsigned count = static_cast<unsigned>(factor * factor);
    for (int ty = 0; ty < target->height; ++ty) {
        for (int tx = 0; tx < target->width; ++tx) {
            unsigned sums[4] = {};  // alpha, red, green, blue
            for (int row = 0; row < factor; ++row) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(
                    source + (static_cast<std::ptrdiff_t>(ty) * factor + row) * stride);
                for (int column = 0; column < factor; ++column) {
                    const std::uint32_t pixel = in[tx * factor + column];
                    const unsigned alpha = pixel >> 24;
                    sums[0] += alpha;
                    for (int channel = 0; channel < 3; ++channel) {
                        const unsigned premultiplied = (pixel >> (16 - 8 * channel)) & 0xFF;
                        sums[channel + 1] += alpha == 0
                            ? clearRgb[channel]
                            : std::min(255u, (premultiplied * 255 + alpha / 2) / alpha);
                    }
                }
            }
            target->At(tx, ty) = ((sums[0] / count) << 24) | ((sums[1] / count) << 16) |
                ((sums[2] / count) << 8) | (sums[3] / count);
        }
    }
}

// The offset of a text of `size` inside an area of `space`: 0 start, 1 centre, 2 end.
double AlignmentOffset(int alignment, double space, double size)
{
    if (alignment == 1)
        return (space - size) / 2;
    if (alignment == 2)
        return space - size;
    return 0;
}

}  // namespace

bool MeasureText(PangoFontMap* fontMap, const std::string& text, const BitmapTextStyle& style,
                 int factor, const CPlugInReporter& reporter, TextBox* box)
{
    if (style.fontHeight < 1 || style.fontHeight > 4999) {
        reporter.Error("'font-height' attribute incorrect.");
        return false;
    }
    const CairoSurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100));
    const CairoPtr cr(cairo_create(scratch.get()));
    if (!CairoOk(cr.get())) {
        reporter.InternalError();
        return false;
    }
    const FontDescriptionPtr font = MakeFont(fontMap, style, factor, reporter);
    if (!font)
        return false;

    const GObjectPtr<PangoLayout> layout =
        MakeLayout(fontMap, cr.get(), font.get(), text, kLayoutBoxWidth * PANGO_SCALE);
    PangoRectangle logical {};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const long long width = std::clamp<long long>(logical.width, 0, kLayoutBoxWidth * PANGO_SCALE);
    const long long height =
        std::clamp<long long>(logical.height, 0, kLayoutBoxHeight * PANGO_SCALE);
    const long long unit = static_cast<long long>(factor) * PANGO_SCALE;
    box->width = static_cast<int>((width + unit - 1) / unit);
    box->height = static_cast<int>((height + unit - 1) / unit);
    return true;
}

bool ComputeImageSize(const CPlugInReporter& reporter, const BitmapTextStyle& style,
                      const TextBox& box, const CSideImages& images, int* width, int* height)
{
    using Side = CSideImages::Side;
    const long long fullHeight = std::max<long long>(
        {images.Height(Side::Left), images.Height(Side::Middle), images.Height(Side::Right),
         static_cast<long long>(style.marginTop) + style.marginBottom + box.height});
    if (fullHeight <= 0 || fullHeight > INT_MAX) {
        reporter.Error("Ouptut image height incorrect. Probably no text, images nor vertical "
                       "margins are given or are incorrect.");
        return false;
    }
    const long long fullWidth = style.widthGiven
        ? style.width
        : static_cast<long long>(style.marginLeft) + style.marginRight + box.width;
    if (fullWidth <= 0 || fullWidth > INT_MAX) {
        reporter.Error("Output image width incorrect. Probably no text nor horizontal margins "
                       "are given or are incorrect or fixed image with is incorrct.");
        return false;
    }
    *height = static_cast<int>(fullHeight);
    *width = static_cast<int>(fullWidth);
    return true;
}

bool RenderBitmapText(PangoFontMap* fontMap, const std::string& text, const BitmapTextStyle& style,
                      const TextBox& box, const CPlugInReporter& reporter,
                      const CSideImages& images, int width, int height, ArgbPicture* target)
{
    const int factor = style.supersamplingFactor;
    const long long largeWidth = static_cast<long long>(width) * factor;
    const long long largeHeight = static_cast<long long>(height) * factor;
    if (width <= 0 || height <= 0 || largeWidth > kMaxSurfaceSide ||
        largeHeight > kMaxSurfaceSide || style.marginTop < 0 || style.marginBottom < 0 ||
        style.marginLeft < 0 || style.marginRight < 0) {
        reporter.InternalError();
        return false;
    }
    target->Resize(width, height);

    // The picture at its final size: background and side images.
    const CairoSurfacePtr small(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    const CairoPtr smallCr(cairo_create(small.get()));
    if (style.trueColor && style.transparent) {
        cairo_set_operator(smallCr.get(), CAIRO_OPERATOR_CLEAR);
    } else {
        SetSourceColor(smallCr.get(), style.backgroundColor);
    }
    cairo_paint(smallCr.get());
    cairo_set_operator(smallCr.get(), CAIRO_OPERATOR_OVER);
    DrawSideImages(smallCr.get(), images, width, height);

    // The same enlarged, with the text drawn on it at the enlarged size.
    const CairoSurfacePtr large(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(largeWidth), static_cast<int>(largeHeight)));
    const CairoPtr largeCr(cairo_create(large.get()));
    if (!CairoOk(smallCr.get()) || !CairoOk(largeCr.get())) {
        reporter.InternalError();
        return false;
    }
    EnlargeInto(small.get(), large.get(), factor);

    const FontDescriptionPtr font = MakeFont(fontMap, style, factor, reporter);
    if (!font)
        return false;
    const double textWidth = static_cast<double>(box.width) * factor;
    const double textHeight = static_cast<double>(box.height) * factor;
    const double areaX = static_cast<double>(factor) * style.marginLeft;
    const double areaY = static_cast<double>(factor) * style.marginTop;
    const double areaWidth = largeWidth -
        static_cast<double>(factor) * (static_cast<double>(style.marginLeft) + style.marginRight);
    const double areaHeight = largeHeight -
        static_cast<double>(factor) * (static_cast<double>(style.marginTop) + style.marginBottom);
    const double x = areaX + AlignmentOffset(style.horizontalAlignment, areaWidth, textWidth) - 1;
    const double y = areaY + AlignmentOffset(style.verticalAlignment, areaHeight, textHeight);
    const long long scaledFontHeight = static_cast<long long>(factor) * style.fontHeight;
    const double rectHeight = textHeight +
        (scaledFontHeight < 74        ? 0
             : scaledFontHeight < 327 ? 20
                                      : 100);

    const GObjectPtr<PangoLayout> layout = MakeLayout(fontMap, largeCr.get(), font.get(), text,
                                                      static_cast<int>(textWidth) * PANGO_SCALE);
    pango_layout_set_height(layout.get(), static_cast<int>(rectHeight) * PANGO_SCALE);
    SetSourceColor(largeCr.get(), style.fontColor);
    cairo_move_to(largeCr.get(), x, y);
    pango_cairo_show_layout(largeCr.get(), layout.get());
    if (!CairoOk(largeCr.get())) {
        reporter.InternalError();
        return false;
    }

    ReduceInto(large.get(), factor, style.backgroundColor, target);
    return true;
}
