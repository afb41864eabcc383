// Every project that loads must save into a file that loads again as the same document:
// hand-made projects that hold the awkward parts of XML, and projects from a seeded generator.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

const std::string kDeclarations = kProgramNamespaceDeclarations;
// XML itself defines only five named entities, so &nbsp; in the content needs this declaration to
// load.
const std::string kNbspDoctype = "<!DOCTYPE kx:website [<!ENTITY nbsp \"&#160;\">]>";

// The attributes are added straight behind the declarations and so must begin with a blank. The
// prolog goes between the XML declaration and the document type, the epilog behind the root
// element. Both required parts, kx:content and kx:layout, are written here, so callers supply only
// the content.
std::string Project(const std::string& websiteAttributes, const std::string& content,
                    const std::string& prolog = "", const std::string& epilog = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + kNbspDoctype +
           "\n<kx:website " + kDeclarations + websiteAttributes + ">\n<kx:content id=\"content\">" +
           content + "</kx:content>\n<kx:layout/>\n</kx:website>\n" + epilog;
}

// Loads the text, saves it and loads the saved file; the two loaded documents must be equal.
// Returns the failure, or the empty text.
std::string RoundTripFailure(const ScopedTempDir& dir, const std::string& text)
{
    // Both files have fixed names and are overwritten by the next call, so one folder serves many
    // projects.
    const std::string original = dir / "original.ksp";
    const std::string saved = dir / "saved.ksp";
    WriteFileBytes(original, text);
    // Kept up to date before each call, so that the handler can tell which of the three steps
    // threw.
    std::string step = "loading the original";
    try {
        const CXmlNode first = LoadProject(original);
        step = "saving";
        SaveProject(first, saved);
        step = "loading the saved file";
        const CXmlNode second = LoadProject(saved);
        // The loaded documents are compared, not the bytes of the files: the save may write the
        // same content in another form.
        if (second.GetXml() != first.GetXml())
            return "the saved file loads as another document:\n" + first.GetXml() + "\n---\n" +
                   second.GetXml();
        return {};
    } catch (const CVeskException& e) {
        std::string written;
        // Only in the last step has the save finished, so only then is the saved file worth
        // showing.
        if (step == "loading the saved file")
            written = "\nsaved file:\n" + ReadFileBytes(saved);
        return step + " failed: " + e.GetMessage() + written;
    }
}

// A small generator of well-formed projects. Character data is drawn from pieces that need
// escaping or that the parser rewrites; names from a fixed pool whose prefixes are declared.
class ProjectGenerator {
public:
    // All choices come from this one engine, so a seed fixes the sequence of projects for a given
    // build, and a project depends on all those generated before it.
    explicit ProjectGenerator(unsigned seed) : m_random(seed) {}

    std::string Next()
    {
        // Refilled for each project; Node counts it down.
        m_budget = 40;
        std::string content;
        const int count = Pick(4);
        for (int i = 0; i < count; ++i)
            content += Node(0);
        // Both prefixes are bound on the root element, so names such as p:item and q:x are valid
        // at any depth, whether or not an element declares p again.
        const std::string declarations =
            " xmlns:p=\"" + Uri() + "\" xmlns:q=\"" + Uri() + "\"";
        return Project(declarations, content, Chance(3) ? Misc() : "", Chance(3) ? Misc() : "");
    }

private:
    // Gives 0 to n - 1, so n must be at least 1.
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    // True about once in n calls.
    bool Chance(int n) { return Pick(n) == 0; }

    // Pieces of text content, usable in attribute values (double-quoted) and text.
    std::string Chars(int maxPieces)
    {
        // The pieces are complete references or plain characters, so any sequence of them is
        // well-formed. A bare "<", "&" or double quote is left out, as it would end or break the
        // text or the attribute, and "]]>" appears only with its last character escaped.
        static const char* const pieces[] = {
            "a",      "Z9",     " ",        "&amp;",   "&lt;",     "&gt;",     "&quot;",
            "&apos;", "'",      "&#9;",     "&#10;",   "&#13;",    "\t",       "\n",
            "\r\n",   "caf\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "&#x1F600;",
            "]]&gt;", "&nbsp;", "&amp;nbsp;", ";",      "#",        "-",        "?>",
        };
        std::string text;
        // Zero pieces are possible, so empty values and texts occur too.
        const int count = Pick(maxPieces + 1);
        for (int i = 0; i < count; ++i)
            text += pieces[Pick(std::size(pieces))];
        return text;
    }

    static std::string SingleQuoted(std::string text)
    {
        // The search resumes at the replaced place; the replacement holds no apostrophe, so the
        // loop comes to an end.
        for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at))
            text.replace(at, 1, "&apos;");
        return text;
    }

    // A namespace URI: never empty, so a prefix may be bound to it, and a valid URI, as the
    // loader refuses others.
    std::string Uri()
    {
        static const char* const pieces[] = {"a", "&amp;", "&apos;", "'", "%20", "?", "=",
                                             ";", "~", "/", "&amp;amp;"};
        std::string text = "urn:x";
        const int count = Pick(6);
        for (int i = 0; i < count; ++i)
            text += pieces[Pick(std::size(pieces))];
        // A URI may hold only one "#", so the fragment is added once at the end and the pieces
        // have none.
        if (Chance(3))
            text += "#" + std::string(pieces[Pick(std::size(pieces))]);
        return text;
    }

    // Literal text for CDATA sections, comments and processing instructions.
    std::string Raw(const char* forbidden)
    {
        static const char* const pieces[] = {"x", "<", ">", "&", "&amp;", "]]", "]", "\"",
                                             "'", " ", "\t", "\n", "\xC3\xA9", "-", "?"};
        std::string text;
        const int count = Pick(6);
        for (int i = 0; i < count; ++i) {
            // The check follows each piece, because a forbidden sequence can form across two of
            // them: "]]" and then ">" gives "]]>", which is cut back to "]]".
            text += pieces[Pick(std::size(pieces))];
            // Cut a forbidden sequence or a trailing "-" of a comment short.
            while (text.find(forbidden) != std::string::npos)
                text.erase(text.size() - 1);
        }
        return text;
    }

    // Comments and processing instructions are the only markup that may stand beside the root
    // element, so the prolog and epilog are drawn from here.
    std::string Misc()
    {
        // The blank before the end mark keeps a text ending in "-" from running into it, since a
        // comment must not end in "--->".
        if (Chance(2))
            return "<!--" + Raw("--") + " -->";
        return "<?pi " + Raw("?>") + "?>";
    }

    std::string Node(int depth)
    {
        --m_budget;
        // Kind 0, an element, is the only one with children. Once the budget is used up or the
        // depth passes 12, only kinds 1 to 4 are drawn, so the recursion ends. Siblings already
        // due are still written, so a project can hold somewhat more than 40 nodes.
        const int kind = m_budget <= 0 || depth > 12 ? 1 + Pick(4) : Pick(5);
        switch (kind) {
        case 0:
            return Element(depth);
        case 1:
            return Chars(4);
        case 2:
            return "<![CDATA[" + Raw("]]>") + "]]>";
        case 3:
            return "<!--" + Raw("--") + " -->";
        default:
            return "<?pi " + Raw("?>") + "?>";
        }
    }

    // Each optional attribute has a name of its own, so no element gets the same one twice. A new
    // binding of p also applies to the element that declares it, including its own name and p:c.
    std::string Element(int depth)
    {
        static const char* const names[] = {"item", "p:item", "q:x", "kx:x",
                                            "\xC3\xA9l\xC3\xA9ment", "a-b.c_d"};
        const std::string name = names[Pick(std::size(names))];
        std::string tag = "<" + name;
        if (Chance(4))
            tag += " xmlns:p=\"" + Uri() + "\"";
        if (Chance(5))
            tag += " xmlns=\"" + Uri() + "\"";
        if (Chance(2))
            tag += " a=\"" + Chars(5) + "\"";
        // The value is in single quotes and ends in a bare double quote, so a save that puts it in
        // double quotes has to escape it.
        if (Chance(3))
            tag += " b='" + SingleQuoted(Chars(3)) + "\"'";
        if (Chance(3))
            tag += " p:c=\"" + Chars(3) + "\"";
        if (Chance(6))
            tag += " xml:space=\"preserve\"";
        if (Chance(3))
            return tag + "/>";
        std::string children;
        const int count = Pick(4);
        for (int i = 0; i < count; ++i)
            children += Node(depth + 1);
        return tag + ">" + children + "</" + name + ">";
    }

    std::mt19937 m_random;
    // Nodes that may still be made before elements are no longer drawn; it can fall below zero.
    int m_budget = 0;
};

}  // namespace

TEST(VeskDocRoundTrip, HandMadeProjectsLoadAgainAsTheSameDocument)
{
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<d" + std::to_string(i % 3) + ">";
    deep += "bottom";
    // Counts from 99 down to 0, so the end tags close the names d0, d1 and d2 in reverse order.
    for (int i = 100; i-- > 0;)
        deep += "</d" + std::to_string(i % 3) + ">";
    struct Case {
        const char* name;
        std::string text;
    };
    // Several cases depend on the save writing references again: a literal tab or line break in an
    // attribute is read back as a blank, and a literal carriage return in text as a line feed, so
    // both would load as another document.
    const std::vector<Case> cases{
        {"namespace URI with an ampersand",
         Project(" xmlns:p=\"x&amp;y\"", "<p:item p:a=\"1\"/>")},
        {"namespace URI with a query, apostrophes and a fragment",
         Project(" xmlns:p='urn:a?b=1&amp;c=&apos;2&apos;&amp;amp;#f'", "<p:item/>")},
        {"default namespace with an ampersand on a nested element",
         Project("", "<item xmlns=\"urn:a&amp;b\"><inner/></item>")},
        {"prefix redeclared below and default namespace undeclared",
         Project(" xmlns:p=\"urn:1\"",
                 "<p:a xmlns=\"urn:d&amp;\"><p:b xmlns:p=\"urn:2&amp;\"><c xmlns=\"\"/></p:b></p:a>")},
        {"non-ASCII names and values",
         Project(" xmlns:p=\"urn:caf%C3%A9\"",
                 "<p:\xC3\xA9l\xC3\xA9ment t=\"\xE6\x97\xA5\xF0\x9F\x98\x80\">"
                 "caf\xC3\xA9 &#x1F600;</p:\xC3\xA9l\xC3\xA9ment>")},
        {"attribute values with every special character",
         Project("", "<item a=\"&lt;&gt;&amp;&quot;'&#9;&#10;&#13; ]]&gt;\" b='&apos;\"' "
                     "c=\"tab\there\nline\"/>")},
        {"CDATA sections beside text",
         Project("", "<item>before<![CDATA[<&> ]] ]>&amp;]]>after<![CDATA[]]></item>")},
        {"comments and processing instructions inside and around",
         Project("", "<!-- a < & > comment --><?pi x=\"1\" & <?><item><!----></item>",
                 "<!-- before -->\n<?before data?>\n", "<!-- after --><?after?>")},
        {"text that looks like entities",
         Project("", "<item>&amp;nbsp; &amp;#160; &lt;b&gt; a&nbsp;b &amp;amp;</item>")},
        {"preserved white space and a carriage return",
         Project("", "<item xml:space=\"preserve\">  <x/>\t<y>&#13;\r\n</y>  </item>")},
        {"deep nesting", Project("", deep)},
    };
    ScopedTempDir dir;
    for (const Case& c : cases)
        EXPECT_EQ(RoundTripFailure(dir, c.text), "") << c.name;
}

TEST(VeskDocRoundTrip, GeneratedProjectsLoadAgainAsTheSameDocument)
{
    ScopedTempDir dir;
    ProjectGenerator generator(20240917);
    // The seed is fixed, so a failing project comes back on the next run. ASSERT stops at the
    // first one and prints its number and full text.
    for (int i = 0; i < 300; ++i) {
        const std::string text = generator.Next();
        const std::string failure = RoundTripFailure(dir, text);
        ASSERT_EQ(failure, "") << "project " << i << ":\n" << text;
    }
}
