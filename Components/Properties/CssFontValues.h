// The CSS font values of a layout element as the font dialog edits them, and the mapping
// between the two. Qt-free: the mapping is tested without a dialog.
#pragma once

#include <string>
#include <vector>

struct CssFontValues {
    std::vector<std::string> families; // first family first
    std::string size;
    std::string colour;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool overline = false;
    bool lineThrough = false;

    // Families split at "," or ";" outside quotes, trimmed, their quotes removed, empty ones
    // dropped (so both a CSS family list and the older "; " list read); bold only for exactly
    // "bold", italic only for exactly "italic" or "oblique"; each decoration when its word
    // occurs anywhere in the decoration text. Size and colour are taken as they are.
    static CssFontValues FromCss(const std::string& families, const std::string& size,
                                 const std::string& colour, const std::string& weight,
                                 const std::string& style, const std::string& decoration);

    // Valid CSS: families as a family list joined with ", " (a name that is not a run of CSS
    // identifiers in double quotes); weight "bold" or "normal"; style "italic" or "normal";
    // decorations in the order overline, underline, line-through joined with blanks, empty
    // when none.
    void ToCss(std::string& families, std::string& size, std::string& colour,
               std::string& weight, std::string& style, std::string& decoration) const;

    // Writes back only what differs from `read` (the values as they were read from the texts
    // passed in): a value left as it was keeps its text as stored, whatever its form; a
    // changed one is written as ToCss writes it. Families, size and colour compare without
    // regard to case, as CSS reads them.
    void UpdateCss(const CssFontValues& read, std::string& families, std::string& size,
                   std::string& colour, std::string& weight, std::string& style,
                   std::string& decoration) const;
};
