/*
 * Shows the content of the selected page's body as a tree, with labels and icons chosen by the
 * templates. Update sorts notifications by sender: the layout document controls repainting, the
 * page selection switches the page, and the rest goes to the base class. FollowPageSelection does
 * the switch, and m_shownPage remembers whose body the tree is attached to. Bind must supply the
 * selections and the document before a page can be followed.
 */
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"

#include <QPixmap>

#include "Components/Controls/ControlImages.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelectionRecords.h"

namespace {

constexpr int kSmallIconSize = 16;

// The icon file of a template at 16 x 16 pixels; a relative name counts from the program
// folder. Null when the file cannot be read.
QIcon LoadTemplateIcon(const std::string& name)
{
    if (name.empty())
        return QIcon();
    const std::string path = name.front() == '/' ? name : JoinPath(GetProgramFolder(), name);
    const QPixmap pixmap(QString::fromStdString(path));
    if (pixmap.isNull())
        return QIcon();
    // The aspect ratio is ignored so that each loaded icon fills the full square, whatever the
    // shape of its file.
    return QIcon(pixmap.scaled(kSmallIconSize, kSmallIconSize, Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation));
}

} // namespace

CLayoutTagsTreeCtrl2::CLayoutTagsTreeCtrl2(QWidget* parent) : CVeskElementsTreeCtrl(parent) {}

CLayoutTagsTreeCtrl2::~CLayoutTagsTreeCtrl2()
{
    if (m_layoutDocument.Get() != nullptr)
        m_layoutDocument->Detach(this);
    if (m_pageSelection.Get() != nullptr)
        m_pageSelection->Detach(this);
}

bool CLayoutTagsTreeCtrl2::Create(const LayoutObjectTemplateList* templates, const QRect& rect,
                                  QWidget* parent, int controlId)
{
    // Only the pointer is kept, so the template list must outlive the tree. It is set before the
    // base's Create so that it is in place for whatever that call needs.
    m_templates = templates;
    return CVeskElementsTreeCtrl::Create(rect, parent, controlId);
}

void CLayoutTagsTreeCtrl2::Bind(CSharedPointer<CVeskSelection> pageSelection,
                                const CVeskElementPtr& layoutDocument,
                                CSharedPointer<CVeskSelection> elementSelection)
{
    m_pageSelection = std::move(pageSelection);
    m_layoutDocument = layoutDocument;
    VESK_CHECK_INTERNAL(m_pageSelection.Get() != nullptr && m_layoutDocument.Get() != nullptr);
    m_pageSelection->Attach(this);
    m_layoutDocument->Attach(this);
    m_elementSelection = elementSelection;
    SetSelection(std::move(elementSelection));
}

int CLayoutTagsTreeCtrl2::GetMaxLabelLength() { return kMaxLabelLength; }

bool CLayoutTagsTreeCtrl2::InitializeWindow()
{
    setIndentation(kIndent);
    return true;
}

bool CLayoutTagsTreeCtrl2::InitializeImages()
{
    const QImage fallbackImage = LoadControlImage(kNoTemplateIconId);
    const QIcon fallback = fallbackImage.isNull() ? QIcon() : QIcon(QPixmap::fromImage(fallbackImage));
    m_images.clear();
    if (m_templates != nullptr) {
        m_images.reserve(m_templates->size() + 1);
        // The image index equals the template index, so a template without a readable icon gets
        // the fallback instead of being skipped. Three templates give images 0 to 2, and the extra
        // fallback at the end is image 3.
        for (const LayoutObjectTemplate& entry : *m_templates) {
            const QIcon icon = LoadTemplateIcon(entry.icon);
            m_images.push_back(icon.isNull() ? fallback : icon);
        }
    }
    m_images.push_back(fallback);
    return !fallback.isNull();
}

std::string CLayoutTagsTreeCtrl2::GetDisplayAttribute(CVeskElement* element) const
{
    VESK_CHECK_ARGS(element != nullptr);
    if (m_templates == nullptr)
        return std::string();
    const int index = FindLayoutObjectTemplate(*m_templates, element->GetTagName());
    return index < 0 ? std::string() : (*m_templates)[static_cast<size_t>(index)].elementDispAttrib;
}

QString CLayoutTagsTreeCtrl2::GetItemText(CVeskElement* element)
{
    VESK_CHECK_ARGS(element != nullptr && m_templates != nullptr);
    const QString tag = QString::fromStdString(element->GetTagName());
    const std::string attribute = GetDisplayAttribute(element);
    const std::string value = attribute.empty() ? std::string() : element->GetProperty(attribute);
    if (value.empty())
        return QString("<%1>").arg(tag);
    // Working on whole code points keeps the cut from splitting a surrogate pair. Line breaks and
    // tabs are dropped, not replaced by spaces, and the limit applies to what remains.
    std::u32string text;
    for (const char32_t c : QString::fromStdString(value).toStdU32String()) {
        if (c != U'\n' && c != U'\r' && c != U'\t')
            text.push_back(c);
    }
    QString shown;
    if (text.size() >= static_cast<size_t>(kMaxLabelLength)) {
        text.resize(static_cast<size_t>(kMaxLabelLength));
        shown = QString::fromStdU32String(text) + QStringLiteral("...");
    } else {
        shown = QString::fromStdU32String(text);
    }
    // Both values go in with one call, so a "%1" or "%2" within the element's own text is left as
    // it is.
    return QString("<%1> %2").arg(tag, shown);
}

int CLayoutTagsTreeCtrl2::GetItemImage(CVeskElement* element)
{
    VESK_CHECK_ARGS(element != nullptr);
    VESK_CHECK_INTERNAL(!element->GetXmlElement().IsNull());
    // The last image is the fallback, used when no template matches the tag. If no images were
    // loaded the result is -1.
    const int last = static_cast<int>(m_images.size()) - 1;
    const int index =
        m_templates != nullptr ? FindLayoutObjectTemplate(*m_templates, element->GetTagName()) : -1;
    return index >= 0 && index < last ? index : last;
}

bool CLayoutTagsTreeCtrl2::IsLabelProperty(const std::string& name, CVeskElement* element)
{
    // An element without a display attribute yields an empty string, which an empty name would
    // otherwise match.
    if (name.empty() || element == nullptr)
        return false;
    return name == GetDisplayAttribute(element);
}

void CLayoutTagsTreeCtrl2::Update(NotificationRecord* record)
{
    if (m_layoutDocument.Get() != nullptr && record->sender == m_layoutDocument.Get()) {
        const auto* update = dynamic_cast<const DocumentUpdateRecord*>(record);
        // Only the outermost bracket counts. Painting stops at its beginning and resumes at its
        // end with one repaint, while nested brackets change nothing.
        if (update != nullptr && update->depth == 0) {
            if (record->code == kDocumentUpdateBegin) {
                setUpdatesEnabled(false);
            } else if (record->code == kDocumentUpdateEnd) {
                setUpdatesEnabled(true);
                viewport()->update();
            }
        }
        return;
    }
    if (m_pageSelection.Get() != nullptr && record->sender == m_pageSelection.Get()) {
        if (record->code == kSelectionChanged)
            FollowPageSelection();
        return;
    }
    CVeskElementsTreeCtrl::Update(record);
}

void CLayoutTagsTreeCtrl2::FollowPageSelection()
{
    VESK_CHECK_INTERNAL(m_elementSelection.Get() != nullptr);
    // The element selection is emptied even when the page turns out to be the same one.
    m_elementSelection->Clear();
    CVeskElementPtr page;
    // With no page or several selected, page stays null and the tree is emptied below.
    if (m_pageSelection->GetCount() == 1)
        page = *m_pageSelection->Begin();
    // Leaving here for the same page also avoids attaching to its elements a second time.
    if (page.Get() == m_shownPage.Get())
        return;
    if (m_shownPage.Get() != nullptr) {
        // The view state is saved under the old page's id while the tree still holds that page's
        // items.
        SaveViewState(m_shownPage->GetId());
        const CVeskElementPtr body = GetOrCreatePageBody(m_shownPage);
        if (body.Get() != nullptr)
            DetachFromSubtree(body);
    }
    m_shownPage = page;
    if (page.Get() == nullptr) {
        DeleteAllItems();
        return;
    }
    const CVeskElementPtr body = GetOrCreatePageBody(page);
    VESK_CHECK_INTERNAL(body.Get() != nullptr);
    ShowChildrenOf(body, false);
    // The state can be restored only once the new items exist. Attaching comes last, so the tree
    // does not observe the body while it is being filled.
    RestoreViewState(page->GetId());
    AttachToSubtree(body);
}

// Attaches to the root as well as to all its descendants, so the body is observed although only
// its children are shown.
void CLayoutTagsTreeCtrl2::AttachToSubtree(const CVeskElementPtr& root)
{
    VESK_CHECK_ARGS(root.Get() != nullptr);
    root->Attach(this);
    std::vector<CVeskElementPtr> children;
    root->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        VESK_CHECK_INTERNAL(child.Get() != nullptr);
        AttachToSubtree(child);
    }
}

// The counterpart of AttachToSubtree; it walks the children as they are now, not as they were when
// attached.
void CLayoutTagsTreeCtrl2::DetachFromSubtree(const CVeskElementPtr& root)
{
    VESK_CHECK_ARGS(root.Get() != nullptr);
    root->Detach(this);
    std::vector<CVeskElementPtr> children;
    root->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        VESK_CHECK_INTERNAL(child.Get() != nullptr);
        DetachFromSubtree(child);
    }
}

void CLayoutTagsTreeCtrl2::TakeKeyboardFocus() { setFocus(Qt::OtherFocusReason); }
