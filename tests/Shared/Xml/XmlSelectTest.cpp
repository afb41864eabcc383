// XPath selection with the program's prefixes, and the selection vocabularies.
#include <gtest/gtest.h>

#include "Shared/Base/ErrorTextStore.h"
#include "XmlTestSupport.h"

namespace {

// Covers three things about a selection: results are added behind what the vector holds, the
// program's prefixes work whether or not the document declares them, and attributes can be
// selected as well as elements.
TEST(XmlSelectNodesTest, BindsTheProgramPrefixesAndDeclaresThem)
{
    const std::string kx = kProgramNamespaceUri;
    CXmlNode document = ParseDocument("<kx:website xmlns:kx=\"" + kx +
                                      "\"><kx:content><item n=\"1\"/><item n=\"2\"/>"
                                      "</kx:content><kx:layout/></kx:website>");
    // The vector starts with one entry to show that the selection appends and does not clear it: 1
    // present, 2 items and 1 layout make the 4 expected below.
    XmlNodeVector nodes = {document};
    XmlSelectNodes(document, "//item[@n > 0] | /kx:website/kx:layout", nodes);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(XmlGetAttribute(nodes[1], "n"), "1");
    EXPECT_EQ(XmlGetAttribute(nodes[2], "n"), "2");
    EXPECT_EQ(nodes[3].GetNodeName(), "kx:layout");

    // A root that declares nothing: the prefix is bound anyway and declared afterwards.
    CXmlNode bare = ParseDocument("<root><a/></root>");
    XmlNodeVector none;
    // Nothing matches, yet the unknown prefix is no error here, unlike the prefix "p" in the
    // failure test. As a side effect the document itself changes: its root gains the kx and xsl
    // declarations.
    XmlSelectNodes(bare, "/kx:content", none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(XmlGetAttribute(bare.GetDocumentElement(), "xmlns:kx"), kx);
    EXPECT_EQ(XmlGetAttribute(bare.GetDocumentElement(), "xmlns:xsl"), kXslNamespaceUri);

    XmlNodeVector attributes;
    XmlSelectNodes(document, "//item/@n", attributes);
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(XmlGetNodeValue(attributes[1]), "2");
}

TEST(XmlSelectNodesTest, FailuresThrow)
{
    CXmlNode document = ParseDocument("<r/>");
    // An unclosed predicate, a prefix bound nowhere, a function that does not exist, and an
    // expression that is valid XPath but yields a number where nodes are needed.
    const char* bad[] = {"/r[", "/p:r", "unknownFunction()", "count(/r)"};
    for (const char* expression : bad) {
        XmlNodeVector nodes;
        const auto thrown = Thrown([&] { XmlSelectNodes(document, expression, nodes); });
        ASSERT_TRUE(thrown.has_value()) << expression;
        EXPECT_FALSE(thrown->GetMessage().empty());
        // Selection failures carry a system error code, whereas script failures leave it at 0.
        EXPECT_NE(thrown->GetSystemErrorCode(), 0u) << expression;
        EXPECT_TRUE(nodes.empty());
    }
    XmlNodeVector nodes;
    // The same path would be fine with the document as context; passing its root element is what
    // causes the internal error.
    EXPECT_NE(Thrown([&] { XmlSelectNodes(document.GetDocumentElement(), "/r", nodes); })
                  ->GetMessage()
                  .find("An internal error has occurred."),
              std::string::npos);
}

// The declarations are added only when the document's first child is an element. Here a comment
// comes first, so the root stays bare and the missing attribute reads as an empty string.
TEST(XmlSelectNodesTest, DeclareNamespacesOnlyOnALeadingElement)
{
    CXmlNode commented = ParseDocument("<!--c--><r/>");
    XmlDeclareNamespaces(commented);
    EXPECT_EQ(XmlGetAttribute(commented.GetDocumentElement(), "xmlns:kx"), "");
    CXmlNode empty;
    ASSERT_EQ(XmlCreateDocument(empty), 1);
    // An empty document and a null node have nowhere to put a declaration. Both calls must simply
    // return; an exception would fail the test.
    XmlDeclareNamespaces(empty);
    XmlDeclareNamespaces(CXmlNode());
}

// The raw numbers 5 and -3 show the fallback: they get the same kind of answer as ElementText.
// ThisElement needs no step of its own, so its path is empty.
TEST(XmlSelectVocabularyTest, ValueKindsAndOperators)
{
    EXPECT_EQ(GetContentValueKindXPath(ContentValueKind::HasChild), "node()");
    EXPECT_EQ(GetContentValueKindXPath(ContentValueKind::ThisElement), "");
    EXPECT_EQ(GetContentValueKindXPath(static_cast<ContentValueKind>(5)), "text()");
    EXPECT_EQ(GetContentValueKindLabel(ContentValueKind::ElementText), "Element text");
    EXPECT_EQ(GetContentValueKindLabel(static_cast<ContentValueKind>(-3)), "Element text");
    EXPECT_EQ(GetContentValueKindLabel(ContentValueKind::HasChild), "Has child");
    EXPECT_EQ(GetContentValueKindLabel(ContentValueKind::ThisElement), "This element");

    std::vector<std::string> operators = {"x", "y"};
    // The six operators are appended in a fixed order behind the two entries already there.
    EXPECT_EQ(GetShowWhenOperators(operators), 1);
    EXPECT_EQ(operators, (std::vector<std::string>{"x", "y", "=", "not =", ">", ">=", "<", "<="}));

    std::string xpath = "unchanged";
    EXPECT_EQ(ShowWhenOperatorToXPath("not =", xpath), 1);
    EXPECT_EQ(xpath, "!=");
    EXPECT_EQ(ShowWhenOperatorToXPath(">=", xpath), 1);
    EXPECT_EQ(xpath, ">=");
    // The match is exact: a capital letter or a leading blank is enough to be refused.
    for (const char* bad : {"<>", "Not =", " =", ""}) {
        // Cleared in each round, so that the text left by the previous refusal cannot satisfy the
        // check at the end. The output string is reset for the same reason.
        ClearErrorText();
        xpath = "unchanged";
        EXPECT_EQ(ShowWhenOperatorToXPath(bad, xpath), 0) << bad;
        EXPECT_EQ(xpath, "unchanged");
        EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos);
    }
}

}  // namespace
