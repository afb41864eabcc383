#include "Components/EditorCore/CodeTextUtf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    AppendDecodedUtf8(&out, text);
    return out;
}

void AppendDecodedUtf8(std::u32string* out, std::string_view text)
{
    // Written through a pointer into room made first: whole texts pass through here.
    const size_t start = out->size();
    out->resize(start + text.size());
    char32_t* write = out->data() + start;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            *write++ = lead;
            ++i;
            continue;
        }
        int count;
        char32_t value;
        // The allowed range of the second byte rules out overlong forms, surrogates and
        // values above U+10FFFF before any later byte is read.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            value = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            value = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            *write++ = kReplacement;
            ++i;
            continue;
        }
        size_t next = i + 1;
        bool valid = true;
        for (int k = 0; k < count; ++k, ++next) {
            if (next >= size) {
                valid = false;
                break;
            }
            const unsigned char c = bytes[next];
            const bool inRange = k == 0 ? (c >= low && c <= high) : IsContinuation(c);
            if (!inRange) {
                valid = false;
                break;
            }
            value = (value << 6) | (c & 0x3F);
        }
        // An ill-formed sequence gives one replacement for the bytes read so far; the byte
        // that broke it starts over.
        *write++ = valid ? value : kReplacement;
        i = next;
    }
    out->resize(write - out->data());
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    AppendEncodedUtf8(&out, text);
    return out;
}

void AppendEncodedUtf8(std::string* out, std::u32string_view text)
{
    // Written through a pointer into room made first: whole texts pass through here.
    const size_t start = out->size();
    out->resize(start + 4 * text.size());
    char* write = out->data() + start;
    for (char32_t c : text) {
        if (c < 0x80) {
            *write++ = static_cast<char>(c);
            continue;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = kReplacement;
        if (c < 0x800) {
            *write++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *write++ = static_cast<char>(0xE0 | (c >> 12));
            *write++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *write++ = static_cast<char>(0xF0 | (c >> 18));
            *write++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *write++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *write++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    out->resize(write - out->data());
}
