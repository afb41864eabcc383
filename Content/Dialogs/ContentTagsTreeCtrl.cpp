/*
 * Shows content elements as a tree in which all items share one icon. SetContent and
 * SetContentList check their arguments, bind the selection, attach the tree as observer to every
 * element of the subtrees and then have the items shown. Later changes arrive in Update, which
 * holds back painting during a document update and passes each record on to the base class.
 */
#include "Content/Dialogs/ContentTagsTreeCtrl.h"

#include <QPixmap>

#include "Components/Controls/ControlImages.h"
#include "Shared/Model/VeskDocumentElement.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

CContentTagsTreeCtrl::CContentTagsTreeCtrl(QWidget* parent) : CVeskElementsTreeCtrl(parent) {}

CContentTagsTreeCtrl::~CContentTagsTreeCtrl() = default;

void CContentTagsTreeCtrl::SetContent(const CVeskElementPtr& root,
                                      CSharedPointer<CVeskSelection> selection)
{
    VESK_CHECK_ARGS(root.Get() != nullptr);
    SetSelection(std::move(selection));
    AttachToSubtree(root);
    ShowChildrenOf(root, false);
}

void CContentTagsTreeCtrl::SetContentList(const std::vector<CVeskElementPtr>& elements,
                                          CSharedPointer<CVeskSelection> selection)
{
    // All elements are checked before anything is changed, so a null one leaves selection,
    // observers and items as they were.
    for (const CVeskElementPtr& element : elements)
        VESK_CHECK_ARGS(element.Get() != nullptr);
    SetSelection(std::move(selection));
    for (const CVeskElementPtr& element : elements)
        AttachToSubtree(element);
    ShowElements(elements, false);
}

void CContentTagsTreeCtrl::AttachToSubtree(const CVeskElementPtr& element)
{
    if (element.Get() == nullptr)
        return;
    // Parent first, then each child's subtree. Only elements that exist at the time of the call
    // are reached.
    element->Attach(this);
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children)
        AttachToSubtree(child);
}

bool CContentTagsTreeCtrl::InitializeImages()
{
    const QImage image = LoadControlImage(kElementIconId);
    if (image.isNull())
        return false;
    // A single entry, which is why GetItemImage answers index 0 for every element.
    m_images.assign(1, QIcon(QPixmap::fromImage(image)));
    return true;
}

QString CContentTagsTreeCtrl::GetItemText(CVeskElement* element)
{
    VESK_CHECK_ARGS(element != nullptr);
    // Reading the text property gives an element without text an empty text node; showing
    // the tree must not change the content, or opening and saving would rewrite the project.
    const CXmlNode xmlElement = element->GetXmlElement();
    // An element title without a text node is labelled "<title> ", with the blank but no text
    // after it.
    if (!xmlElement.IsNull() && XmlGetTextChild(xmlElement, false).IsNull())
        return QString("<%1> ").arg(QString::fromStdString(element->GetTagName()));
    return CVeskElementsTreeCtrl::GetItemText(element);
}

int CContentTagsTreeCtrl::GetItemImage(CVeskElement*) { return 0; }

bool CContentTagsTreeCtrl::IsLabelProperty(const std::string& name, CVeskElement*)
{
    return name == kElementNamePropertyName || name == kTextPropertyName;
}

void CContentTagsTreeCtrl::Update(NotificationRecord* record)
{
    if (dynamic_cast<CVeskDocumentElement*>(record->sender) != nullptr) {
        const auto* update = dynamic_cast<const DocumentUpdateRecord*>(record);
        // Updates can nest. Only records of depth 0 count, so the end of an inner update does not
        // turn painting on again while the outer one is still open.
        if (update != nullptr && update->depth == 0) {
            if (record->code == kDocumentUpdateBegin) {
                setUpdatesEnabled(false);
            } else if (record->code == kDocumentUpdateEnd) {
                setUpdatesEnabled(true);
                viewport()->update();
            }
        }
    }
    // Passed on while painting is off as well, so that the base class sees each change and only
    // the drawing waits.
    CVeskElementsTreeCtrl::Update(record);
}

void CContentTagsTreeCtrl::TakeKeyboardFocus() { setFocus(Qt::OtherFocusReason); }
