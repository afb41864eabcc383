// Replacer rules: the case-insensitive replace, the stored form, and how a build resolves
// rules that name a content element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"

namespace {

// Exercises replacer rules in three stages: the plain text replacement, loading and saving in a
// project document, and resolution against content elements. The documents hold one title element
// with nested markup, and the rules are flattened into one string, so that kind, texts, id and
// order are compared at once. Warnings reach the test through a callback that appends to a vector
// passed as its user pointer.
std::string Website(const std::string& parts)
{
    return WebsiteText("<title id=\"title\">Kestrune<b>!</b></title>", parts);
}

std::string Rules(const ReplaceRules& rules)
{
    std::string text;
    for (const ReplaceRule& rule : rules)
        text += "[" + std::string(rule.fixed ? "fixed" : "object") + " '" + rule.matchText + "' '" +
                rule.newText + "' '" + rule.objectId + "']";
    return text;
}

// The user pointer must be a vector of strings that outlives the call. The severity goes in front
// of the text, so one comparison covers both.
void CollectMessage(int severity, const std::string& text, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(severity) + " " + text);
}

}  // namespace

TEST(ReplaceRuleTest, ReplaceNoCaseFoldsOnlyAsciiLetters)
{
    struct Case {
        const char* name;
        std::string text;
        const char* find;
        const char* replacement;
        int count;
        std::string result;
    };
    // The search goes on behind the inserted text. With "aa" and "a" replaced by "xAx", searching
    // the replacement again would find its "A" without end. The accented row holds C3 89 and C3
    // A9; only the second equals the text to find, so the count is 1.
    const Case cases[] = {
        {"every case", "Hello HELLO hello", "hello", "bye", 3, "bye bye bye"},
        {"no overlaps", "aaaa", "aa", "a", 2, "aa"},
        {"replacement not searched again", "aa", "a", "xAx", 2, "xAxxAx"},
        {"longer replacement", "<td>x</TD>", "</td>", "</td>\n", 1, "<td>x</td>\n"},
        {"empty find", "abc", "", "x", 0, "abc"},
        {"null find", "abc", nullptr, "x", 0, "abc"},
        {"null replacement deletes", "a-b-c", "-", nullptr, 2, "abc"},
        {"no match", "abc", "d", "x", 0, "abc"},
        {"match at the end", "abC", "c", "", 1, "ab"},
        {"accented letters compare exactly", "\xC3\x89t\xC3\xA9", "\xC3\xA9", "e", 1, "\xC3\x89te"},
        {"find longer than text", "ab", "abc", "x", 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        EXPECT_EQ(ReplaceNoCase(text, c.find, c.replacement), c.count);
        EXPECT_EQ(text, c.result);
    }
}

TEST(ReplaceRuleTest, RulesReadEveryElementAndWriteFourAttributes)
{
    const CXmlNode document = ParseDocument(Website(
        "<kx:replacer><kx:replace type=\"fixed\" match-text=\"%year%\" new-text=\"2024\" element-name=\"\"/>"
        "<!-- note -->"
        "<kx:other type=\"FIXED\" match-text=\"a\"/>"
        "<kx:replace match-text=\"b\" new-text=\"c\" element-name=\"title\"/></kx:replacer>"));
    // The list starts with a default rule, so the comparison below also shows that loading
    // replaces the old contents and does not append.
    ReplaceRules rules = {ReplaceRule()};
    LoadReplaceRules(document, rules);
    // The element's name does not matter, but the type does: "FIXED" in capitals and a missing
    // type both give an object rule.
    EXPECT_EQ(Rules(rules), "[fixed '%year%' '2024' ''][object 'a' '' ''][object 'b' 'c' 'title']");

    const CXmlNode copy = ParseDocument(Website(""));
    SaveReplaceRules(rules, copy);
    const CXmlNode replacer = XmlFindDescendant(copy, "kx:replacer");
    ASSERT_FALSE(replacer.IsNull());
    std::vector<std::string> names;
    for (const CXmlNode& child : replacer.GetChildNodes().GetNodes()) {
        EXPECT_EQ(child.GetNodeName(), "kx:replace");
        std::vector<std::string> attributes;
        XmlGetAttributeNames(child, attributes);
        std::string joined;
        for (const std::string& name : attributes)
            if (!IsXmlnsAttributeName(name))
                joined += name + " ";
        names.push_back(joined);
    }
    EXPECT_EQ(names, std::vector<std::string>(3, "type match-text new-text element-name "));
    ReplaceRules again;
    LoadReplaceRules(copy, again);
    EXPECT_EQ(again, rules);

    SaveReplaceRules({}, copy);
    EXPECT_EQ(Summary(XmlFindDescendant(copy, "kx:replacer")), "");
    EXPECT_TRUE(Thrown([&] { LoadReplaceRules(CXmlNode(), rules); }).has_value());

    // A project without rules gains an empty part.
    const CXmlNode none = ParseDocument(Website(""));
    LoadReplaceRules(none, rules);
    EXPECT_TRUE(rules.empty());
    EXPECT_FALSE(XmlFindDescendant(none, "kx:replacer").IsNull());
}

TEST(ReplaceRuleTest, ObjectRulesTakeTheTextOfTheirContentElement)
{
    const CXmlNode document = ParseDocument(Website(""));
    // The fixed rule keeps "A" although its id exists. The title yields "Kestrune" without the "!"
    // of its nested element, and the content element, having no text of its own, yields an empty
    // string. The rule with the unknown id is dropped with a warning that does not count as an
    // error.
    ReplaceRules rules = {
        {"%a%", "A", true, "title"},
        {"%name%", "stored", false, "title"},
        {"%missing%", "stored", false, "nothing"},
        {"%site%", "", false, "content"},
    };
    std::vector<std::string> messages;
    GenerationContext context;
    context.messageCallback = CollectMessage;
    context.callbackUser = &messages;
    ResolveObjectReplaceRules(document, rules, &context);
    EXPECT_EQ(Rules(rules),
              "[fixed '%a%' 'A' 'title'][object '%name%' 'Kestrune' 'title'][object '%site%' '' 'content']");
    EXPECT_EQ(messages, std::vector<std::string>{"2 The replacer rule for content element \"nothing\" is not "
                                                 "applied: there is no content element with that id."});
    EXPECT_EQ(context.errorCount, 0);
}
