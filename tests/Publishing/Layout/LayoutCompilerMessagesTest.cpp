// Build messages, recorded expressions and origin ids of the layout compiler.
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "Publishing/Common/BuildMessages.h"
#include "Publishing/Layout/LayoutExpressions.h"
#include "Shared/Base/VeskException.h"

TEST(LayoutCompilerMessagesTest, MessagesReachTheCallbackAndErrorsAreCounted)
{
    // callback and quiet describe the setup; lines is the number of messages that must arrive, and
    // errors is the resulting count.
    struct Case {
        const char* name;
        bool callback;
        bool quiet;
        int kind;
        size_t lines;
        int errors;
    };
    // Quiet mode and a missing callback only suppress delivery. An error is counted in both cases,
    // so a muted build can still be recognized as failed.
    const Case cases[] = {
        {"error", true, false, kGenerationError, 1, 1},
        {"warning", true, false, kGenerationWarning, 1, 0},
        {"quiet error still counted", true, true, kGenerationError, 0, 1},
        {"quiet warning changes nothing", true, true, kGenerationWarning, 0, 0},
        {"error without callback counted", false, false, kGenerationError, 0, 1},
    };
    for (const Case& c : cases) {
        LayoutFixture fixture;
        if (!c.callback)
            fixture.context.messageCallback = nullptr;
        fixture.context.quiet = c.quiet;
        // The {ELEMENT_ID4} marker has to reach the callback unresolved.
        ReportBuildMessage(&fixture.context, c.kind, "text {ELEMENT_ID4}");
        EXPECT_EQ(fixture.messages.size(), c.lines) << c.name;
        EXPECT_EQ(fixture.context.errorCount, c.errors) << c.name;
        // Rows that deliver nothing have no first message to read.
        if (!fixture.messages.empty()) {
            EXPECT_EQ(fixture.messages[0], std::to_string(c.kind) + ": text {ELEMENT_ID4}") << c.name;
        }
    }
}

TEST(LayoutCompilerMessagesTest, RecordExpressionKeepsIdsOfItsElement)
{
    GenerationContext context;
    // kxid is stored as the number 7, while kxsupid stays the text "12".
    RecordExpression("a/b", ParseLayoutElement("<p kxid=\"7\" kxsupid=\"12\"/>"), "show-when", &context);
    // An empty expression leaves no record, which is why id 8 is missing below. An element without
    // ids, as in the next call, is still recorded with 0 and an empty origin.
    RecordExpression("", ParseLayoutElement("<p kxid=\"8\"/>"), "class", &context);
    RecordExpression("c", ParseLayoutElement("<p/>"), "step", &context);
    EXPECT_EQ(context.expressionChecks, (std::vector<ExpressionRecord>{
                                            {"a/b", 7, "show-when", "12"}, {"c", 0, "step", ""}}));
    EXPECT_THROW(RecordExpression("x", CXmlNode(), "class", &context), CVeskException);
}

TEST(LayoutCompilerMessagesTest, OriginIdsArePassedDownTheSubtree)
{
    struct Case {
        const char* name;
        const char* tree;
        const char* expected;
    };
    // The root's value overwrites what descendants carry: b changes from "3" to "12", and i
    // receives the attribute anew. Presence decides, not content, so an empty value is passed down
    // too, while a root without the attribute changes nothing.
    const Case cases[] = {
        {"copied to every element",
         "<p kxsupid=\"12\"><b kxsupid=\"3\">t<i/></b><!--c--></p>",
         "<p kxsupid=\"12\"><b kxsupid=\"12\">t<i kxsupid=\"12\"/></b><!--c--></p>"},
        {"root without the attribute leaves its subtree alone",
         "<p><b kxsupid=\"3\"><i/></b></p>", "<p><b kxsupid=\"3\"><i/></b></p>"},
        {"empty value copied", "<p kxsupid=\"\"><b/></p>", "<p kxsupid=\"\"><b kxsupid=\"\"/></p>"},
    };
    for (const Case& c : cases) {
        const CXmlNode tree = ParseLayoutElement(c.tree);
        PropagateOriginId(tree);
        EXPECT_EQ(tree.GetXml(), c.expected) << c.name;
    }
    PropagateOriginId(CXmlNode());  // nothing to do
}

TEST(LayoutCompilerMessagesTest, FailedExpressionNamesItsElementAndOrigin)
{
    struct Case {
        const char* name;
        ExpressionRecord record;
        std::vector<std::string> messages;
    };
    // The element's own id is named first, and a given origin adds a second message. With id 0 the
    // origin takes its place, read as a leading number: " +12x" gives 12, and "x1" gives 0.
    const Case cases[] = {
        {"own id and origin",
         {"a[", 7, "show-when", "12"},
         {"0: Invalid XSL expression (a[) in layout element {ELEMENT_ID7} in attribute: show-when",
          "0: Error might be also caused by this layout element: {ELEMENT_ID12}"}},
        {"own id only",
         {"a[", 7, "class", ""},
         {"0: Invalid XSL expression (a[) in layout element {ELEMENT_ID7} in attribute: class"}},
        {"origin only, read as a number",
         {"b(", 0, "first", " +12x"},
         {"0: Invalid XSL expression (b() in layout element {ELEMENT_ID12} in attribute: first"}},
        {"neither",
         {"b(", 0, "last", "x1"},
         {"0: Invalid XSL expression (b() in layout element {ELEMENT_ID0} in attribute: last"}},
    };
    for (const Case& c : cases) {
        LayoutFixture fixture;
        ReportExpressionFailure(&fixture.context, c.record);
        EXPECT_EQ(fixture.messages, c.messages) << c.name;
        // Each message counts as an error, so one bad expression with both ids adds 2.
        EXPECT_EQ(fixture.context.errorCount, static_cast<int>(c.messages.size())) << c.name;
    }
}

TEST(LayoutCompilerMessagesTest, ThreeBadExpressionsAreAllReported)
{
    LayoutFixture fixture;
    // Four expressions are recorded: a[ from the title, b( from the text, c] from show-when, and
    // the valid concat call inside the last text.
    fixture.Compile("", "<p kxid=\"1\" title=\"=a[\">=b(</p><div kxid=\"2\" kxsupid=\"9\" "
                        "show-when=\"c]\"/><p kxid=\"3\">fine {{concat('a','b')}}</p>");
    ASSERT_FALSE(fixture.stylesheet.IsNull());
    EXPECT_EQ(fixture.context.expressionChecks.size(), 4u);
    // Compiling only records expressions, so bad ones stay silent until the validation below.
    EXPECT_TRUE(fixture.messages.empty());
    // The result is true although expressions failed, so callers have to look at errorCount for
    // them. Checking goes on after a failure, in recorded order.
    EXPECT_TRUE(ValidateRecordedExpressions(XmlFindDescendant(fixture.site, "kx:layout"),
                                            &fixture.context, nullptr));
    EXPECT_EQ(fixture.messages,
              (std::vector<std::string>{
                  "0: Invalid XSL expression (a[) in layout element {ELEMENT_ID1} in attribute: title",
                  "0: Invalid XSL expression (b() in layout element {ELEMENT_ID1} in attribute: kxtext",
                  "0: Invalid XSL expression (c]) in layout element {ELEMENT_ID2} in attribute: "
                  "show-when",
                  "0: Error might be also caused by this layout element: {ELEMENT_ID9}"}));
    // Three bad expressions give four errors, because the div also has an origin id and reports a
    // second line.
    EXPECT_EQ(fixture.context.errorCount, 4);
}
