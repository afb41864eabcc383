// Node handles and the node-level functions: lifetimes across documents (run under
// AddressSanitizer), namespace declarations as attributes, names, child lists, structural
// edits, identity, values and text content.
#include <gtest/gtest.h>

#include "Shared/Xml/XmlVariantNode.h"
#include "XmlTestSupport.h"

namespace {

const std::string kKx = kProgramNamespaceUri;

CXmlNode NewDocumentWithRoot(const std::string& root)
{
    return ParseDocument("<" + root + "/>");
}

TEST(XmlLifetimeTest, RemovedNodeMovesToASecondDocumentThatOutlivesTheFirst)
{
    CXmlNode second = NewDocumentWithRoot("s");
    CXmlNode moved;
    {
        CXmlNode first = ParseDocument("<r xmlns:kx=\"" + kKx +
                                       "\"><kx:a id=\"1\"><b>t</b></kx:a><c/></r>");
        moved = XmlFindDescendant(first, "kx:a");
        XmlRemoveNode(moved);
        EXPECT_TRUE(moved.GetParentNode().IsNull());
        EXPECT_EQ(first.GetXml(), "<r xmlns:kx=\"" + kKx + "\"><c/></r>\n");
        second.GetDocumentElement().AppendChild(moved);
    }
    // The first document is gone; the node lives in the second one.
    EXPECT_EQ(second.GetXml(),
              "<s><kx:a xmlns:kx=\"" + kKx + "\" id=\"1\"><b>t</b></kx:a></s>\n");
    EXPECT_TRUE(moved.GetOwnerDocument() == second);
    EXPECT_EQ(moved.GetNamespaceURI(), kKx);
    // The declaration the text needs is not an attribute of the node.
    std::vector<std::string> names;
    XmlGetAttributeNames(moved, names);
    EXPECT_EQ(names, std::vector<std::string>{"id"});
}

TEST(XmlLifetimeTest, FragmentOutlivesItsTemporaryDocument)
{
    CXmlNode child;
    {
        CXmlNode fragment =
            XmlParseFragment(kProgramNamespaceDeclarations, "<kx:x a=\"1\"><y/></kx:x>tail");
        child = fragment.GetFirstChild();
    }
    EXPECT_EQ(child.GetXml(), "<kx:x xmlns:kx=\"" + kKx + "\" a=\"1\"><y/></kx:x>");
    EXPECT_EQ(child.GetParentNode().GetNodeType(), kXmlNodeDocumentFragment);
    EXPECT_EQ(child.GetNextSibling().GetText(), "tail");

    // Put into a document that declares the prefix, it uses that declaration.
    CXmlNode site = ParseDocument("<kx:website xmlns:kx=\"" + kKx + "\"/>");
    site.GetDocumentElement().AppendChild(child);
    EXPECT_EQ(site.GetXml(),
              "<kx:website xmlns:kx=\"" + kKx + "\"><kx:x a=\"1\"><y/></kx:x></kx:website>\n");
}

TEST(XmlLifetimeTest, DetachedNodesAreFreedOnceWhateverTheOrder)
{
    // Handles dropped in every order; the sanitizers report a double free or a leak.
    for (int order = 0; order < 4; ++order) {
        SCOPED_TRACE(order);
        CXmlNode document = ParseDocument("<r><a><b/></a><c/></r>");
        CXmlNode a = XmlFindDescendant(document, "a");
        CXmlNode b = XmlFindDescendant(document, "b");
        CXmlNode removed = document.GetDocumentElement().RemoveChild(a);
        CXmlNode clone = removed.CloneNode(true);
        CXmlNode created = document.CreateElement("new");
        CXmlNode fragment = document.CreateDocumentFragment();
        fragment.AppendChild(document.CreateTextNode("x"));
        switch (order) {
        case 0:
            document = CXmlNode();
            break;
        case 1:
            a = removed = CXmlNode();
            break;
        case 2:
            b = CXmlNode();
            document = CXmlNode();
            clone = CXmlNode();
            break;
        default:
            XmlRemoveNode(b);
            a = removed = b = CXmlNode();
            break;
        }
        if (!clone.IsNull()) {
            EXPECT_EQ(clone.GetXml(), "<a><b/></a>");
        }
        EXPECT_EQ(created.GetNodeName(), "new");
        EXPECT_EQ(Summary(fragment), "'x'");
    }
}

TEST(XmlLifetimeTest, HandlesFollowANodeIntoAnotherDocument)
{
    CXmlNode target = NewDocumentWithRoot("t");
    CXmlNode attribute;
    CXmlNode text;
    {
        CXmlNode source = ParseDocument("<r><a k=\"v\">x</a></r>");
        CXmlNode a = XmlFindDescendant(source, "a");
        attribute = a.GetAttributeNode("k");
        text = a.GetFirstChild();
        target.GetDocumentElement().AppendChild(a);
    }
    EXPECT_EQ(XmlGetAttributeNodeValue(attribute), "v");
    text.SetNodeValue("y");
    EXPECT_EQ(target.GetXml(), "<t><a k=\"v\">y</a></t>\n");
    XmlRemoveNode(text);
    target = CXmlNode();
    EXPECT_EQ(text.GetXml(), "y");
}

TEST(XmlLifetimeTest, ClonesAreNewNodesWhateverIsHeld)
{
    CXmlNode document = ParseDocument("<r a=\"1\"><e>t<!--c--></e></r>");
    CXmlNode e = XmlFindDescendant(document, "e");
    CXmlNode text = e.GetFirstChild();
    CXmlNode comment = e.GetLastChild();
    CXmlNode attribute = document.GetDocumentElement().GetAttributeNode("a");
    CXmlNode declaration;
    {
        CXmlNode copy = document.CloneNode(true);
        EXPECT_FALSE(copy == document);
        EXPECT_EQ(copy.GetXml(), document.GetXml());
        CXmlNode copiedE = XmlFindDescendant(copy, "e");
        EXPECT_FALSE(copiedE == e);
        EXPECT_FALSE(copiedE.GetFirstChild() == text);
        copiedE.GetFirstChild().SetNodeValue("changed");
        EXPECT_EQ(text.GetText(), "t");
        XmlSetAttribute(copy.GetDocumentElement(), "xmlns:p", "urn:p");
        declaration = copy.GetDocumentElement().GetAttributeNode("xmlns:p");
    }
    const CXmlNode clones[] = {e.CloneNode(true), text.CloneNode(true), comment.CloneNode(true),
                               attribute.CloneNode(true), declaration.CloneNode(true),
                               e.CloneNode(false)};
    for (const CXmlNode& clone : clones)
        EXPECT_TRUE(clone.GetParentNode().IsNull());
    EXPECT_FALSE(clones[0] == e);
    EXPECT_EQ(clones[0].GetXml(), "<e>t<!--c--></e>");
    EXPECT_FALSE(clones[1] == text);
    clones[1].SetNodeValue("other");
    EXPECT_EQ(text.GetText(), "t");
    EXPECT_EQ(clones[3].GetXml(), "a=\"1\"");
    EXPECT_EQ(clones[4].GetXml(), "xmlns:p=\"urn:p\"");
    EXPECT_EQ(clones[5].GetXml(), "<e/>");
    // The declaration taken off its element keeps its value while held.
    XmlRemoveAttributes(declaration.GetOwnerDocument().GetDocumentElement(), nullptr);
    EXPECT_EQ(XmlGetNodeValue(declaration), "urn:p");
}

TEST(XmlLifetimeTest, SubtreesCopiedOrMovedIntoAnotherDocumentOwnTheirStrings)
{
    // Every kind of content a layout may hold, cloned or moved into another document; each
    // document then dies first in turn. The sanitizers report a string the target frees
    // although the source still owns it.
    const std::string source =
        "<!DOCTYPE r [<!ENTITY e \"ent<i>ity</i>\">]><r xmlns:p=\"urn:p\">"
        "<a p:x=\"1\" y=\"&amp;\"><!-- note --><?pi data?><![CDATA[c<d]]>&e;&#65;"
        "<p:b p:z=\"2\"><!--inner--><?inner?></p:b></a></r>";
    const std::string expected =
        "<a xmlns:p=\"urn:p\" p:x=\"1\" y=\"&amp;\"><!-- note --><?pi data?><![CDATA[c<d]]>"
        "ent<i>ity</i>A<p:b p:z=\"2\"><!--inner--><?inner?></p:b></a>";
    enum class Way { Clone, MoveOfAClone, Move };
    for (Way way : {Way::Clone, Way::MoveOfAClone, Way::Move}) {
        for (bool parsedTarget : {false, true}) {
            for (bool sourceDiesFirst : {false, true}) {
                SCOPED_TRACE(testing::Message() << static_cast<int>(way) << parsedTarget
                                                << sourceDiesFirst);
                CXmlNode target;
                if (parsedTarget) {
                    target = NewDocumentWithRoot("t");
                } else {
                    ASSERT_EQ(XmlCreateDocument(target), 1);
                    target.AppendChild(target.CreateElement("t"));
                }
                CXmlNode moved;
                {
                    CXmlNode document;
                    ASSERT_EQ(XmlCreateDocument(document), 1);
                    document.SetValidateOnParse(false);  // the entity needs no other declaration
                    ASSERT_TRUE(document.LoadXml(source)) << document.GetParseError().reason;
                    CXmlNode a = XmlFindDescendant(document, "a");
                    if (way == Way::Move)
                        moved = a;
                    else if (way == Way::Clone)
                        moved = a.CloneNode(true);
                    else
                        moved = document.GetDocumentElement().AppendChild(a.CloneNode(true));
                    target.GetDocumentElement().AppendChild(moved);
                    if (!sourceDiesFirst) {
                        EXPECT_EQ(moved.GetXml(), expected);
                        target = moved = CXmlNode();
                        if (way != Way::Move) {
                            EXPECT_EQ(XmlFindDescendant(document, "a").GetXml(), expected);
                        }
                    }
                }
                if (sourceDiesFirst) {
                    EXPECT_EQ(moved.GetXml(), expected);
                    // Moved on once more, out of the document it came to.
                    CXmlNode third = NewDocumentWithRoot("u");
                    third.GetDocumentElement().AppendChild(moved.CloneNode(true));
                    third.GetDocumentElement().AppendChild(moved);
                    target = moved = CXmlNode();
                    EXPECT_EQ(Summary(third), "<u>(<a>(#comment ?pi [c<d] 'ent' <i>('ity') 'A' "
                                              "<p:b>(#comment ?inner)) <a>(#comment ?pi [c<d] "
                                              "'ent' <i>('ity') 'A' <p:b>(#comment ?inner)))");
                }
            }
        }
    }
}

bool DropsProgramNames(std::string_view name)
{
    return name.starts_with("kx") || name == "xmlns:kx";
}
constexpr bool (*DropsNothing)(std::string_view) = nullptr;

TEST(XmlLifetimeTest, AnElementCopiedIntoADocumentIsWhatACopyARemovalAndAMoveMake)
{
    // Prefixes declared above the element, inside it, redeclared and shadowed, a default
    // namespace, one left floating by a removed declaration, and every kind of node.
    struct Source {
        const char* name;
        std::string text;
        const char* removedDeclaration;  // taken off <a> after parsing, or null
    };
    const Source sources[] = {
        {"namespaces",
         "<r xmlns:p=\"urn:p\" xmlns:kx=\"urn:k\"><a kxid=\"1\" p:x=\"1\" xmlns:q=\"urn:q\" "
         "kx:z=\"2\"><q:b xmlns:p=\"urn:other\" p:y=\"2\"><p:c/></q:b><kx:d xmlns:kx=\"urn:k\" "
         "kxid=\"3\"/><e xmlns=\"urn:d\" kxold=\"\"><f/></e></a></r>",
         nullptr},
        {"floating", "<r><a xmlns:q=\"urn:q\" kxid=\"1\"><q:b q:y=\"1\"/></a></r>", "xmlns:q"},
        {"nodes",
         "<!DOCTYPE r [<!ENTITY e \"ent<i>ity</i>\">]><r><a kxid=\"1\" v=\"&quot;&amp;&#10;\">"
         "<!-- note --><?pi data?><![CDATA[c<d]]>&e;&#233; &lt;&gt;<b kxid=\"2\">t</b></a></r>",
         nullptr},
    };
    enum class Target { SameDocument, ParsedDocument, CreatedDocument };
    for (const Source& source : sources) {
        for (Target where : {Target::SameDocument, Target::ParsedDocument, Target::CreatedDocument}) {
            for (bool (*drops)(std::string_view) : {&DropsProgramNames, DropsNothing}) {
                SCOPED_TRACE(testing::Message() << source.name << static_cast<int>(where)
                                                << (drops != nullptr));
                CXmlNode document;
                ASSERT_EQ(XmlCreateDocument(document), 1);
                document.SetValidateOnParse(false);
                ASSERT_TRUE(document.LoadXml(source.text)) << document.GetParseError().reason;
                CXmlNode a = XmlFindDescendant(document, "a");
                if (source.removedDeclaration != nullptr)
                    a.RemoveAttribute(source.removedDeclaration);
                const std::string sourceText = a.GetXml();
                CXmlNode target = document;
                if (where == Target::ParsedDocument) {
                    target = ParseDocument("<t xmlns:p=\"urn:x\" xmlns:kx=\"urn:k\"/>");
                } else if (where == Target::CreatedDocument) {
                    ASSERT_EQ(XmlCreateDocument(target), 1);
                    target.AppendChild(target.CreateElement("t"));
                }
                const CXmlNode parent = target.GetDocumentElement();

                CXmlNode expected = a.CloneNode(true);
                if (drops != nullptr)
                    XmlRemoveAttributesWhere(expected, drops);
                const std::string detachedText = expected.GetXml();
                parent.AppendChild(expected);

                CXmlNode copy = XmlCloneElementInto(a, parent, drops);
                EXPECT_TRUE(copy.GetParentNode().IsNull());
                EXPECT_TRUE(copy.GetOwnerDocument() == target);
                EXPECT_EQ(copy.GetXml(), detachedText);
                parent.AppendChild(copy);
                EXPECT_EQ(copy.GetXml(), expected.GetXml());
                EXPECT_EQ(a.GetXml(), sourceText);
                // The copy owns its strings: its text survives the source.
                if (where != Target::SameDocument) {
                    const std::string text = copy.GetXml();
                    document = a = CXmlNode();
                    EXPECT_EQ(copy.GetXml(), text);
                }
            }
        }
    }
}

TEST(XmlNamespaceAttributeTest, DeclarationsAreListedReadSetAndRemoved)
{
    CXmlNode document = ParseDocument("<r xmlns:kx=\"" + kKx + "\" kxid=\"1\"><kx:a kx:b=\"2\"/></r>");
    CXmlNode root = document.GetDocumentElement();
    std::vector<std::string> names;
    XmlGetAttributeNames(root, names);
    EXPECT_EQ(names, (std::vector<std::string>{"xmlns:kx", "kxid"}));
    EXPECT_EQ(XmlGetAttribute(root, "xmlns:kx"), kKx);
    EXPECT_EQ(XmlGetAttributeNodeValue(XmlGetAttributeNode(root, "xmlns:kx")), kKx);
    std::vector<NameValuePair> pairs;
    XmlGetAttributeList(root, pairs);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].name, "xmlns:kx");
    EXPECT_EQ(pairs[0].value, kKx);

    // Removed, the names that used it keep their namespace; the text declares it again.
    XmlRemoveAttributes(root, nullptr);
    names.clear();
    XmlGetAttributeNames(root, names);
    EXPECT_TRUE(names.empty());
    CXmlNode a = XmlFindDescendant(document, "kx:a");
    EXPECT_EQ(a.GetNamespaceURI(), kKx);
    CXmlNode reparsed = ParseDocument(document.GetXml());
    EXPECT_EQ(XmlFindDescendant(reparsed, "kx:a").GetNamespaceURI(), kKx);
    EXPECT_EQ(XmlFindDescendant(reparsed, "kx:a").GetAttributeNode("kx:b").GetNamespaceURI(), kKx);

    // Set again, it is an attribute once more and binds the names below it.
    XmlSetAttribute(root, "xmlns:kx", kKx);
    EXPECT_EQ(XmlGetAttribute(root, "xmlns:kx"), kKx);
    EXPECT_EQ(document.GetXml(), "<r xmlns:kx=\"" + kKx + "\"><kx:a kx:b=\"2\"/></r>\n");
    XmlSetAttribute(root, "xmlns:xsl", kXslNamespaceUri);
    names.clear();
    XmlGetAttributeNames(root, names);
    EXPECT_EQ(names, (std::vector<std::string>{"xmlns:kx", "xmlns:xsl"}));
    EXPECT_TRUE(IsXmlnsAttributeName("xmlns:kx"));
    EXPECT_FALSE(IsXmlnsAttributeName("xmlns"));
    EXPECT_FALSE(IsXmlnsAttributeName("kxid"));
}

TEST(XmlNamespaceAttributeTest, InvalidNamesThrow)
{
    CXmlNode document = NewDocumentWithRoot("r");
    CXmlNode root = document.GetDocumentElement();
    const char* badElements[] = {"1grid", "a b", "", "a:b:c", "xmlns:x"};
    for (const char* name : badElements)
        EXPECT_THROW(document.CreateElement(name), CXmlDomError) << name;
    const char* badAttributes[] = {"1a", "a b", "", "undeclared:x", "xmlns:", "xmlns:xml"};
    for (const char* name : badAttributes)
        EXPECT_THROW(XmlSetAttribute(root, name, "v"), CXmlDomError) << name;
    EXPECT_THROW(XmlSetAttribute(root, "xmlns:p", ""), CXmlDomError);
    // A prefixed element name whose prefix is not bound yet is kept as written.
    CXmlNode valueOf = document.CreateElement("xsl:value-of");
    EXPECT_EQ(valueOf.GetNodeName(), "xsl:value-of");
    EXPECT_EQ(valueOf.GetNamespaceURI(), "");
}

TEST(XmlNamespaceAttributeTest, UnboundPrefixedElementsBindWhenTheTextIsParsedAgain)
{
    CXmlNode stylesheet;
    ASSERT_EQ(XmlCreateStylesheet(stylesheet), 1);
    CXmlNode template_ = stylesheet.CreateElement("xsl:template");
    template_.SetAttribute("match", "/");
    CXmlNode valueOf = stylesheet.CreateElement("xsl:value-of");
    valueOf.SetAttribute("select", "'x'");
    template_.AppendChild(valueOf);
    XmlGetStylesheetElement(stylesheet).AppendChild(template_);
    CXmlNode reparsed = ParseDocument(stylesheet.GetXml());
    EXPECT_EQ(XmlFindDescendant(reparsed, "xsl:value-of").GetNamespaceURI(), kXslNamespaceUri);
}

TEST(XmlNodeTest, DomRulesForInsertion)
{
    CXmlNode document = ParseDocument("<r><a><b/></a></r>");
    CXmlNode a = XmlFindDescendant(document, "a");
    CXmlNode b = XmlFindDescendant(document, "b");
    EXPECT_THROW(b.AppendChild(a), CXmlDomError);
    EXPECT_THROW(a.AppendChild(a), CXmlDomError);
    EXPECT_THROW(document.AppendChild(document.CreateElement("second")), CXmlDomError);
    EXPECT_THROW(document.AppendChild(document.CreateTextNode("t")), CXmlDomError);
    EXPECT_THROW(a.InsertBefore(document.CreateElement("x"), document.GetDocumentElement()),
                 CXmlDomError);
    EXPECT_THROW(a.AppendChild(CXmlNode()), CXmlDomError);
    EXPECT_THROW(CXmlNode().GetNodeName(), CXmlDomError);
    document.AppendChild(document.CreateComment("c"));
    EXPECT_EQ(Summary(document), "<r>(<a>(<b>)) #comment");
}

TEST(XmlNodeTest, ChildListsAndStructuralEdits)
{
    CXmlNode document = ParseDocument("<p><m/><n/><o/></p>");
    CXmlNode p = document.GetDocumentElement();
    XmlNodeVector nodes = {p};
    XmlGetChildNodes(p, nodes);
    EXPECT_EQ(nodes.size(), 3u);
    XmlNodeVector elements = {p};
    XmlGetChildElements(p, elements);
    EXPECT_EQ(elements.size(), 3u);

    XmlReplaceNodeWithNodes(XmlFindDescendant(p, "n"),
                            {document.CreateElement("x"), document.CreateElement("y")});
    EXPECT_EQ(Summary(p), "<m> <x> <y> <o>");
    XmlReplaceNodeWithNodes(XmlFindDescendant(p, "x"), {});
    EXPECT_EQ(Summary(p), "<m> <y> <o>");
    EXPECT_TRUE(Thrown([&] { XmlReplaceNodeWithNodes(XmlFindDescendant(p, "y"), {CXmlNode()}); }));
    EXPECT_EQ(Summary(p), "<m> <y> <o>");

    XmlInsertBefore(p, document.CreateElement("end"), CXmlNode());
    XmlInsertBefore(p, document.CreateElement("start"), XmlFindDescendant(p, "m"));
    EXPECT_EQ(Summary(p), "<start> <m> <y> <o> <end>");

    CXmlNode detached = document.CreateElement("loose");
    const auto thrown = Thrown([&] { XmlRemoveNode(detached); });
    ASSERT_TRUE(thrown.has_value());
    EXPECT_NE(thrown->GetMessage().find("Invalid arguments passed"), std::string::npos);

    XmlNodeVector clones = {p};
    XmlCloneNodes({XmlFindDescendant(p, "m"), XmlFindDescendant(p, "o")}, clones);
    ASSERT_EQ(clones.size(), 3u);
    EXPECT_TRUE(clones[1].GetParentNode().IsNull());
    EXPECT_THROW(XmlCloneNodes({CXmlNode()}, clones), CXmlDomError);

    XmlRemoveChildren(p);
    EXPECT_FALSE(p.HasChildNodes());
}

TEST(XmlNodeTest, SameNodeComparesPlaces)
{
    CXmlNode one = ParseDocument("<r><a/><b><c/></b></r>");
    CXmlNode two = ParseDocument("<s><x/><y><z/></y></s>");
    CXmlNode b = XmlFindDescendant(one, "b");
    const struct {
        const char* name;
        CXmlNode a;
        CXmlNode b;
        bool same;
    } cases[] = {
        {"both null", CXmlNode(), CXmlNode(), true},
        {"one null", b, CXmlNode(), false},
        {"node and itself", b, XmlFindDescendant(one, "b"), true},
        {"siblings", b, XmlFindDescendant(one, "a"), false},
        {"parent and child", b, XmlFindDescendant(one, "c"), false},
        {"same place in another document", XmlFindDescendant(one, "c"),
         XmlFindDescendant(two, "z"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlIsSameNode(c.a, c.b), c.same) << c.name;

    CXmlNode copy = ParseDocument("<r><a/></r>");
    copy.GetDocumentElement().AppendChild(b.CloneNode(true));
    EXPECT_TRUE(XmlIsSameNode(b, XmlFindDescendant(copy, "b")));
    EXPECT_TRUE(XmlIsChildOf(XmlFindDescendant(one, "c"), b));
    EXPECT_FALSE(XmlIsChildOf(b, XmlFindDescendant(one, "c")));
}

TEST(XmlNodeTest, ValuesAndAttributes)
{
    CXmlNode document = ParseDocument("<r a=\"\" b=\"x&amp;y\">text<![CDATA[c]]></r>");
    CXmlNode root = document.GetDocumentElement();
    EXPECT_EQ(XmlGetAttribute(root, "a"), "");
    EXPECT_EQ(XmlGetAttribute(root, "missing"), "");
    EXPECT_EQ(XmlGetAttribute(root, "b"), "x&y");
    EXPECT_THROW(XmlGetNodeValue(root), CXmlDomError);
    EXPECT_EQ(XmlGetNodeValue(root.GetFirstChild()), "text");
    EXPECT_EQ(XmlGetNodeValue(root.GetAttributeNode("b")), "x&y");
    XmlSetNodeValue(root.GetAttributeNode("b"), "<&\">");
    EXPECT_EQ(root.GetXml(), "<r a=\"\" b=\"&lt;&amp;&quot;&gt;\">text<![CDATA[c]]></r>");

    std::vector<std::string> names = {"kept"};
    XmlGetAttributeNames(root, names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "a", "b"}));
    EXPECT_THROW(XmlGetAttributeNames(root.GetFirstChild(), names), CXmlDomError);

    CXmlNode other = ParseDocument("<o b=\"old\" c=\"3\"/>").GetDocumentElement();
    XmlCopyAttributes(root, other);
    EXPECT_EQ(other.GetXml(), "<o b=\"&lt;&amp;&quot;&gt;\" c=\"3\" a=\"\"/>");
    XmlRemoveEmptyAttributes(other);
    EXPECT_EQ(other.GetXml(), "<o b=\"&lt;&amp;&quot;&gt;\" c=\"3\"/>");

    const Variant variant = XmlToVariant(root);
    auto object = std::get<std::shared_ptr<VariantObject>>(variant);
    EXPECT_TRUE(std::dynamic_pointer_cast<CXmlVariantNode>(object)->GetNode() == root);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(XmlToVariant(CXmlNode())));
    EXPECT_TRUE(Thrown([] { XmlToElement(CXmlNode()); }).has_value());
    EXPECT_TRUE(Thrown([&] { XmlToElement(root.GetFirstChild()); }).has_value());
}

TEST(XmlNodeTest, TextAndCDataContent)
{
    CXmlNode document = ParseDocument("<r>a<e/>b</r>");
    CXmlNode root = document.GetDocumentElement();
    EXPECT_EQ(XmlGetTextChild(root, false).GetText(), "a");
    XmlReplaceElementText(root, "c");
    EXPECT_EQ(Summary(root), "<e> 'c'");
    XmlReplaceElementText(root, "");
    EXPECT_EQ(Summary(root), "<e> ''");

    // Adjacent text nodes made by a program are merged first.
    CXmlNode merged = document.CreateElement("m");
    merged.AppendChild(document.CreateTextNode("a"));
    merged.AppendChild(document.CreateTextNode("b"));
    EXPECT_EQ(XmlGetTextChild(merged, false).GetText(), "ab");
    EXPECT_EQ(Summary(merged), "'ab'");

    CXmlNode cdataOnly = ParseDocument("<r><![CDATA[x]]></r>").GetDocumentElement();
    EXPECT_TRUE(XmlGetTextChild(cdataOnly, false).IsNull());
    XmlGetTextChild(cdataOnly, true);
    EXPECT_EQ(Summary(cdataOnly), "[x] ''");

    CXmlNode noCData = ParseDocument("<r>t</r>").GetDocumentElement();
    EXPECT_EQ(XmlGetCDataChild(noCData).GetNodeType(), kXmlNodeCData);
    EXPECT_EQ(noCData.GetXml(), "<r>t<![CDATA[]]></r>");
    XmlReplaceElementCData(noCData, "new <text>");
    EXPECT_EQ(noCData.GetXml(), "<r>t<![CDATA[new <text>]]></r>");
    XmlNodeVector texts;
    XmlGetTextChildren(noCData, texts);
    XmlGetCDataChildren(noCData, texts);
    EXPECT_EQ(texts.size(), 2u);
    XmlRemoveCDataChildren(noCData);
    XmlRemoveTextChildren(noCData);
    EXPECT_FALSE(noCData.HasChildNodes());
    EXPECT_TRUE(Thrown([] { XmlGetTextChild(CXmlNode(), true); }).has_value());
    EXPECT_TRUE(Thrown([] { XmlReplaceElementText(CXmlNode(), "x"); }).has_value());
}

}  // namespace
