// Documents, parsing and parse errors of the XML layer, on real texts and files.
#include <gtest/gtest.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Xml/XmlParseException.h"
#include "Support/TestFiles.h"
#include "XmlTestSupport.h"

namespace {

struct FragmentCase {
    const char* name;
    bool withDeclarations;
    const char* snippet;
    const char* summary;
};

const FragmentCase kFragmentCases[] = {
    {"empty snippet", false, "", ""},
    {"text around an element", false, "a<b/>c", "'a' <b> 'c'"},
    {"blank between elements dropped", false, "<x/> <y/>", "<x> <y>"},
    {"blanks around and inside dropped", false, "  <x>\n\t<y/>\n</x>  ", "<x>(<y>)"},
    {"mixed content blank dropped", false, "<p><b>x</b> <i>y</i></p>", "<p>(<b>('x') <i>('y'))"},
    {"xml:space preserve keeps blanks", false, "<x xml:space=\"preserve\"> <y/> </x>",
     "<x>(' ' <y> ' ')"},
    {"xml:space default resets", false,
     "<x xml:space=\"preserve\"><z xml:space=\"default\"> </z> </x>", "<x>(<z> ' ')"},
    {"blank CDATA kept", false, "<x><![CDATA[ ]]></x>", "<x>([ ])"},
    {"comment and processing instruction", false, "<!--c--><?go now?>", "#comment ?go"},
    {"character references", false, "a&amp;b&#160;", "'a&b\xC2\xA0'"},
    {"declared prefix", true, "<kx:page><xsl:if/></kx:page>", "<kx:page>(<xsl:if>)"},
};

TEST(XmlParseFragmentTest, GivesTheNodesOfTheSnippet)
{
    for (const FragmentCase& c : kFragmentCases) {
        SCOPED_TRACE(c.name);
        const std::string declarations = c.withDeclarations ? kProgramNamespaceDeclarations : "";
        CXmlNode fragment = XmlParseFragment(declarations, c.snippet);
        ASSERT_FALSE(fragment.IsNull());
        EXPECT_EQ(fragment.GetNodeType(), kXmlNodeDocumentFragment);
        EXPECT_EQ(Summary(fragment), c.summary);
    }
}

TEST(XmlParseFragmentTest, DeclaredPrefixBindsTheNamespace)
{
    CXmlNode fragment = XmlParseFragment(kProgramNamespaceDeclarations, "<kx:page/>");
    EXPECT_EQ(fragment.GetFirstChild().GetNamespaceURI(), kProgramNamespaceUri);
}

struct ParseFailureCase {
    const char* name;
    const char* snippet;
};

TEST(XmlParseFragmentTest, SnippetThatDoesNotParseThrowsTheParserReason)
{
    const ParseFailureCase cases[] = {
        {"unclosed element", "<x>"},
        {"mismatched tags", "<a></b>"},
        {"undeclared prefix", "<p:x/>"},
        {"undefined entity", "a&nbsp;b"},
    };
    for (const ParseFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto thrown = Thrown([&] { XmlParseFragment("", c.snippet); });
        ASSERT_TRUE(thrown.has_value());
        EXPECT_TRUE(StartsWith(thrown->GetMessage(), "Error parsing XML source\n\nError processing "
                                                     "XML file\n\nXML Error at line 1, column "))
            << thrown->GetMessage();
        EXPECT_NE(thrown->GetMessage().find("\nError (0x"), std::string::npos);
        EXPECT_EQ(thrown->GetSystemErrorCode(), 0u);
        EXPECT_EQ(thrown->GetKind(), 0);
    }
}

TEST(XmlParseFragmentTest, ColumnOfAFaultIsCountedInTheSnippet)
{
    // The parser stops after "</b>": column 8 of the snippet, whatever it is parsed in.
    const auto thrown = Thrown([] { XmlParseFragment("", "<a></b>"); });
    ASSERT_TRUE(thrown.has_value());
    EXPECT_NE(thrown->GetMessage().find("XML Error at line 1, column 8\n"), std::string::npos)
        << thrown->GetMessage();
}

struct ElementCase {
    const char* name;
    const char* snippet;
    int kind;  // -1: parses
};

TEST(XmlParseElementTest, NeedsExactlyOneTopLevelElement)
{
    const ElementCase cases[] = {
        {"one element with blanks", "  <x a=\"1\"/>  ", -1},
        {"two siblings", "<x/><y/>", kVeskExceptionKindNotOneElement},
        {"element and comment", "<x/><!--c-->", kVeskExceptionKindNotOneElement},
        {"element and text", "<x/>text", kVeskExceptionKindNotOneElement},
        {"empty text", "", kVeskExceptionKindNotOneElement},
        {"lone word", "word", 0},
        {"lone comment", "<!--c-->", 0},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlNode element;
        const auto thrown = Thrown([&] { element = XmlParseElement("", c.snippet); });
        if (c.kind < 0) {
            ASSERT_FALSE(thrown.has_value()) << thrown->GetMessage();
            EXPECT_EQ(element.GetNodeName(), "x");
            EXPECT_EQ(XmlGetAttribute(element, "a"), "1");
            EXPECT_EQ(element.GetParentNode().GetNodeType(), kXmlNodeDocumentFragment);
            continue;
        }
        ASSERT_TRUE(thrown.has_value());
        EXPECT_EQ(thrown->GetKind(), c.kind);
        EXPECT_NE(thrown->GetMessage().find(" : An internal error has occurred."),
                  std::string::npos);
    }
}

TEST(XmlParseErrorTest, FileWithSyntaxErrorGivesPathLineAndColumn)
{
    ScopedTempDir dir;
    const std::string path = dir / "broken.xml";
    WriteFileBytes(path, "<site>\n  <page>\n    <title>x</titel>\n  </page>\n</site>\n");
    CXmlNode document;
    EXPECT_EQ(XmlLoadDocument(path, document), 0);
    ASSERT_FALSE(document.IsNull());
    const auto thrown = Thrown([&] { XmlThrowParseError(document, "Error loading"); });
    ASSERT_TRUE(thrown.has_value());
    const XmlParseErrorInfo error = document.GetParseError();
    EXPECT_EQ(thrown->GetMessage(),
              FormatString("Error loading\n\nError processing \"%s\"\n\nXML Error at line 3, "
                           "column %d\nError (0x%x): %s",
                           path.c_str(), error.linepos, error.errorCode, error.reason.c_str()));
    EXPECT_GT(error.linepos, 0);
    EXPECT_NE(error.reason.find("titel"), std::string::npos);
    EXPECT_EQ(thrown->GetSystemErrorCode(), 0u);
}

// A snippet that does not parse is placed in its own lines and columns, and the message never
// names the element the program parses it in.
TEST(XmlParseErrorTest, SnippetErrorsArePlacedInTheSnippet)
{
    struct Case {
        const char* name;
        const char* snippet;
        int line;
        int column;
        const char* reason;
    };
    const Case cases[] = {
        {"an error on the first line", "<p id=a/>", 1, 7, "AttValue: \" or ' expected"},
        {"an element left open", "<p>\r\n  text", 2, 7, "Element p of line 1 is not closed"},
        {"an end tag without its start", "<p/>\n</b>", 2, 5, "End tag b has no start tag"},
        {"a mismatch inside the snippet", "<a>\n  <b>x</c>\n</a>", 2, 11,
         "Opening and ending tag mismatch: b line 2 and c"},
        {"an unfinished CDATA section", "<a><![CDATA[x</a>", 1, 18, "CData section not finished"},
        {"columns count characters", "<a>\n<b>h\xC3\xA9llo</c>", 2, 13,
         "Opening and ending tag mismatch: b line 2 and c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            XmlParseFragment(kProgramNamespaceDeclarations, c.snippet);
            ADD_FAILURE() << "parsed";
        } catch (const CXmlParseException& e) {
            EXPECT_EQ(e.GetLine(), c.line);
            EXPECT_EQ(e.GetColumn(), c.column);
            const std::string place = FormatString("XML Error at line %d, column %d\n", c.line, c.column);
            EXPECT_NE(e.GetMessage().find(place), std::string::npos) << e.GetMessage();
            const std::string& message = e.GetMessage();
            EXPECT_EQ(message.substr(message.find("): ") + 3), c.reason) << message;
            EXPECT_EQ(e.GetMessage().find("dummy"), std::string::npos) << e.GetMessage();
        }
    }
}

TEST(XmlParseErrorTest, MissingFileAndCleanDocument)
{
    ScopedTempDir dir;
    const std::string path = dir / "missing.xml";
    CXmlNode document;
    EXPECT_EQ(XmlLoadDocument(path, document), 0);
    const auto missing = Thrown([&] { XmlThrowParseError(document, "T"); });
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(StartsWith(missing->GetMessage(), "T\n\nError processing \"" + path +
                                                      "\"\n\nError (0x"))
        << missing->GetMessage();

    CXmlNode clean = ParseDocument("<a/>");
    const auto title = Thrown([&] { XmlThrowParseError(clean, "Only the title"); });
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(title->GetMessage(), "Only the title");
    EXPECT_NE(Thrown([] { XmlThrowParseError(CXmlNode(), "T"); })->GetMessage().find(
                  "Invalid arguments passed"),
              std::string::npos);
}

TEST(XmlParseTest, ExternalEntityOfALocalFileIsNotRead)
{
    ScopedTempDir dir;
    const std::string secret = dir / "secret.txt";
    WriteFileBytes(secret, "SECRET-TEXT");
    const std::string text = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret +
                             "\"><!ENTITY nbsp \"&#160;\">]><r>a&e;b&nbsp;</r>";
    CXmlNode document;
    ASSERT_EQ(XmlCreateDocument(document), 1);
    document.SetValidateOnParse(false);
    const bool loaded = document.LoadXml(text);
    EXPECT_EQ(document.GetXml().find("SECRET"), std::string::npos);
    if (loaded) {
        EXPECT_EQ(document.GetDocumentElement().GetText(), "ab\xC2\xA0");
    }

    // The same through a file whose DTD names another local file.
    const std::string file = dir / "doc.xml";
    WriteFileBytes(dir / "ext.dtd", "<!ENTITY e \"SECRET-DTD\">");
    WriteFileBytes(file, "<!DOCTYPE r SYSTEM \"ext.dtd\"><r>x</r>");
    CXmlNode fromFile;
    ASSERT_EQ(XmlCreateDocument(fromFile), 1);
    fromFile.SetValidateOnParse(false);
    fromFile.Load(file);
    EXPECT_EQ(fromFile.GetXml().find("SECRET"), std::string::npos);
}

TEST(XmlParseTest, InternalSubsetWorksWithoutValidation)
{
    const std::string text = std::string(kTransformPrefix) + "<kx:website xmlns:kx=\"" +
                             kProgramNamespaceUri + "\">a&nbsp;b</kx:website>";
    CXmlNode document;
    ASSERT_EQ(XmlCreateDocument(document), 1);
    EXPECT_TRUE(document.GetValidateOnParse());
    // Validated against a DTD that declares no element, the text is refused ...
    EXPECT_FALSE(document.LoadXml(text));
    EXPECT_NE(document.GetParseError().errorCode, 0u);
    // ... and loads with validation off.
    document.SetValidateOnParse(false);
    ASSERT_TRUE(document.LoadXml(text));
    EXPECT_EQ(document.GetDocumentElement().GetText(), "a\xC2\xA0"
                                                       "b");
    EXPECT_EQ(document.GetParseError().errorCode, 0u);
}

TEST(XmlParseTest, ParseFileFragmentReportsByResultOnly)
{
    ScopedTempDir dir;
    WriteFileBytes(dir / "ok.xml", "<kx:a/> <kx:b/>");
    WriteFileBytes(dir / "bad.xml", "<kx:a>");
    CXmlNode fragment;
    EXPECT_EQ(XmlParseFileFragment(kProgramNamespaceDeclarations, dir / "ok.xml", fragment), 1);
    EXPECT_EQ(Summary(fragment), "<kx:a> <kx:b>");

    SetErrorText("earlier reason");
    CXmlNode untouched = fragment;
    EXPECT_EQ(XmlParseFileFragment(kProgramNamespaceDeclarations, dir / "bad.xml", fragment), 0);
    EXPECT_EQ(XmlParseFileFragment("", dir / "none.xml", fragment), 0);
    EXPECT_TRUE(fragment == untouched);
    EXPECT_EQ(GetErrorText(), "earlier reason");
}

TEST(XmlDocumentTest, SaveAndLoadRoundTrip)
{
    ScopedTempDir dir;
    CXmlNode document = ParseDocument("<kx:website xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
                                      "\"><kx:content id=\"c\">caf\xC3\xA9 &amp; &lt;tea&gt;"
                                      "</kx:content></kx:website>");
    const std::string path = dir / "site.ksp";
    EXPECT_EQ(XmlSaveDocument(document, path), 1);
    EXPECT_TRUE(StartsWith(ReadFileBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    CXmlNode loaded;
    ASSERT_EQ(XmlLoadDocument(path, loaded), 1);
    EXPECT_EQ(loaded.GetXml(), document.GetXml());

    EXPECT_EQ(XmlSaveDocument(document, dir / "no/such/folder/x.xml"), 0);
    EXPECT_NE(Thrown([&] { XmlSaveDocument(document, ""); })->GetMessage().find(
                  "Invalid arguments passed"),
              std::string::npos);
    EXPECT_TRUE(Thrown([&] { XmlSaveDocument(CXmlNode(), path); }).has_value());
}

TEST(XmlDocumentTest, CreateStylesheetHoldsTheBaseText)
{
    CXmlNode stylesheet;
    ASSERT_EQ(XmlCreateStylesheet(stylesheet), 1);
    EXPECT_EQ(stylesheet.GetXml(),
              std::string("<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                          "xmlns:kx=\"") +
                  kProgramNamespaceUri +
                  "\" xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" version=\"1.0\">"
                  "<xsl:output method=\"xml\" cdata-section-elements=\"kx:cdata script raw\" "
                  "omit-xml-declaration=\"yes\" version=\"4.0\"/></xsl:stylesheet>\n");
    EXPECT_FALSE(XmlGetStylesheetElement(stylesheet).IsNull());
}

TEST(XmlDocumentTest, ValidAttributeNames)
{
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"style", true},     {"kxid", true},       {"xml:lang", true},  {"xmlns:p", true},
        {"a b", false},      {"1a", false},        {"", false},         {"foo:bar", false},
        {"a:b:c", false},    {"x-y.z", true},      {":a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlIsValidAttributeName(c.name), c.valid) << c.name;
}

TEST(XmlDocumentTest, LoadXmlThatFailsLeavesAnEmptyDocument)
{
    CXmlNode document = ParseDocument("<a><b/></a>");
    CXmlNode b = XmlFindDescendant(document, "b");
    EXPECT_FALSE(document.LoadXml("<a>"));
    EXPECT_TRUE(document.GetDocumentElement().IsNull());
    EXPECT_EQ(document.GetXml(), "");
    // Nodes of the old content stay valid while held.
    EXPECT_EQ(b.GetXml(), "<b/>");
    EXPECT_TRUE(document.LoadXml("<c/>"));
    EXPECT_EQ(document.GetDocumentElement().GetNodeName(), "c");
}

}  // namespace
