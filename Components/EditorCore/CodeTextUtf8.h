// Conversions between UTF-8, the editor's outside form of text, and code points, the form its
// rows hold. Malformed UTF-8 (a stray or missing continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF) decodes as U+FFFD, one for each maximal ill-formed part;
// a surrogate or out-of-range value encodes as U+FFFD. Safe on any thread.
#pragma once

#include <string>
#include <string_view>

std::u32string DecodeUtf8(std::string_view text);
// Appends the decoded text, so callers can fill one buffer piece by piece.
void AppendDecodedUtf8(std::u32string* out, std::string_view text);

std::string EncodeUtf8(std::u32string_view text);
void AppendEncodedUtf8(std::string* out, std::u32string_view text);
