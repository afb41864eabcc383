// The image file of an element: its path in the site, its temporary file, its resource id
// and the rendering and saving of the PNG.
#pragma once

#include <string>

struct BitmapTextStyle;
class CPlugInReporter;

// Makes the image's path in the site from the "output" value in `output`, using a CRC-32 of
// every parameter as the file name where the value names no file. False when no path can be
// made, or when the path would leave the site (absolute, or climbing out with "..").
[[nodiscard]] bool BuildOutputPath(const BitmapTextStyle& style, const std::string& text,
                                   std::string* output);

// Creates a new empty file with a free numeric name in `workDir` and gives its path. Names are
// chosen under a lock shared by every process that loads the plug-in. False when no file could
// be created there.
[[nodiscard]] bool MakeUniqueTempFile(std::string* result, const std::string& workDir);

// A new random GUID as 36 characters, the third group in lower case. False when the system
// gave no random bytes.
[[nodiscard]] bool MakeResourceId(std::string* result);

// Measures and renders the text (UTF-8) with the style and saves the PNG, true colour or
// reduced to 256 colours, in `tempFile`. False after reporting why.
[[nodiscard]] bool SaveBitmapImage(const std::string& text, const std::string& tempFile,
                                   const BitmapTextStyle& style, const CPlugInReporter& reporter);
