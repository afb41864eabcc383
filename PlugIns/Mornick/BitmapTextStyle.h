// The rendering parameters of one "Bitmap Text" element, read from its attributes.
#pragma once

#include <cstdint>
#include <string>

// A colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;

struct BitmapTextStyle {
    int supersamplingFactor = 2;  // 1, 2, 4 or 8: text is drawn this many times larger
    int transparent = 0;
    ColorRef backgroundColor = 0xFFFFFF;
    ColorRef fontColor = 0x000000;
    std::string fontFace = "Arial";
    int fontHeight = 12;  // pixels
    int trueColor = 1;    // 0: a palette image of at most 256 colours
    int bold = 0;
    int italic = 0;
    int reserved = 0;  // always 0; part of the file-name key
    std::string imageLeft;
    std::string imageMiddle;
    std::string imageRight;
    int width = 200;  // used only when widthGiven is set
    int widthGiven = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int horizontalAlignment = 1;  // 0 left, 1 centre, 2 right
    int verticalAlignment = 1;    // 0 top, 1 middle, 2 bottom
    int codePage = 1252;          // checked, but the text is always UTF-8
};

// Puts every field back to its default.
inline void SetDefaultStyle(BitmapTextStyle* style)
{
    *style = BitmapTextStyle();
}
