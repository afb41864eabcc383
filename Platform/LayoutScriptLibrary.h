// The script blocks every compiled layout stylesheet carries: the program folder's script
// library followed by getLanguage() for the build's language, and the block that keeps the
// source document for getCurrentDoc(). The layout compiler writes them; the script bridge
// recognises them and answers their functions without a script engine.
#pragma once

#include <string_view>

inline constexpr const char* kLayoutScriptFileName = "layoutscript.js";

// getLanguage() as it follows the library in its block: the start, the language as the text of
// a script string literal, then the end.
inline constexpr const char* kLanguageFunctionStart = "function getLanguage()\n{\n\treturn \"";
inline constexpr const char* kLanguageFunctionEnd = "\";\n}\n";

// Keeps the source document for getCurrentDoc; the stylesheet calls it once at the start.
inline constexpr const char* kInitContentCode =
    "var content__;\n\nfunction initContent__ (current)\n{\n\tcontent__ = current.nextNode "
    "();\nreturn '';\n}function getCurrentDoc() {return content__;}";

// The text of the script library this program was built with (resources/data/layoutscript.js):
// the bridge answers the library's functions natively only for a block that holds exactly it.
std::string_view LayoutScriptLibraryText();
