/*
 * Checks how document elements nest updates, swap the XML part they wrap, add pages and find page
 * parts, and how the shared pointer counts its owners. The element tests record notifications in
 * an observer's log and compare it with one string, so the order of events is checked along with
 * their content. Where a tree changes, the result is read from the wrappers and from the XML,
 * because the two have to stay in step. Element ids come from a shared counter, so expected ids
 * are computed from a value taken just before wrapping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Model/ContentDocument.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"
#include "VeskElementTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// An empty optional gives false, so a missing exception fails the expectation. The text is
// searched for instead of compared because other text precedes it in the message.
bool IsInternalError(const std::optional<CVeskException>& e)
{
    return e && e->GetMessage().find(" : An internal error has occurred.") != std::string::npos;
}

// The tags of the children, in order.
std::string ChildTags(const CVeskElementPtr& element)
{
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    std::string text;
    for (const CVeskElementPtr& child : children)
        text += (text.empty() ? "" : " ") + TagOf(child.Get());
    return text;
}

// The page is a plain element without a layout document around it, which is enough for the page
// part functions. The declarations let the kx prefix resolve both in the page tag and in inner.
CVeskElementPtr NewPage(const std::string& inner)
{
    return CVeskElementPtr(new CVeskElement(XmlParseElement(
        kProgramNamespaceDeclarations, "<kx:page id=\"p\">" + inner + "</kx:page>")));
}

// Counts deletions in an int owned by the test. That int must outlive the object, because the
// destructor writes to it.
class Tracked {
public:
    explicit Tracked(int* deleted) : m_deleted(deleted) {}
    virtual ~Tracked() { ++*m_deleted; }
    int value = 7;

private:
    int* m_deleted;
};

}  // namespace

TEST(VeskDocumentElement, NestedUpdatesAnnounceTheirDepths)
{
    CVeskElementPtr holder(new CContentDocument());
    // The cast only borrows the object; holder remains the owner and must live as long as document
    // is used.
    auto* document = static_cast<CVeskDocumentElement*>(holder.Get());
    RecordingElementObserver log;
    document->Attach(&log);
    EXPECT_EQ(document->GetUpdateDepth(), -1);
    // With no update open, ending one throws, and the failed call neither moves the depth nor
    // reaches the observer.
    EXPECT_TRUE(IsInternalError(Thrown([&] { document->EndUpdate(); })));
    EXPECT_EQ(document->GetUpdateDepth(), -1);
    EXPECT_TRUE(log.lines.empty());

    // A begin reports the depth it enters and an end the depth it leaves. From -1 the two begins
    // give 4/0 and 4/1, the two ends give 5/1 and 5/0, and the depth is back at -1.
    document->BeginUpdate();
    document->BeginUpdate();
    document->EndUpdate();
    document->EndUpdate();
    EXPECT_EQ(log.Text(), "4/0, 4/1, 5/1, 5/0");
    EXPECT_EQ(document->GetUpdateDepth(), -1);
}

TEST(VeskDocumentElement, AttachingAnotherPartReplacesEveryElement)
{
    CVeskElementPtr holder(new CContentDocument());
    auto* document = static_cast<CVeskDocumentElement*>(holder.Get());
    // Until a part is attached, the document has no XML node and its id is 0.
    EXPECT_EQ(document->GetId(), 0);
    EXPECT_TRUE(document->GetXmlElement().IsNull());

    CXmlNode first = NewProject();
    const CXmlNode firstContent = GetOrCreateContentElement(first);
    firstContent.AppendChild(XmlParseElement("", "<news><title/></news>"));
    firstContent.AppendChild(XmlParseElement("", "<links/>"));
    CVeskElement::SetXmlElementId(firstContent, 900);
    // Taken before attaching, since attaching hands out the ids. Children are numbered before
    // their parents: title gets next, news next + 1 and links next + 2, while the content element
    // keeps its own 900.
    const int next = CVeskElement::NextElementId() + 1;
    document->AttachRootNode(firstContent);
    EXPECT_EQ(document->GetId(), 900);
    EXPECT_EQ(ChildTags(holder), "news links");
    EXPECT_EQ(document->GetChildById(next + 1)->GetTagName(), "news");  // after its title

    RecordingElementObserver log;
    document->Attach(&log);
    CXmlNode second = NewProject();
    const CXmlNode secondContent = GetOrCreateContentElement(second);
    secondContent.AppendChild(XmlParseElement("", "<faq><entry/></faq>"));
    // The update pair brackets the whole swap as 4/0 and 5/0. For each old child, the 2 entries of
    // its subtree come before its 3 entries, descendants first (title, then news). The new faq
    // gets one 1 entry, and its own child gets none.
    document->BeginUpdate();
    document->AttachRootNode(secondContent);
    document->EndUpdate();
    // Ascending ids: news (next + 1) before links (next + 2).
    EXPECT_EQ(log.Text(),
              "4/0, 2 kx:content title, 2 kx:content news, 3 kx:content title, "
              "3 kx:content news, 2 kx:content links, 3 kx:content links, 1 kx:content faq>-, "
              "5/0");
    EXPECT_EQ(document->GetId(), 900);  // carried over to the new part
    // Every element of the new part has a fresh id, handed out after the old ones.
    std::vector<CVeskElementPtr> children;
    document->GetChildren(&children);
    ASSERT_EQ(children.size(), 1u);
    std::vector<CVeskElementPtr> entries;
    children[0]->GetChildren(&entries);
    ASSERT_EQ(entries.size(), 1u);
    // The highest old id was next + 2, held by links, so a larger one shows that no number was
    // reused.
    EXPECT_GT(entries[0]->GetId(), next + 2);
    EXPECT_EQ(children[0]->GetId(), entries[0]->GetId() + 1);
    // The new part took the old one's place in the first document.
    EXPECT_TRUE(GetOrCreateContentElement(first) == secondContent);
    EXPECT_EQ(Summary(first.GetDocumentElement()), "<kx:content>(<faq>(<entry>)) <kx:layout>");
}

TEST(VeskDocumentElement, AddPageGivesUniquePageIds)
{
    CXmlNode project = NewProject();
    CVeskElementPtr holder(new CLayoutDocument());
    auto* layout = static_cast<CLayoutDocument*>(holder.Get());
    // Adding a page needs an attached layout node. Without one the call throws and leaves no child
    // behind.
    EXPECT_TRUE(IsInternalError(Thrown([&] { layout->AddPage(); })));
    EXPECT_EQ(layout->GetChildCount(), 0);

    layout->AttachRootNode(GetOrCreateLayoutElement(project));
    RecordingElementObserver log;
    layout->Attach(&log);
    CVeskElementPtr first = layout->AddPage();
    CVeskElementPtr second = layout->AddPage();
    // The first page takes the plain id; for the second that id is in use, so it gets the suffix
    // -1.
    EXPECT_EQ(first->GetProperty("id"), "page");
    EXPECT_EQ(second->GetProperty("id"), "page-1");
    // Each page is announced once, with - standing for no following sibling. Its head and body get
    // no entries of their own.
    EXPECT_EQ(log.Text(), "1 kx:layout kx:page>-, 1 kx:layout kx:page>-");
    EXPECT_EQ(ChildTags(first), "kx:head kx:body");
    EXPECT_EQ(Summary(GetOrCreateLayoutElement(project)),
              "<kx:page>(<kx:head> <kx:body>) <kx:page>(<kx:head> <kx:body>)");
    EXPECT_EQ(first->GetParent(), holder);
    EXPECT_GT(second->GetId(), first->GetId());
    EXPECT_NE(ChildTags(second), "");
}

TEST(PageParts, PartsAreFoundOrCreatedBeforeTheBody)
{
    CVeskElementPtr page = NewPage("<kx:head/><kx:body/>");
    // The missing footer goes directly before the body, not at the end. A second call must return
    // the same wrapper instead of adding another footer.
    CVeskElementPtr footer = GetOrCreatePageFooter(page);
    EXPECT_EQ(ChildTags(page), "kx:head kx:footer kx:body");
    EXPECT_EQ(Summary(page->GetXmlElement()), "<kx:head> <kx:footer> <kx:body>");
    EXPECT_EQ(GetOrCreatePageFooter(page), footer);
    EXPECT_EQ(footer->GetXmlElement().GetNamespaceURI(), kProgramNamespaceUri);

    CVeskElementPtr bodyOnly = NewPage("<kx:body/>");
    RecordingElementObserver log;
    bodyOnly->Attach(&log);
    // Only the first call creates the head, so the log has a single entry. The tag after > is the
    // sibling it was inserted before.
    CVeskElementPtr head = GetOrCreatePageHead(bodyOnly);
    EXPECT_EQ(GetOrCreatePageHead(bodyOnly), head);
    EXPECT_EQ(log.Text(), "1 kx:page kx:head>kx:body");
    EXPECT_EQ(ChildTags(bodyOnly), "kx:head kx:body");

    // On an empty page the parts asked for in order end up in that order.
    CVeskElementPtr empty = NewPage("");
    GetOrCreatePageHead(empty);
    GetOrCreatePageHeader(empty);
    GetOrCreatePageFooter(empty);
    CVeskElementPtr body = GetOrCreatePageBody(empty);
    EXPECT_EQ(Summary(empty->GetXmlElement()), "<kx:head> <kx:header> <kx:footer> <kx:body>");
    EXPECT_EQ(ChildTags(empty), "kx:head kx:header kx:footer kx:body");

    struct Case {
        bool (*predicate)(const CVeskElementPtr&);
        const char* tag;
    };
    std::vector<CVeskElementPtr> parts;
    empty->GetChildren(&parts);
    const std::vector<Case> cases{{IsHeadElement, "kx:head"},
                                  {IsHeaderElement, "kx:header"},
                                  {IsFooterElement, "kx:footer"},
                                  {IsBodyElement, "kx:body"}};
    // Each predicate is tried on all four parts, sixteen pairs in total, and must accept only the
    // part with its own tag. A null element throws instead of counting as a mismatch.
    for (const Case& c : cases) {
        for (const CVeskElementPtr& part : parts)
            EXPECT_EQ(c.predicate(part), part->GetTagName() == c.tag) << c.tag;
        EXPECT_TRUE(Thrown([&] { c.predicate(CVeskElementPtr()); })) << c.tag;
    }
    EXPECT_TRUE(Thrown([] { GetOrCreatePageHead(CVeskElementPtr()); }));
    EXPECT_TRUE(Thrown([] { GetOrCreatePageBody(CVeskElementPtr()); }));

    // The body variable still owns the element, so the wrapper outlives its removal and can be
    // asked for its parent. As it has none now, removing it again is an internal error.
    RemoveElementFromParent(body);
    EXPECT_EQ(ChildTags(empty), "kx:head kx:header kx:footer");
    EXPECT_EQ(body->GetParent().Get(), nullptr);
    EXPECT_TRUE(IsInternalError(Thrown([&] { RemoveElementFromParent(body); })));
    EXPECT_TRUE(Thrown([] { RemoveElementFromParent(CVeskElementPtr()); }));
}

TEST(SharedPointer, SharesOneCountAndDeletesAtTheLastRelease)
{
    // Declared before the pointers so that it outlives them: the last object is deleted at the end
    // of the test and still writes here.
    int deleted = 0;
    {
        CSharedPointer<Tracked> first(new Tracked(&deleted));
        {
            CSharedPointer<Tracked> second = first;
            CSharedPointer<Tracked> third(nullptr);
            third = second;
            const CSharedPointer<Tracked>& alias = third;
            // Self-assignment must not release the object before taking it again; the value and
            // address are checked afterwards.
            third = alias;  // itself
            EXPECT_EQ(third->value, 7);
            EXPECT_EQ(&*third, first.Get());
        }
        // Two of the three owners are gone, but first still holds the object.
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);

    // Assigning over the last copy deletes what it held.
    CSharedPointer<Tracked> a(new Tracked(&deleted));
    CSharedPointer<Tracked> b(new Tracked(&deleted));
    // Here a is the only owner of its object, so the count goes from 1 to 2. Both pointers then
    // share the object of b.
    a = b;
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(a.Get(), b.Get());

    CSharedPointer<Tracked> empty;
    CSharedPointer<Tracked> copy = empty;
    EXPECT_EQ(copy.Get(), nullptr);
    // Member access through an empty pointer throws instead of reading through null. The system
    // error code stays 0, and dereferencing with the star has a message of its own.
    const auto member = Thrown([&] { (void)empty->value; });
    ASSERT_TRUE(member);
    EXPECT_EQ(member->GetMessage(),
              "Cannot access class members: NULL pointer in T* operator-> () const");
    EXPECT_EQ(member->GetSystemErrorCode(), 0u);
    const auto dereference = Thrown([&] { (void)*empty; });
    ASSERT_TRUE(dereference);
    EXPECT_EQ(dereference->GetMessage(),
              "Cannot dereference: NULL pointer in T& CSharedPointer::operator * ()");
}
