// Reading the attributes of a "Bitmap Text" element into its style, text and output path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PlugIns/ElementPlugIn.h"
#include "PlugIns/Mornick/BitmapTextStyle.h"

class CPlugInReporter;

// An attribute the plug-in does not read; it goes on to the image markup.
struct PassThroughAttribute {
    std::string name;
    std::string value;
};

// Fills the style with its defaults, then reads the attributes in order; a later attribute
// overrides an earlier one. Never fails: a value that cannot be read is a warning and keeps
// the default. "kxid" (any case) and the layout's own attributes (PlugInIsLayoutAttribute)
// are dropped; every other attribute not read goes to `passThrough` in order.
void ParsePlugInAttributes(const PlugInAttribute* attributes, int count,
                           const CPlugInReporter& reporter, BitmapTextStyle* style,
                           std::string* output, std::string* text,
                           std::vector<PassThroughAttribute>* passThrough);

// One of the 16 colour names (any case, blanks around ignored) or a 7-character "#RRGGBB".
// False when the value is neither.
[[nodiscard]] bool ParseColor(std::string_view value, ColorRef* color);

// A code page from one of the six names (any case), else the value read as a decimal number.
int CodePageFromName(std::string_view value);

// Whether the texts are equal when ASCII letters are compared regardless of case.
bool EqualsNoCase(std::string_view a, std::string_view b);
