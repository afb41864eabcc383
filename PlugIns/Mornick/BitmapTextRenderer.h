// Measuring the text of an element, working out the image size and drawing the picture.
//
// Text is laid out and drawn at the supersampling factor times its final size and reduced
// with a box filter, which smooths its edges. Every call takes the pango font map of the one
// run it belongs to, so that runs on different threads share no font state.
#pragma once

#include <string>

#include "PlugIns/Mornick/ArgbPicture.h"

typedef struct _PangoFontMap PangoFontMap;
struct BitmapTextStyle;
class CPlugInReporter;
class CSideImages;

// The size of the text in final pixels.
struct TextBox {
    int width = 0;
    int height = 0;
};

// The text (valid UTF-8) measured with the style's font at `factor` times its height inside a
// box of 20000 x 5000 units, divided by the factor and rounded up. False after reporting a
// bad font height, face or style.
[[nodiscard]] bool MeasureText(PangoFontMap* fontMap, const std::string& text,
                               const BitmapTextStyle& style, int factor,
                               const CPlugInReporter& reporter, TextBox* box);

// The image size from the text box, the margins, the fixed width and the side images. False
// after reporting a width or height of 0 or less.
[[nodiscard]] bool ComputeImageSize(const CPlugInReporter& reporter, const BitmapTextStyle& style,
                                    const TextBox& box, const CSideImages& images, int* width,
                                    int* height);

// Makes `target` width x height and paints background, side images and text into it. False
// after reporting; a size too large to draw enlarged is an internal error.
[[nodiscard]] bool RenderBitmapText(PangoFontMap* fontMap, const std::string& text,
                                    const BitmapTextStyle& style, const TextBox& box,
                                    const CPlugInReporter& reporter, const CSideImages& images,
                                    int width, int height, ArgbPicture* target);
