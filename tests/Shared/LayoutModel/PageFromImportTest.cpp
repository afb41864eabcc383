/*
 * Checks how an imported web page becomes a page of the layout. BuildPageFromImport moves the
 * imported head and body content under a new page, and passes over the body put loose text into
 * text objects, split style attributes into properties and recreate links. The tests run the whole
 * import or a single pass on a small tree, compare the result with a one-line Dump string and let
 * ExpectWrapped check that wrappers and DOM still agree. An import empties its source tree, so a
 * test that imports the same page twice parses or converts it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/DirUtils.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/LayoutModel/PageFromImport.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementTestSupport.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"
#include "Support/WebPageImport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

const std::string kNamespaces = kProgramNamespaceDeclarations;

// One line per tree: name[attributes](children), 'text', [cdata]; the program's internal
// attributes and namespace declarations left out.
std::string Dump(const CXmlNode& node)
{
    // Quotes and brackets keep text nodes and CDATA sections apart in the expected strings. The
    // difference matters because the text pass turns 'first' into [first].
    if (node.GetNodeType() == kXmlNodeText || node.GetNodeType() == kXmlNodeCData) {
        std::string value;
        node.GetNodeValue(value);
        return node.GetNodeType() == kXmlNodeText ? "'" + value + "'" : "[" + value + "]";
    }
    std::string text = node.GetNodeName();
    std::vector<NameValuePair> attributes;
    // Attributes are listed in the order XmlGetAttributeList gives them, without sorting, so the
    // expected strings depend on that order too.
    XmlGetAttributeList(node, attributes);
    std::string list;
    for (const NameValuePair& attribute : attributes) {
        if (!IsInternalPropertyName(attribute.name) && !attribute.name.starts_with("xmlns"))
            list += (list.empty() ? "" : ",") + attribute.name + "=" + attribute.value;
    }
    if (!list.empty())
        text += "[" + list + "]";
    std::string children;
    for (const CXmlNode& child : node.GetChildNodes().GetNodes())
        children += (children.empty() ? "" : " ") + Dump(child);
    return children.empty() ? text : text + "(" + children + ")";
}

std::string Dump(const CVeskElementPtr& element)
{
    return Dump(element->GetXmlElement());
}

LayoutObjectTemplateList ShippedTemplates()
{
    LayoutObjectTemplateList templates;
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed load is reported
    // with the program folder and the test goes on with the list as it is.
    EXPECT_TRUE(LoadLayoutObjectTemplates(templates)) << GetProgramFolder();
    return templates;
}

LayoutObjectTemplateList TemplatesWithout(const std::string& elementName)
{
    LayoutObjectTemplateList templates = ShippedTemplates();
    std::erase_if(templates, [&](const LayoutObjectTemplate& entry) {
        return entry.elementName == elementName;
    });
    return templates;
}

// A new project's layout part, held by its document element.
struct Layout {
    // The project is declared before the holder, so it is created first and destroyed last.
    // Attaching the holder to the project's own layout element makes the pages built through
    // document() part of the project, which the save and reload test relies on.
    Layout() : project(NewProject()), holder(new CLayoutDocument())
    {
        document()->AttachRootNode(GetOrCreateLayoutElement(project));
    }

    // The cast holds because the constructor puts a CLayoutDocument into the holder.
    CLayoutDocument* document() const { return static_cast<CLayoutDocument*>(holder.Get()); }

    std::vector<CVeskElementPtr> Pages() const
    {
        std::vector<CVeskElementPtr> pages;
        holder->GetChildren(&pages);
        return pages;
    }

    CXmlNode project;
    CVeskElementPtr holder;
};

// The element under a wrapped root (so that it has a DOM parent, as page parts have).
CVeskElementPtr WrapChild(const std::string& markup)
{
    // The namespaces are declared on the root so that markup with the kx: prefix can be parsed.
    CVeskElementPtr root = WrapText("<root " + kNamespaces + ">" + markup + "</root>");
    std::vector<CVeskElementPtr> children;
    root->GetChildren(&children);
    EXPECT_EQ(children.size(), 1u);
    // A wrong count is reported above but doesn't end the function, so an empty list has to give a
    // null element here instead of reaching front().
    return children.empty() ? CVeskElementPtr() : children.front();
}

// Every element of the subtree carries an element id that its wrapper knows.
void ExpectWrapped(const CVeskElementPtr& element)
{
    EXPECT_NE(element->GetId(), 0) << element->GetTagName();
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    XmlNodeVector domChildren;
    XmlGetChildElements(element->GetXmlElement(), domChildren);
    // The sizes must match before the loop indexes both lists. Text nodes don't count, as both
    // lists hold elements. A failed ASSERT leaves just this call; the callers higher up the tree
    // go on with their next child.
    ASSERT_EQ(children.size(), domChildren.size()) << element->GetTagName();
    for (size_t i = 0; i < children.size(); ++i) {
        // Equal counts aren't enough: each wrapper must point at the very node found in its place,
        // so a pass that replaces a node without telling its wrapper fails here.
        EXPECT_TRUE(children[i]->GetXmlElement() == domChildren[i]);
        ExpectWrapped(children[i]);
    }
}

}  // namespace

TEST(PageFromImportTest, PageTakesHeadBodyIdAndOutputFromTheImportedPage)
{
    Layout layout;
    const LayoutObjectTemplateList templates = ShippedTemplates();
    const std::string page =
        "<html><head lang='en'><title>Home</title></head>"
        "<body class='main' style='margin: 0'><p style='color: red; font-size: 10pt'>Hi</p>"
        "<a href='b.htm' title='t' style='color:blue'><b>link</b><![CDATA[text]]></a>"
        "</body></html>";

    CVeskElementPtr imported = WrapText(page);
    BuildPageFromImport(imported, "index.htm", layout.document(), templates);
    // Parsed again because the first import moved the children out of its tree. The id is the file
    // name without its extension; index is taken by now, so this page becomes index-1 while its
    // output stays index.htm.
    BuildPageFromImport(WrapText(page), "index.htm", layout.document(), templates);
    // With no extension to cut off, id and output are both readme.
    BuildPageFromImport(WrapText("<html><body/></html>"), "readme", layout.document(),
                        templates);

    const std::vector<CVeskElementPtr> pages = layout.Pages();
    ASSERT_EQ(pages.size(), 3u);
    const char* const expected[][2] = {
        {"index", "index.htm"}, {"index-1", "index.htm"}, {"readme", "readme"}};
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->GetProperty("id"), expected[i][0]);
        EXPECT_EQ(pages[i]->GetProperty("output"), expected[i][1]);
    }
    EXPECT_EQ(Dump(GetOrCreatePageHead(pages[0])), "kx:head[lang=en](title('Home'))");
    // The body's own attributes are copied after the passes, so its style stays whole.
    EXPECT_EQ(Dump(GetOrCreatePageBody(pages[0])),
              "kx:body[class=main,style=margin: 0]("
              "p[style-color=red,style-font-size=10pt]('Hi') "
              "a[href=b.htm,title=t,style-color=blue](b('link') [text]))");
    // An empty body gives a bare kx:body, without an empty text object in it.
    EXPECT_EQ(Dump(GetOrCreatePageBody(pages[2])), "kx:body");
    for (const CVeskElementPtr& page : layout.Pages())
        ExpectWrapped(page);

    // The imported tree gave its children away.
    EXPECT_EQ(Dump(imported), "html(head[lang=en] body[class=main,style=margin: 0])");
}

TEST(PageFromImportTest, TextPassPutsEachPieceOfTextIntoATextObject)
{
    const CVeskElementPtr body = WrapChild(
        "<kx:body><kx:text>first<b>bold</b>last</kx:text><p>plain</p>"
        "<kx:text><![CDATA[alone]]></kx:text><kx:text><![CDATA[mixed]]><i/></kx:text>"
        "</kx:body>");
    const int bodyId = body->GetId();
    // In a kx:text with mixed content each piece of text gets a kx:text of its own, while elements
    // such as b stay where they are. Where text is the sole child, as with 'alone', no second
    // kx:text is nested. The text in p lies outside a kx:text and remains a plain text node.
    ApplyTextTemplate(body, ShippedTemplates());
    EXPECT_EQ(Dump(body),
              "kx:body(kx:text(kx:text([first]) b('bold') kx:text([last])) p('plain') "
              "kx:text([alone]) kx:text(kx:text([mixed]) i))");
    EXPECT_EQ(body->GetId(), bodyId);
    ExpectWrapped(body);
    // The body is still in its old place in the DOM, under the root that WrapChild made.
    EXPECT_TRUE(body->GetXmlElement().GetParentNode().GetNodeName() == "root");

    ApplyTextTemplate(CVeskElementPtr(), ShippedTemplates());  // nothing to do
}

TEST(PageFromImportTest, StyleDeclarationsBecomeProperties)
{
    struct Case {
        const char* name;
        const char* style;
        const char* expected;
    };
    // Declarations are read from left to right until one can't be parsed. In 'color: red;; width:
    // 5px' the empty piece after red stops the reading, so width is lost. A name that can't be an
    // attribute name, such as 'font size' or '*zoom', is skipped instead, and the reading goes on
    // to color.
    const Case cases[] = {
        {"two declarations", "color: red; font-size: 10pt",
         "p[style-color=red,style-font-size=10pt]"},
        {"empty declaration ends the list", "color: red;; width: 5px", "p[style-color=red]"},
        {"no colon ends the list", "color red; width: 1px", "p"},
        {"no value ends the list", "width:; color: red", "p"},
        {"value without name", ": 5px", "p[style-=5px]"},
        {"colon in the value", "background: url(a:b)", "p[style-background=url(a:b)]"},
        {"invalid name is passed over", "font size: 3; color: red", "p[style-color=red]"},
        {"name with a star is passed over", "*zoom: 1; color: red", "p[style-color=red]"},
        {"blank style", "   ", "p"},
        {"trailing semicolon", "color: red;", "p[style-color=red]"},
    };
    for (const Case& c : cases) {
        const CVeskElementPtr body = WrapChild("<kx:body><p/></kx:body>");
        std::vector<CVeskElementPtr> children;
        body->GetChildren(&children);
        children[0]->SetProperty("style", c.style);
        ConvertStyleAttributes(body);
        // The style attribute itself is gone even where nothing could be converted: 'color red;
        // width: 1px' leaves a bare p.
        EXPECT_EQ(Dump(body), "kx:body(" + std::string(c.expected) + ")") << c.name;
    }

    int next = 0;
    std::string name;
    std::string value;
    EXPECT_TRUE(ParseStyleDeclaration(" a : b ;c:d", 0, &next, &name, &value));
    // The first declaration ends at the semicolon at index 7, so next is 8. The blanks around a
    // and b are trimmed.
    EXPECT_EQ(name + "|" + value + "|" + std::to_string(next), "a|b|8");
    EXPECT_TRUE(ParseStyleDeclaration(" a : b ;c:d", next, &next, &name, &value));
    // The text is 11 characters long and has no closing semicolon, yet next moves one past the
    // end, to 12, as if there were one. Callers must not use it as an index without a check.
    EXPECT_EQ(name + "|" + value + "|" + std::to_string(next), "c|d|12");
    // A start at the end of the text (3 here) or below zero gives false, and so does a null next
    // pointer.
    EXPECT_FALSE(ParseStyleDeclaration("c:d", 3, &next, &name, &value));
    EXPECT_FALSE(ParseStyleDeclaration("c:d", -1, &next, &name, &value));
    EXPECT_FALSE(ParseStyleDeclaration("c:d", 0, nullptr, &name, &value));
    // A null body throws here, whereas the text pass accepts it.
    EXPECT_TRUE(Thrown([] { ConvertStyleAttributes(CVeskElementPtr()); }));
}

TEST(PageFromImportTest, LinksAreCreatedAfreshWithAttributesAndChildren)
{
    const CVeskElementPtr body = WrapChild(
        "<kx:body><a href='x.htm' target='_blank'><b>bold</b>text</a><p><a name='n'/></p>"
        "</kx:body>");
    std::vector<CVeskElementPtr> children;
    body->GetChildren(&children);
    const CVeskElementPtr link = children[0];
    // Keeps hold of the old DOM node so that the comparison after the pass can show it was
    // replaced.
    const CXmlNode before = link->GetXmlElement();
    const int id = link->GetId();
    RecordingElementObserver observer;
    link->Attach(&observer);

    // The wrapper outlives its node: the link gets a new a element that takes over href, target
    // and the children, while the id and the attached observer stay with the wrapper. Code that
    // holds the DOM node across this pass is left with the old one.
    ApplyLinkTemplate(body, ShippedTemplates());
    EXPECT_FALSE(link->GetXmlElement() == before);
    EXPECT_EQ(link->GetId(), id);
    // The swap reaches the observer as one element-name notice, with none for the attributes and
    // children that move along.
    EXPECT_EQ(observer.Text(), "0 a element-name");
    EXPECT_EQ(Dump(body),
              "kx:body(a[href=x.htm,target=_blank](b('bold') 'text') p(a[name=n]))");
    ExpectWrapped(body);
    EXPECT_TRUE(Thrown([] { ApplyLinkTemplate(CVeskElementPtr(), ShippedTemplates()); }));
}

TEST(PageFromImportTest, MissingLayoutObjectsEndTheImport)
{
    const std::string page = "<html><body><p>x</p></body></html>";
    Layout layout;
    const auto noText = Thrown([&] {
        // The body has no text of its own outside p, but the text object is required all the same.
        BuildPageFromImport(WrapText(page), "a.htm", layout.document(), TemplatesWithout("kx:text"));
    });
    ASSERT_TRUE(noText);
    EXPECT_EQ(noText->GetMessage(), "There's no <text> element in layout template objects");
    EXPECT_EQ(noText->GetSystemErrorCode(), 0u);

    const auto noLink = Thrown([&] {
        // The page contains no link, yet a missing template for a still ends the import.
        BuildPageFromImport(WrapText(page), "b.htm", layout.document(), TemplatesWithout("a"));
    });
    ASSERT_TRUE(noLink);
    EXPECT_EQ(noLink->GetMessage(), "There's no <a> element in layout template objects");

    // Without a body the passes do not run, so no layout object is needed.
    BuildPageFromImport(WrapText("<html><head/></html>"), "c.htm", layout.document(), {});
    // The pages of a.htm and b.htm count as well: they were added before the exception and aren't
    // taken back. A caller that doesn't want such a page has to remove it.
    EXPECT_EQ(layout.Pages().size(), 3u);
    EXPECT_TRUE(Thrown([&] {
        BuildPageFromImport(CVeskElementPtr(), "d.htm", layout.document(), {});
    }));
}

TEST(PageFromImportTest, WalkVisitsTheChildListTakenBeforeTheCallback)
{
    const CVeskElementPtr root = WrapText("<r><a><a1/></a><b/></r>");
    struct Visit {
        std::string order;
    } visit;
    // Each visited element gains a child, and "a" loses its own: neither changes the walk.
    const ElementWalkCallback callback = [](const CVeskElementPtr& element, void* context) {
        static_cast<Visit*>(context)->order += element->GetTagName() + " ";
        if (element->GetTagName() == "a") {
            std::vector<CVeskElementPtr> children;
            element->GetChildren(&children);
            element->RemoveChild(children[0]->GetId());
        }
        element->AppendChild(WrapText("<added/>"));
        return true;
    };
    EXPECT_TRUE(WalkElementTree(root, callback, static_cast<void*>(&visit)));
    // The list of a is read before its callback removes a1, so a1 is still visited. The added
    // elements come after the lists were read and don't appear.
    EXPECT_EQ(visit.order, "r a a1 b ");

    Visit second;
    void* address = &second;
    // A null root gives false without a visit. The context is passed here as the address of the
    // pointer, and the callback receives the pointer itself, as the visits stored in second show.
    EXPECT_FALSE(WalkElementTree(CVeskElementPtr(), callback, &address));
    std::vector<CVeskElementPtr> children;
    root->GetChildren(&children);
    EXPECT_TRUE(WalkElementTree(children[1], callback, &address));
    // The child that b gained in the first walk is in its list by now and is visited; the one
    // added during this visit isn't.
    EXPECT_EQ(second.order, "b added ");
}

TEST(PageFromImportTest, WebPageImportedTwiceThroughThePlugIn)
{
    ScopedTempDir dir;
    const std::string path = dir / "index.htm";
    WriteFileBytes(path,
                   "<!DOCTYPE html>\n<html><head><title>Home</title></head>\n"
                   "<body class=\"main\"><p style=\"color: red; font-size: 10pt\">Hello</p>"
                   "<a href=\"about.htm\" style=\"font-weight: bold\">About <b>us</b></a>"
                   "</body></html>\n");
    Layout layout;
    const LayoutObjectTemplateList templates = ShippedTemplates();
    // Each round converts the file anew, because building the page empties the converted tree.
    for (int i = 0; i < 2; ++i) {
        const CXmlNode converted = ImportWebPage(path);
        ASSERT_FALSE(converted.IsNull());
        CVeskElementPtr root(new CVeskElement(converted.GetDocumentElement()));
        // The import has to work inside an open update too; the tests above call it without one.
        layout.document()->BeginUpdate();
        BuildPageFromImport(root, GetFileNamePart(path).c_str(), layout.document(), templates);
        layout.document()->EndUpdate();
    }

    const std::vector<CVeskElementPtr> pages = layout.Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->GetProperty("id"), "index");
    EXPECT_EQ(pages[1]->GetProperty("id"), "index-1");
    for (const CVeskElementPtr& page : pages) {
        EXPECT_EQ(page->GetProperty("output"), "index.htm");
        EXPECT_EQ(Dump(GetOrCreatePageHead(page)), "kx:head(title('Home'))");
        // The plug-in gives text as CDATA, hence [Hello] and not 'Hello'. None of it stands
        // straight in the body, so no kx:text appears.
        EXPECT_EQ(Dump(GetOrCreatePageBody(page)),
                  "kx:body[class=main](p[style-color=red,style-font-size=10pt]([Hello]) "
                  "a[href=about.htm,style-font-weight=bold]([About ] b([us])))");
    }
    for (const CVeskElementPtr& page : layout.Pages())
        ExpectWrapped(page);
    // The pages live in the project document, which saves and reloads with them.
    ScopedTempDir saved;
    ASSERT_EQ(SaveProject(layout.project, saved / "site.ksp"), 1);
    const CXmlNode reloaded = LoadProject(saved / "site.ksp");
    XmlNodeVector reloadedPages;
    XmlSelectNodes(reloaded, "//kx:page", reloadedPages);
    EXPECT_EQ(reloadedPages.size(), 2u);
}

TEST(PageFromImportTest, TextStraightInTheBodyKeepsItsPlace)
{
    struct Case {
        bool throughPlugIn;
        const char* body;
        const char* expected;
    };
    // Text that is a direct child of the body gets a kx:text in the same position, and ' middle '
    // keeps its blanks. Neighbouring pieces aren't joined: ' one' and the CDATA 'two' give two
    // objects.
    const Case cases[] = {
        // The plug-in gives such text as CDATA sections.
        {true, "Hello<p>x</p>World", "kx:text([Hello]) p([x]) kx:text([World])"},
        {true, "<p>a</p> middle <b>x</b> end",
         "p([a]) kx:text([ middle ]) b([x]) kx:text([ end])"},
        {true, "\n  <p>a</p>\n  <p>b</p>\n", "p([a]) p([b])"},
        {true, "only", "kx:text([only])"},
        // Text nodes too; white space between elements gives no text object.
        {false, " <p>x</p> one<![CDATA[two]]><i/> \n",
         "p('x') kx:text([ one]) kx:text([two]) i"},
    };
    ScopedTempDir dir;
    const std::string path = dir / "page.htm";
    const LayoutObjectTemplateList templates = ShippedTemplates();
    Layout layout;
    for (const Case& c : cases) {
        const std::string page = std::string("<html><body>") + c.body + "</body></html>";
        CXmlNode converted;
        if (c.throughPlugIn) {
            WriteFileBytes(path, page);
            converted = ImportWebPage(path);
            ASSERT_FALSE(converted.IsNull()) << c.body;
        }
        // A converted page is a DOM tree already and just needs a wrapper. Parsing the markup
        // directly instead keeps its text nodes, which the plug-in would turn into CDATA.
        const CVeskElementPtr root =
            c.throughPlugIn ? CVeskElementPtr(new CVeskElement(converted.GetDocumentElement()))
                            : WrapText(page);
        BuildPageFromImport(root, "page.htm", layout.document(), templates);
        // The cases share one layout that gains a page each time, so the last page is the one just
        // built.
        const CVeskElementPtr body = GetOrCreatePageBody(layout.Pages().back());
        EXPECT_EQ(Dump(body), "kx:body(" + std::string(c.expected) + ")") << c.body;
        ExpectWrapped(body);
    }
}
