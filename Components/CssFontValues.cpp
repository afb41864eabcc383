/*
 * Converts between CSS font strings and the fields of CssFontValues. FromCss reads the strings
 * into a list of families and plain flags, and ToCss writes them back in one fixed form. The round
 * trip normalises: families "Arial;; serif" come back as "Arial; serif", and style "oblique" comes
 * back as "italic".
 */
#include "Components/CssFontValues.h"

#include "Shared/TextTrimPriv.h"
#include "Shared/Utils.h"

namespace {

std::string Join(const std::vector<std::string>& pieces)
{
    std::string joined;
    for (const std::string& piece : pieces) {
        if (!joined.empty()) {
            joined += "; ";
        }
        joined += piece;
    }
    return joined;
}

} // namespace

CssFontValues CssFontValues::FromCss(const std::string& families, const std::string& size,
                                     const std::string& colour, const std::string& weight,
                                     const std::string& style, const std::string& decoration)
{
    CssFontValues values;
    for (const std::string& piece : SplitAtDelimiters(families, ";")) {
        std::string family = TrimWhiteSpace(piece);
        if (!family.empty()) {
            values.families.push_back(std::move(family));
        }
    }
    values.size = size;
    values.colour = colour;
    // Compares the exact text, so a numeric weight such as "700" reads as not bold and is written
    // back as "none".
    values.bold = weight == "bold";
    values.italic = style == "italic" || style == "oblique";
    // Searches for the word instead of comparing, because several decorations can share one text:
    // "underline line-through" sets two flags.
    values.underline = decoration.find("underline") != std::string::npos;
    values.overline = decoration.find("overline") != std::string::npos;
    values.lineThrough = decoration.find("line-through") != std::string::npos;
    return values;
}

void CssFontValues::ToCss(std::string& familiesOut, std::string& sizeOut, std::string& colourOut,
                          std::string& weight, std::string& style,
                          std::string& decoration) const
{
    // The out parameters carry a suffix where a member has the same name and would otherwise be
    // hidden.
    familiesOut = Join(families);
    sizeOut = size;
    colourOut = colour;
    weight = bold ? "bold" : "none";
    style = italic ? "italic" : "none";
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
    // With overline and line-through set this gives "overline; line-through". FromCss finds both
    // words again, whatever separates them.
    decoration = Join(decorations);
}
