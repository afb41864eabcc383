// The layout object templates: the kinds of layout element that the user can place on a page,
// read from the data file layoutobjects.xml in the program folder.
//
// Each entry names the element it creates, gives the markup inserted for a new object, says
// whether the element may hold other layout elements, carries what the layout page shows of it
// (name, icon, palette category, the attribute that labels it in the element tree) and, for
// elements that an element plug-in renders, the plug-in's library.
//
// Ownership and threads: the list is loaded once and not changed afterwards. A build receives
// its own copy among its inputs, so the build worker never reaches into the user interface for
// it; the functions keep no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CXmlNode;

struct LayoutObjectTemplate {
    std::string displayName;        // "Unnamed" when the file gives none
    std::string elementName;        // qualified tag name of the layout element ("kx:text", "a")
    std::string markup;             // XML text of the entry's child nodes: the new object
    bool container = false;         // "container" is exactly "yes"
    std::string icon;               // "graphics/html.ico" when the file gives none
    std::string elementDispAttrib;  // attribute whose value labels the element in the tree
    std::string category;           // palette group; "Basic" when the file gives none
    std::string plugIn;             // element plug-in library; empty: no plug-in
};

using LayoutObjectTemplateList = std::vector<LayoutObjectTemplate>;

inline constexpr const char* kLayoutObjectTemplatesFileName = "layoutobjects.xml";
inline constexpr const char* kDefaultTemplateDisplayName = "Unnamed";
inline constexpr const char* kDefaultTemplateIcon = "graphics/html.ico";
inline constexpr const char* kDefaultTemplateCategory = "Basic";

// Empties the list and fills it, in file order, from layoutobjects.xml in the program folder.
// False, with the list empty, when the file cannot be read or parsed or holds no element named
// "objects". An entry without element-name throws the internal error; the list then holds the
// entries read before it.
[[nodiscard]] bool LoadLayoutObjectTemplates(LayoutObjectTemplateList& list);

// Fills one entry from an element of the file. A null node or one that is not an element is
// an argument failure; an empty element-name the internal error.
void ReadLayoutObjectTemplate(const CXmlNode& node, LayoutObjectTemplate& entry);

// The index of the first entry whose element-name equals the name (byte-wise, case-sensitive);
// -1 when there is none.
int FindLayoutObjectTemplate(const LayoutObjectTemplateList& list, std::string_view elementName);
