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

    // Families split at ";", trimmed, empty ones dropped; bold only for exactly "bold",
    // italic only for exactly "italic" or "oblique"; each decoration when its word occurs
    // anywhere in the decoration text. Size and colour are taken as they are.
    static CssFontValues FromCss(const std::string& families, const std::string& size,
                                 const std::string& colour, const std::string& weight,
                                 const std::string& style, const std::string& decoration);

    // Families joined with "; "; weight "bold" or "none"; style "italic" or "none";
    // decorations in the order overline, underline, line-through joined with "; ", empty
    // when none.
    void ToCss(std::string& families, std::string& size, std::string& colour,
               std::string& weight, std::string& style, std::string& decoration) const;
};
