/*
 * Checks an HTML importer from outside, through the library's exports. The HtmlImport tests look
 * at the libxml2 tree it returns, either against exact markup or for properties such as depth and
 * well-formedness; the HtmlConvert tests look at the XML file it writes. Both lean on parsing text
 * again, because a tree in memory can hold names or characters that do not survive being written
 * as XML. Inputs range from small hand-written pages to generated noise, extreme nesting and the
 * pages installed on the machine, and the tests on the latter are skipped when there are none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <libxml/parser.h>
#include <sys/stat.h>
#include <vector>

#include "Support/TestFiles.h"
#include "TrevalinHost.h"

namespace {

// The XML text parsed, or null when it is not well-formed XML with its namespaces in order.
XmlDocument ParseWellFormed(const std::string& text)
{
    // The huge option lifts the parser's limit on nesting depth, without which the deeply nested
    // pages below would fail here rather than in the importer. Errors are kept off the console
    // because the caller reports the result.
    xmlParserCtxt* context = xmlNewParserCtxt();
    XmlDocument parsed(xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()),
                                         nullptr, "UTF-8",
                                         XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR |
                                             XML_PARSE_NOWARNING));
    // The parser still returns a document when only a namespace rule is broken, for example an
    // element <o:p> whose prefix is not declared, so both flags are needed. They must be read
    // before the context is freed.
    if (!context->wellFormed || !context->nsWellFormed)
        parsed.reset();
    xmlFreeParserCtxt(context);
    return parsed;
}

// Whether the document's text reads back as well-formed XML with its namespaces in order.
bool IsWellFormed(xmlDoc* document)
{
    // Writing the tree out and parsing the text is the real check: the tree itself can be walked
    // without trouble even if its text is not valid XML.
    return ParseWellFormed(DocumentText(document)) != nullptr;
}

// Every installed HTML page of the system's documentation: real pages of every age and tool.
std::vector<std::string> InstalledHtmlPages()
{
    std::vector<std::string> pages;
    // With the error code, a missing folder gives an empty list instead of an exception, and an
    // error on the way ends the walk with the pages found so far.
    std::error_code error;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator it("/usr/share/doc", options, error), end;
         !error && it != end; it.increment(error)) {
        // Lower-cased so that names such as INDEX.HTM count too.
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if ((extension == ".html" || extension == ".htm") && it->is_regular_file())
            pages.push_back(it->path().string());
    }
    return pages;
}

// The text content of each element of that name, in document order.
std::vector<std::string> ElementTexts(xmlDoc* document, const char* name)
{
    std::vector<std::string> texts;
    // An explicit stack replaces recursion, so nesting depth costs heap memory rather than call
    // stack. The document must have a root element, as the node is used without a null check.
    std::vector<xmlNode*> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name)) {
            // The content is a fresh allocation that joins the text and CDATA below the node, so
            // one string comes back however many sections the text was split into.
            xmlChar* content = xmlNodeGetContent(node);
            texts.emplace_back(content != nullptr ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
        // Pushed from last to first, so that the first child is popped first and the results keep
        // document order.
        for (xmlNode* child = node->last; child != nullptr; child = child->prev)
            pending.push_back(child);
    }
    return texts;
}

// The greatest number of elements on one path from the root down.
std::size_t ElementDepth(xmlDoc* document)
{
    std::size_t deepest = 0;
    // Each entry carries its own depth, with the root as 1: a p directly in the body of an html
    // root has depth 3. Sibling order does not matter for a maximum, so children are pushed
    // forwards. A recursive walk could exhaust the call stack on the page with 400,000 nested
    // elements.
    std::vector<std::pair<xmlNode*, std::size_t>> pending{{xmlDocGetRootElement(document), 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (xmlNode* child = node->children; child != nullptr; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                pending.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    // One allocation is enough: 100,000 copies of the 15 characters in "<table><tr><td>" take 1.5
    // million bytes.
    text.reserve(piece.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

}  // namespace

TEST(HtmlImport, ExportsTheThreeFunctions)
{
    EXPECT_TRUE(HasAllExports());
}

// Pins the importer's rules by exact markup. The head gathers scripts from the body and ends with
// a single title, which is empty if the page has none. Comments go, as do attributes that state a
// default: colspan=1 is dropped and colspan=2 stays. An address loses a leading "about:blank" or
// "about:", so "about:blank#top" becomes "#top", while "page.htm?from=about:home" is left alone.
TEST(HtmlImport, ConvertsPagesToTheExpectedDocument)
{
    struct Case {
        const char* name;
        // Raw bytes as they go into the file, so a page can be in UTF-8 or Windows-1252.
        std::string page;
        // The same letter shows up in three forms: an é is plain UTF-8 in a title, &#xE9; in an
        // attribute value and &#233; in body text. Body text sits in CDATA sections with its
        // references already spelled out, so "&amp;" there is five literal characters and not one
        // ampersand.
        std::string expected;
    };
    // In the Windows-1252 page the literal is split after \xE9 because the following "e" is a
    // hexadecimal digit and would be read as part of the escape. That page also shows byte 0x80
    // becoming the euro sign 8364 and the unassigned 0x81 becoming the replacement character
    // 65533. White space is kept as one section between inline elements and inside pre, but
    // dropped at the edges of blocks.
    const Case cases[] = {
        {"head with title, meta, style and link",
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>Tea &amp; Cake</title>\n<style>p { color: red }</style>\n"
         "<link rel=\"stylesheet\" href=\"site.css\">\n</head>\n<body></body>\n</html>\n",
         "<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
         "<style><![CDATA[p { color: red }]]></style>"
         "<link rel=\"stylesheet\" href=\"site.css\"/><title>Tea &amp; Cake</title></head>"
         "<body/></html>"},
        {"body with nested elements, attributes, entities, a comment and a script",
         "<html><head><title>T</title></head>\n"
         "<body bgcolor=\"#ffffff\" onload=\"init()\">\n<!-- navigation -->\n"
         "<div id=\"main\" class=\"box wide\" style=\"COLOR : red;; font-size:10pt\">\n"
         "<p>Caf&eacute; &amp; cr&#232;me &lt;script&gt; &nbsp;"
         "<a href=\"about:blank#top\" title=\"Tom &amp; Jerry\">up</a> <b>x</b></p>\n"
         "<script type=\"text/javascript\">if (a < b) { go(\"\xC3\xA9\"); }</script>\n"
         "<img src=\"about:logo.png\" alt=\"\">\n</div>\n</body></html>",
         "<html><head><script type=\"text/javascript\">"
         "<![CDATA[if (a < b) { go(\"\xC3\xA9\"); }]]></script><title>T</title></head>"
         "<body bgcolor=\"#ffffff\" onload=\"init()\">"
         "<div id=\"main\" class=\"box wide\" style=\"color: red; font-size: 10pt\">"
         "<p><![CDATA[Caf&#233; &amp; cr&#232;me &lt;script&gt; &#160;]]>"
         "<a href=\"#top\" title=\"Tom &amp; Jerry\"><![CDATA[up]]></a><![CDATA[ ]]>"
         "<b><![CDATA[x]]></b></p><![CDATA[\n]]><img src=\"logo.png\"/></div></body></html>"},
        {"unclosed tags, default values and excluded attributes",
         "<title>Old page</title>\n"
         "<table border=1><tr><td>one<td colspan=1 nowrap>two\n<tr><td colspan=2>three</table>\n"
         "<p>first<p>second\n<ul><li>a<li>b</ul>\n"
         "<form method=GET><input type=text disabled name=q><input type=checkbox checked>"
         "<select size=0><option selected>x</select></form>\n",
         "<html><head><title>Old page</title></head><body><table border=\"1\"><tbody>"
         "<tr><td><![CDATA[one]]></td><td><![CDATA[two\n]]></td></tr>"
         "<tr><td colspan=\"2\"><![CDATA[three]]></td></tr></tbody></table>"
         "<p><![CDATA[first]]></p><p><![CDATA[second\n]]></p>"
         "<ul><li><![CDATA[a]]></li><li><![CDATA[b]]></li></ul>"
         "<form><input name=\"q\"/><input type=\"checkbox\" checked=\"checked\"/>"
         "<select><option selected=\"selected\"><![CDATA[x]]></option></select></form>"
         "</body></html>"},
        {"numbers, enumerations and about: addresses",
         "<body><a href=\"about:blank\" tabindex=\"0\">x</a>"
         "<a href=\"page.htm?from=about:home\" tabindex=\"2\">y</a>"
         "<ol start=\"1\"><li value=\"3\">z</li></ol>"
         "<textarea rows=\"2\" cols=\"40\">t &lt;b&gt;</textarea>"
         "<input type=\"PASSWORD\" maxlength=\"0\"><button type=\"submit\">go</button></body>",
         "<html><head><title/></head><body><a href=\"\"><![CDATA[x]]></a>"
         "<a href=\"page.htm?from=about:home\" tabindex=\"2\"><![CDATA[y]]></a>"
         "<ol><li value=\"3\"><![CDATA[z]]></li></ol>"
         "<textarea cols=\"40\"><![CDATA[t &lt;b&gt;]]></textarea>"
         "<input type=\"PASSWORD\"/><button><![CDATA[go]]></button></body></html>"},
        {"Windows-1252 page with accented letters",
         "<html><head><title>Caf\xE9</title></head><body>"
         "<p title=\"Ren\xE9\">Cr\xE8me br\xFBl\xE9" "e \x80 5 \x93ok\x94 \x81</p></body></html>",
         "<html><head><title>Caf\xC3\xA9</title></head><body><p title=\"Ren&#xE9;\">"
         "<![CDATA[Cr&#232;me br&#251;l&#233;e &#8364; 5 &#8220;ok&#8221; &#65533;]]></p>"
         "</body></html>"},
        {"UTF-8 with byte-order mark and characters beyond the basic plane",
         "\xEF\xBB\xBF<p>smile \xF0\x9F\x98\x80 &#x1F600; caf\xC3\xA9</p>",
         "<html><head><title/></head><body>"
         "<p><![CDATA[smile &#128512; &#128512; caf&#233;]]></p></body></html>"},
        {"character references in attribute values",
         "<body><img src=\"caf&eacute;.png\" alt=\"Caf&eacute; &amp; cr&#232;me &lt;3\" "
         "title=\"&#x1F600;&nbsp;\xC3\xA9\"><a href=\"about:blank#caf&eacute;\">x</a></body>",
         "<html><head><title/></head><body><img src=\"caf&#xE9;.png\" "
         "alt=\"Caf&#xE9; &amp; cr&#xE8;me &lt;3\" title=\"&#x1F600;&#xA0;&#xE9;\"/>"
         "<a href=\"#caf&#xE9;\"><![CDATA[x]]></a></body></html>"},
        {"two titles and one in the body",
         "<head><title>  First \n title </title><title>Second</title></head>"
         "<body><title>Third</title><p>a</p></body>",
         "<html><head><title>First title</title></head><body><p><![CDATA[a]]></p></body>"
         "</html>"},
        {"names the document cannot hold",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"fr\"><body>"
         "<p @click=\"go\" :bind=\"x\" data-id=\"7\" xlink:href=\"#a\">a<o:p>kept</o:p></p>"
         "<svg viewBox=\"0 0 1 1\"><use xlink:href=\"#b\"/></svg></body></html>",
         "<html xml:lang=\"fr\"><head><title/></head><body><p data-id=\"7\"><![CDATA[a]]>"
         "<![CDATA[kept]]></p>"
         "<svg viewBox=\"0 0 1 1\"><use/></svg></body></html>"},
        {"white space between blocks, between inline elements and in preformatted text",
         "<body><p> <b>a</b> <i>b</i> </p>\n<pre> <b>x</b> </pre><div>\n<span>s</span>\n</div>"
         "</body>",
         "<html><head><title/></head><body><p><b><![CDATA[a]]></b><![CDATA[ ]]>"
         "<i><![CDATA[b]]></i></p><pre><![CDATA[ ]]><b><![CDATA[x]]></b><![CDATA[ ]]></pre>"
         "<div><span><![CDATA[s]]></span></div></body></html>"},
        {"control characters",
         "<p title=\"a\fz\">b\fy\x01<script>c\fx</script></p>",
         "<html><head><script><![CDATA[cx]]></script><title/></head><body>"
         "<p title=\"az\"><![CDATA[by&#65533;]]></p></body></html>"},
    };
    for (const Case& c : cases) {
        const ImportResult result = ImportPage(c.page);
        // Fatal, as the checks that follow use the document.
        ASSERT_EQ(result.answer, 1) << c.name;
        ASSERT_NE(result.document, nullptr) << c.name;
        EXPECT_EQ(RootMarkup(result.document.get()), c.expected) << c.name;
        // Run as well as the comparison, because expected markup typed by hand could itself be
        // invalid XML.
        EXPECT_TRUE(IsWellFormed(result.document.get())) << c.name;
    }
}

// A failed import must answer 0 and also set the caller's document pointer to null; ImportFile
// hands in a non-null value so that leaving it untouched shows.
TEST(HtmlImport, UnreadableFilesAnswerZeroWithoutADocument)
{
    ScopedTempDir dir;
    // Opening a pipe for reading normally waits for a writer. None ever comes here, so an importer
    // that opened it that way would hang the test instead of failing it.
    const std::string fifo = dir / "pipe.htm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", dir / "missing.htm"},
        {"folder", dir.Path()},
        {"named pipe without a writer", fifo},
    };
    for (const Case& c : cases) {
        const ImportResult result = ImportFile(c.path.c_str());
        EXPECT_EQ(result.answer, 0) << c.name;
        EXPECT_EQ(result.document, nullptr) << c.name;
    }
    // The null path is handed to the export unchanged, so it is the library that has to reject it.
    const ImportResult noPath = ImportFile(nullptr);
    EXPECT_EQ(noPath.answer, 0);
    EXPECT_EQ(noPath.document, nullptr);
}

// Whatever the input, the importer must answer 1 and build a tree with a head and a body that can
// be written as XML. Nothing is said about the content, since there is no right reading of such
// pages.
TEST(HtmlImport, MalformedBinaryAndDeepPagesGiveWellFormedDocuments)
{
    std::string binary;
    // Every byte value in order, 64 times, makes 16,384 bytes; the noise below adds 65,536 more.
    for (int round = 0; round < 64; ++round) {
        for (int byte = 0; byte < 256; ++byte)
            binary += static_cast<char>(byte);
    }
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the shift skips the low bits, which repeat quickly in
    // this kind of generator.
    unsigned seed = 12345;
    for (int i = 0; i < 65536; ++i) {
        seed = seed * 1103515245 + 12345;
        binary += static_cast<char>(seed >> 16);
    }
    struct Case {
        const char* name;
        std::string page;
        // The floor is 2 for html with a head or body. Each repeated table piece yields four
        // levels, because a tbody is inserted between table and tr, so 100,000 pieces give at
        // least 400,000.
        std::size_t minimumDepth;
    };
    const Case cases[] = {
        {"every byte value and noise", binary, 2},
        {"empty file", "", 2},
        {"broken markup", "<<p <b =\"x\" <!-- </ </p><![CDATA[ x ]]> <?php ?> &#0; &#xD800;", 2},
        {"tables nested a hundred thousand deep", Repeat("<table><tr><td>", 100000), 400000},
        {"divisions nested ten thousand deep", Repeat("<div>", 10000), 10000},
    };
    for (const Case& c : cases) {
        const ImportResult result = ImportPage(c.page);
        ASSERT_EQ(result.answer, 1) << c.name;
        ASSERT_NE(result.document, nullptr) << c.name;
        EXPECT_NE(FindElement(result.document.get(), "head"), nullptr) << c.name;
        EXPECT_NE(FindElement(result.document.get(), "body"), nullptr) << c.name;
        EXPECT_GE(ElementDepth(result.document.get()), c.minimumDepth) << c.name;
        EXPECT_TRUE(IsWellFormed(result.document.get())) << c.name;
    }
}

TEST(HtmlImport, ImportsTheInstalledHtmlDocumentation)
{
    const std::vector<std::string> pages = InstalledHtmlPages();
    if (pages.empty())
        GTEST_SKIP() << "no HTML pages are installed under /usr/share/doc";
    for (const std::string& page : pages) {
        const ImportResult result = ImportFile(page.c_str());
        // Fatal, so the first page that is refused ends the test, while the checks below go on to
        // the next page.
        ASSERT_EQ(result.answer, 1) << page;
        EXPECT_NE(FindElement(result.document.get(), "body"), nullptr) << page;
        EXPECT_TRUE(IsWellFormed(result.document.get())) << page;
    }
}

TEST(HtmlConvert, WritesTheConvertedPageAsXmlText)
{
    ScopedTempDir dir;
    const std::string html = dir / "page.htm";
    const std::string xml = dir / "page.xml";
    WriteFileBytes(html, "<html><head><title>T</title></head><body>"
                         "<p>Caf&eacute; &amp; tea<br></p><script>x()</script></body></html>");
    // An answer of 0 does not prove a conversion, since a missing page gives 0 too. The written
    // text has to show it.
    EXPECT_EQ(ConvertFile(html, xml), 0);
    const std::string text = ReadFileBytes(xml);
    EXPECT_TRUE(text.starts_with("<?xml ")) << text;
    // The CDATA sections of the imported tree must not reach the file: their content is already
    // escaped, and kept inside a section "&#233;" would read as six characters instead of one
    // letter.
    EXPECT_EQ(text.find("<![CDATA["), std::string::npos) << text;
    EXPECT_EQ(text.find("]]>"), std::string::npos) << text;
    // Also shows that references are not escaped a second time, which would give "&amp;#233;", and
    // that an empty br is written as a pair of tags around a line break.
    EXPECT_NE(text.find("<p>Caf&#233; &amp; tea<br>\n</br>"), std::string::npos) << text;
    EXPECT_NE(text.find("<script>x()</script>"), std::string::npos) << text;
    EXPECT_NE(text.find("<title>T</title>"), std::string::npos) << text;
}

TEST(HtmlConvert, WritesNothingForAPageThatCannotBeImported)
{
    ScopedTempDir dir;
    const std::string xml = dir / "page.xml";
    // The answer is the same as for success, so the absence of the file is the only sign of the
    // failure.
    EXPECT_EQ(ConvertFile(dir / "missing.htm", xml), 0);
    EXPECT_FALSE(std::filesystem::exists(xml));
}

TEST(HtmlConvert, ScriptsAndStylesComeOutWellFormedWithTheirTextKept)
{
    // The ">" and "&" are ordinary in a style sheet but "&" is not allowed bare in XML, and the
    // "]]>" in the comment would close a CDATA section early.
    const std::string style = "\nnav > a { color: red }\n"
                              "a[href$=\".pdf\"]::after { content: '&'; }\n/* <b> ]]> */\n";
    // Holds the old trick of hiding CDATA marks behind script comments, plus a "]]>" inside a
    // string. Wrapping the script in one plain section would end at the first of these.
    const std::string headScript =
        "\n// <![CDATA[\nif (a < b && b > c) { document.write(\"<p>Tom & Jerry</p>\"); }\n"
        "var end = \"]]>\"; // ]]> again, and caf\xC3\xA9\n// ]]>\n";
    // Copied as it stands, this would be an XML comment and the script element would have no text.
    const std::string bodyScript = "<!--\nfor (var i = 0; i < n && ok; i++) {}\n//-->";
    ScopedTempDir dir;
    const std::string html = dir / "shop.htm";
    const std::string xml = dir / "shop.xml";
    WriteFileBytes(html, "<!DOCTYPE html>\n<html><head><title>Shop</title>\n<style>" + style +
                             "</style>\n<script>" + headScript +
                             "</script>\n</head><body><p>Caf&eacute; &amp; tea</p>\n"
                             "<script type=\"text/javascript\">" + bodyScript +
                             "</script></body></html>\n");
    EXPECT_EQ(ConvertFile(html, xml), 0);
    const std::string text = ReadFileBytes(xml);
    const XmlDocument parsed = ParseWellFormed(text);
    ASSERT_NE(parsed, nullptr) << text;
    // Compared after parsing, so the test does not depend on how the text was escaped, only on
    // getting it back byte for byte.
    EXPECT_EQ(ElementTexts(parsed.get(), "style"), std::vector<std::string>{style});
    // Fixes the number of scripts and their order too, with the one from the head first.
    EXPECT_EQ(ElementTexts(parsed.get(), "script"),
              (std::vector<std::string>{headScript, bodyScript}));
    EXPECT_NE(text.find("<p>Caf&#233; &amp; tea</p>"), std::string::npos) << text;
}

TEST(HtmlConvert, ConvertsTheInstalledHtmlDocumentationToWellFormedXml)
{
    const std::vector<std::string> pages = InstalledHtmlPages();
    if (pages.empty())
        GTEST_SKIP() << "no HTML pages are installed under /usr/share/doc";
    ScopedTempDir dir;
    const std::string xml = dir / "page.xml";
    for (const std::string& page : pages) {
        // Convert answers 0 even when it writes nothing, so the previous page's file would
        // otherwise pass for this one's.
        std::filesystem::remove(xml);
        EXPECT_EQ(ConvertFile(page, xml), 0);
        const std::string text = ReadFileBytes(xml);
        EXPECT_NE(ParseWellFormed(text), nullptr) << page;
    }
}
