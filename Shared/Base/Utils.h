// Small shared utilities: variant conversion, splitting, CRC-32, the system's name and
// opening a file or address through the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Variant.h"

// Integers and booleans as "%d" (true gives "-1"), strings as themselves; result 1.
// Any other value gives 0 and leaves `text` unchanged.
int VariantToString(const Variant& value, std::string* text);
// Integers, booleans (-1 / 0) and strings (leading decimal digits, else 0); result 1.
// Any other value gives 0 and leaves `number` unchanged.
int VariantToInt(const Variant& value, int* number);

// The pieces of `text` between delimiter characters: "a,,b" gives a, "" and b; "," gives one
// empty piece; a delimiter at the start or the end adds no piece.
std::vector<std::string> SplitAtDelimiters(std::string_view text, std::string_view delimiters);

// The low n bits of value in reverse order; n below 1 gives 0.
unsigned ReflectBits(unsigned value, int n);
// The standard CRC-32 of the bytes. Null data or a length of 0 is an argument failure.
std::uint32_t Crc32(const void* data, std::size_t length);
// Continues a CRC-32 over more bytes: Crc32Append(Crc32(a), b) is the CRC of a followed by b,
// and Crc32Append(0, ...) starts one. Takes any length, 0 included.
std::uint32_t Crc32Append(std::uint32_t crc, const void* data, std::size_t length);
// Crc32 of the text's characters; the empty text is an argument failure.
std::uint32_t Crc32String(std::string_view text);

// The distribution's name and the kernel release, for the support mail.
std::string GetWindowsVersionText();

// Asks the desktop to open the target (a file the program wrote, a folder or an address).
// Returns a value above 32 on success, as callers expect.
int ShellOpen(void* parent, std::string_view target, int showCommand);
