// Expansion of the program's element-reference function kx:element(...) in XPath texts, so
// that layout expressions can be evaluated against a copy of content outside a stylesheet.
#pragma once

#include <string>
#include <string_view>

// The text with its first kx:element(x) call (name matched ignoring case) replaced by
// //*[@id=x]; a text without a complete call comes back unchanged. Only the first call is
// expanded: kx:element('home')/title gives //*[@id='home']/title.
std::string ExpandElementFunction(std::string_view text);
