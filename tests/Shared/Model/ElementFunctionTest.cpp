/*
 * Checks that ExpandElementFunction rewrites the first kx:element(...) call in an XPath text as a
 * search by id and leaves the rest of the text alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Model/ElementFunction.h"

TEST(ElementFunction, ExpandsTheFirstElementReference)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // The argument is copied unchanged, blanks and quote style included, so ( 'x' ) gives [@id=
    // 'x' ]. Without both brackets there is no call to replace, and the text comes back as it was.
    const std::vector<Case> cases{
        {"plain reference", "kx:element('home')", "//*[@id='home']"},
        {"path after the call", "kx:element('home')/title", "//*[@id='home']/title"},
        {"text before the call", "count(kx:element(\"a\")/b)", "count(//*[@id=\"a\"]/b)"},
        {"name ignores case, blank before the bracket dropped", "KX:Element ( 'x' )",
         "//*[@id= 'x' ]"},
        {"only the first call", "kx:element('a')|kx:element('b')",
         "//*[@id='a']|kx:element('b')"},
        {"argument kept as written", "kx:element(@ref)", "//*[@id=@ref]"},
        {"no reference", "/kx:content/news", "/kx:content/news"},
        {"no opening bracket", "kx:element", "kx:element"},
        {"no closing bracket", "kx:element('home'", "kx:element('home'"},
        {"empty text", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandElementFunction(c.text), c.expected) << c.name;
}
