/*
 * Translates between six CSS text values and the plain fields a font dialog can edit. FromCss
 * splits the family list and reduces weight, style and decoration to flags; ToCss builds all six
 * texts again, quoting family names where needed. UpdateCss calls ToCss into scratch strings and
 * copies out only those whose field differs from the values read earlier, so the caller must keep
 * the FromCss result untouched for that comparison.
 */
#include "Components/Properties/CssFontValues.h"

#include <algorithm>
#include <cctype>

#include "Shared/Base/TextTrimPriv.h"

namespace {

std::string Join(const std::vector<std::string>& pieces, const char* separator)
{
    std::string joined;
    for (const std::string& piece : pieces) {
        if (!joined.empty()) {
            joined += separator;
        }
        joined += piece;
    }
    return joined;
}

// The family names of a list, separated by "," or ";" outside quotes; quotes removed and
// backslash escapes inside them read.
std::vector<std::string> SplitFamilies(const std::string& text)
{
    // In "Times, New", serif; the comma inside the quotes stays, giving the two names Times, New
    // and serif; the empty piece after the semicolon is dropped.
    std::vector<std::string> families;
    std::string piece;
    char quote = 0;
    const auto finish = [&] {
        std::string family = TrimWhiteSpace(piece);
        if (!family.empty()) {
            families.push_back(std::move(family));
        }
        piece.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            // The character after a backslash is taken as it is, so an escaped quote does not
            // close the string; a backslash that ends the text is kept.
            if (c == '\\' && i + 1 < text.size()) {
                piece += text[++i];
            } else if (c == quote) {
                quote = 0;
            } else {
                piece += c;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',' || c == ';') {
            finish();
        } else {
            piece += c;
        }
    }
    // The last name has no separator after it, so it is finished here, as is one whose quote was
    // never closed.
    finish();
    return families;
}

// Takes an unsigned char because isalpha is undefined for negative values other than EOF; bytes
// from 0x80 up belong to multi-byte UTF-8 characters.
bool IsIdentifierStart(unsigned char c)
{
    return std::isalpha(c) != 0 || c == '_' || c >= 0x80;
}

// A CSS identifier: a letter, "_" or a non-ASCII character first (or "-" before one), then
// those, digits and "-".
bool IsIdentifier(const std::string& word)
{
    size_t i = 0;
    if (i < word.size() && word[i] == '-') {
        ++i;
    }
    // Rejects an empty word, a lone "-" and a second "-" after the first.
    if (i >= word.size() || !IsIdentifierStart(static_cast<unsigned char>(word[i]))) {
        return false;
    }
    return std::all_of(word.begin() + static_cast<long>(i), word.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return IsIdentifierStart(u) || std::isdigit(u) != 0 || c == '-';
    });
}

// A family name as a CSS family list writes it: as it is when it is identifiers separated by
// single blanks, else a double-quoted string.
std::string FamilyToCss(const std::string& family)
{
    bool plain = !family.empty();
    size_t start = 0;
    // Checks word by word: "Times New Roman" passes, while "Font 3" fails at "3" and a doubled,
    // leading or trailing blank fails on an empty word. The loop still runs with start equal to
    // the size, so that a trailing blank is seen.
    while (plain && start <= family.size()) {
        const size_t blank = std::min(family.find(' ', start), family.size());
        plain = IsIdentifier(family.substr(start, blank - start));
        start = blank + 1;
    }
    if (plain) {
        return family;
    }
    std::string quoted = "\"";
    for (const char c : family) {
        // Escapes the two characters that SplitFamilies reads specially inside double quotes, so
        // that it can undo the quoting.
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first, since std::equal reads b by the length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool EqualIgnoringCase(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const std::string& x, const std::string& y) {
                          return EqualIgnoringCase(x, y);
                      });
}

} // namespace

CssFontValues CssFontValues::FromCss(const std::string& families, const std::string& size,
                                     const std::string& colour, const std::string& weight,
                                     const std::string& style, const std::string& decoration)
{
    CssFontValues values;
    values.families = SplitFamilies(families);
    values.size = size;
    values.colour = colour;
    values.bold = weight == "bold";
    values.italic = style == "italic" || style == "oblique";
    values.underline = decoration.find("underline") != std::string::npos;
    values.overline = decoration.find("overline") != std::string::npos;
    values.lineThrough = decoration.find("line-through") != std::string::npos;
    return values;
}

void CssFontValues::ToCss(std::string& familiesOut, std::string& sizeOut, std::string& colourOut,
                          std::string& weight, std::string& style,
                          std::string& decoration) const
{
    std::vector<std::string> names;
    for (const std::string& family : families) {
        names.push_back(FamilyToCss(family));
    }
    familiesOut = Join(names, ", ");
    sizeOut = size;
    colourOut = colour;
    weight = bold ? "bold" : "normal";
    style = italic ? "italic" : "normal";
    std::vector<std::string> decorations;
    if (overline) {
        decorations.emplace_back("overline");
    }
    if (underline) {
        decorations.emplace_back("underline");
    }
    if (lineThrough) {
        decorations.emplace_back("line-through");
    }
    decoration = Join(decorations, " ");
}

void CssFontValues::UpdateCss(const CssFontValues& read, std::string& familiesOut,
                              std::string& sizeOut, std::string& colourOut, std::string& weight,
                              std::string& style, std::string& decoration) const
{
    // A stored weight "700" reads as not bold; if the flag stays clear, it matches and "700" is
    // kept, while setting it writes "bold".
    std::string written[6];
    ToCss(written[0], written[1], written[2], written[3], written[4], written[5]);
    if (!EqualIgnoringCase(families, read.families)) {
        familiesOut = written[0];
    }
    if (!EqualIgnoringCase(size, read.size)) {
        sizeOut = written[1];
    }
    if (!EqualIgnoringCase(colour, read.colour)) {
        colourOut = written[2];
    }
    if (bold != read.bold) {
        weight = written[3];
    }
    if (italic != read.italic) {
        style = written[4];
    }
    // The three flags share one text, so a change to one rewrites the whole decoration, and words
    // without a flag are not carried over.
    if (underline != read.underline || overline != read.overline ||
        lineThrough != read.lineThrough) {
        decoration = written[5];
    }
}
