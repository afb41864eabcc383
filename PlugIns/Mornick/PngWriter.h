// Writing pictures as PNG files: 32-bit with alpha, or 8-bit with a palette.
#pragma once

#include <string>

struct ArgbPicture;
struct IndexedPicture;

// Both write over an existing file or create it; a symbolic link at the path is refused.
// False when the file cannot be opened or written.
[[nodiscard]] bool WriteTrueColorPng(const std::string& path, const ArgbPicture& picture);
// The palette is written whole; entries with alpha below 255 go into the transparency chunk.
[[nodiscard]] bool WritePalettePng(const std::string& path, const IndexedPicture& picture);
