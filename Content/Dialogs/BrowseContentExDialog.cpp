/*
 * Offers elements in a tree and, for the picked one, a list of what to take from it. A selection
 * change first writes the picked element to the caller's holder and then rebuilds the list from
 * that holder, so the two steps cannot be swapped; the chosen row then decides the name. The
 * holders are written during use and not on OK, so they must stay valid while the dialog lives,
 * and a caller has to look at the dialog's result before using them. With merging, the free
 * functions first fold elements of one name into detached copies, and tree, selection and picks
 * work on those.
 */
#include "Content/Dialogs/BrowseContentExDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "Components/Dialogs/HelpRequest.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/XmlNode.h"

namespace {

// UpdatePickedName goes by this value and not by a row's text or position to tell the first row
// from the attribute or child type rows.
constexpr int kRowDataRole = Qt::UserRole;
// The dialog's size with the storage choice shown.
constexpr int kDialogWidth = 600;
constexpr int kDialogHeight = 470;

// A copy of the element with its attributes and without children, outside the document.
CVeskElementPtr ShallowCopy(const CVeskElementPtr& element)
{
    const CXmlNode copy = element->GetXmlElement().CloneNode(false);
    VESK_CHECK_INTERNAL(!copy.IsNull());
    // A new id, so that the copy is never taken for the element it was made from.
    CVeskElement::SetXmlElementId(copy, CVeskElement::NextElementId());
    return CVeskElementPtr(new CVeskElement(copy));
}

// Gives the merged element every attribute of the element that it lacks; the value it has
// already wins.
void MergeAttributes(const CVeskElementPtr& element, const CVeskElementPtr& merged)
{
    // Names are compared exactly, so "Id" and "id" are two attributes. Example: a merged element
    // with a=1 and an element with a=2, b=3 give a=1, b=3.
    std::vector<std::string> names;
    element->GetPropertyNames(&names, false, false);
    std::vector<std::string> held;
    merged->GetPropertyNames(&held, false, false);
    for (const std::string& name : names) {
        if (std::find(held.begin(), held.end(), name) == held.end())
            merged->SetProperty(name, element->GetProperty(name));
    }
}

// Merges each child of the element into the child of the same name of the merged element,
// appending a copy where there is none, then their children likewise.
void MergeChildren(const CVeskElementPtr& element, const CVeskElementPtr& merged)
{
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        const std::string name = child->GetTagName();
        VESK_CHECK_INTERNAL(!name.empty());
        // Read anew for each child, because the pass before may have appended one. With a list
        // taken once before the loop, children p, p, q would give p, p, q; read here, the second p
        // finds the first and the result is p, q.
        std::vector<CVeskElementPtr> mergedChildren;
        merged->GetChildren(&mergedChildren);
        CVeskElementPtr mergedChild;
        for (const CVeskElementPtr& candidate : mergedChildren) {
            if (candidate->GetTagName() == name) {
                mergedChild = candidate;
                break;
            }
        }
        if (mergedChild.Get() == nullptr) {
            // The copy already carries the child's attributes, so only the other branch has to
            // merge them.
            mergedChild = ShallowCopy(child);
            merged->AppendChild(mergedChild);
        } else {
            MergeAttributes(child, mergedChild);
        }
        // Needed for a fresh copy as well: it starts without children, and this call builds its
        // subtree level by level.
        MergeChildren(child, mergedChild);
    }
}

// One element per name, carrying the attributes and child structure of every offered element
// of that name, in ascending order of name.
std::vector<CVeskElementPtr> MergeByName(const std::vector<CVeskElementPtr>& elements)
{
    // The map supplies the order of the result. It compares names as plain strings, so upper case
    // comes before lower case: B, a, c.
    std::map<std::string, CVeskElementPtr> merged;
    for (const CVeskElementPtr& element : elements) {
        const std::string name = element->GetTagName();
        VESK_CHECK_ARGS(!name.empty());
        // Looking up a new name inserts a null pointer, which marks the first element of that
        // name. The reference lets the copy made below land directly in the map.
        CVeskElementPtr& target = merged[name];
        if (target.Get() == nullptr)
            target = ShallowCopy(element);
        else
            MergeAttributes(element, target);
        // Runs for the first element of a name too, since its copy has no children yet.
        MergeChildren(element, target);
    }
    std::vector<CVeskElementPtr> result;
    for (const auto& entry : merged)
        result.push_back(entry.second);
    return result;
}

// The icon of the attribute rows.
QIcon AttributeIcon()
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(40, 80, 150));
    painter.setBrush(QColor(120, 170, 230));
    // The half-pixel coordinates centre the one-pixel pen on whole pixels, which keeps the
    // antialiased straight edges sharp: the left edge at 2.5 covers pixel column 2, the right edge
    // at 13.5 covers column 13.
    painter.drawRoundedRect(QRectF(2.5, 4.5, 11, 7), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(4.5, 6.5, 3, 3));
    return QIcon(pixmap);
}

}  // namespace

CBrowseContentExDialog::CBrowseContentExDialog(QWidget* parent, unsigned templateId,
                                               std::vector<CVeskElementPtr>* elements,
                                               ContentValueKind valueKind, bool merge,
                                               bool childrenMode, bool showStorage,
                                               CVeskElementPtr* pickedElement,
                                               std::string* pickedName)
    : QDialog(parent),
      m_elements(elements),
      m_valueKind(valueKind),
      m_childrenMode(childrenMode),
      m_pickedElement(pickedElement),
      m_pickedName(pickedName),
      m_selection(new CVeskSelection)
{
    VESK_CHECK_ARGS(elements != nullptr && pickedElement != nullptr && pickedName != nullptr);
    // Checked before merging, because MergeByName calls into each element.
    for (const CVeskElementPtr& element : *elements)
        VESK_CHECK_ARGS(element.Get() != nullptr);
    // From here on the caller's list holds the copies. A picked element is then one of these, with
    // an id of its own, and not one of the elements that were passed in.
    if (merge)
        *elements = MergeByName(*elements);

    // The template id selects only the wording here and is handed on to the help connection below.
    // What the list offers follows childrenMode, so a caller has to pass the two in agreement.
    const bool childrenTexts = templateId == kChildrenTemplateId;
    setWindowTitle(QStringLiteral("Browse"));
    auto* treeLabel = new QLabel(
        childrenTexts ? QStringLiteral("Pick &content element whose children you want to select:")
                      : QStringLiteral("Pick &content element whose attribute or text contents "
                                       "you want to use:"),
        this);
    treeLabel->setWordWrap(true);
    m_tree = new CContentTagsTreeCtrl(this);
    treeLabel->setBuddy(m_tree);
    auto* listLabel = new QLabel(
        childrenTexts ? QStringLiteral("Choose what &type of children elements you want to "
                                       "include in selection:")
                      : QStringLiteral("Select where the &value should be taken from: "),
        this);
    listLabel->setWordWrap(true);
    m_list = new QListWidget(this);
    listLabel->setBuddy(m_list);
    m_storageLabel = new QLabel(
        childrenTexts
            ? QStringLiteral("How would you like the selection query to be stored?")
            : QStringLiteral("How would you like the reference to the element to be stored?"),
        this);
    m_idRadio = new QRadioButton(QStringLiteral("Using element's unique &id attribute "
                                                "independent of the elements position in the "
                                                "content"),
                                 this);
    m_pathRadio = new QRadioButton(
        QStringLiteral("Using the &full XPath based on the element's position in the content"),
        this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);
    // Both radio buttons have the dialog as parent, which makes them exclusive in Qt, so checking
    // this one settles the other.
    m_idRadio->setChecked(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(treeLabel);
    layout->addWidget(m_tree, 3);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 2);
    layout->addWidget(m_storageLabel);
    layout->addWidget(m_idRadio);
    layout->addWidget(m_pathRadio);
    layout->addLayout(buttons);

    m_tree->EnsureInitialized();
    m_okButton->setEnabled(false);
    if (!m_childrenMode)
        m_list->setIconSize(QSize(16, 16));
    m_tree->SetSingleSelection(true);
    // Selection and tree are both given the list as it stands after merging, so that a pick in the
    // tree is an element the selection knows as part of its source.
    m_selection->SetSourceRoots(*elements, m_tree);
    m_selection->Attach(this);
    m_tree->SetContentList(*elements, m_selection);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            &CBrowseContentExDialog::UpdatePickedName);
    // No notification has reached the dialog yet, so the opening state of the caller's element
    // holder and of OK is set by hand.
    UpdatePickedElement();
    RefillList();

    // The storage widgets exist in both forms and are only hidden when not wanted, so the
    // accessors and GetStorageChoice work either way.
    if (showStorage) {
        resize(kDialogWidth, kDialogHeight);
    } else {
        m_storageLabel->hide();
        m_idRadio->hide();
        m_pathRadio->hide();
        // Without the storage choice the height is 470 - 70 = 400; the width stays 600.
        resize(kDialogWidth, kDialogHeight - kStorageChoiceHeight);
    }

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, templateId, m_helpButton);
}

CBrowseContentExDialog::~CBrowseContentExDialog() = default;

// When the storage choice is hidden the user cannot change it, so the preselected id button stays
// checked and the result is 0.
int CBrowseContentExDialog::GetStorageChoice() const
{
    return m_pathRadio->isChecked() ? 1 : 0;
}

void CBrowseContentExDialog::Update(NotificationRecord* record)
{
    if (record->sender != m_selection.Get() || record->code != kSelectionChanged)
        return;
    UpdatePickedElement();
    RefillList();
}

void CBrowseContentExDialog::UpdatePickedElement()
{
    if (m_selection->GetCount() == 1) {
        const CVeskElementPtr picked = *m_selection->Begin();
        VESK_CHECK_INTERNAL(picked.Get() != nullptr);
        *m_pickedElement = picked;
        // OK depends on the element alone. A row need not be chosen: an empty name stands for the
        // first row as well as for no row.
        m_okButton->setEnabled(true);
    } else {
        *m_pickedElement = CVeskElementPtr();
        m_okButton->setEnabled(false);
    }
}

void CBrowseContentExDialog::RefillList()
{
    const CVeskElementPtr picked = *m_pickedElement;
    if (picked.Get() == nullptr)
        return;
    {
        // Clearing the list can drop the selected row and signal a selection change, which would
        // run UpdatePickedName on a half-built list. Signals are held back until the end of this
        // block, and the name is worked out once afterwards.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        std::vector<std::string> names;
        if (m_childrenMode) {
            // Creating an item with the list as its parent also appends it, so the rows appear in
            // the order in which they are created here and below.
            auto* first = new QListWidgetItem(QStringLiteral("All children"), m_list);
            first->setData(kRowDataRole, kAllChildrenRow);
            std::vector<CVeskElementPtr> children;
            picked->GetChildren(&children);
            for (const CVeskElementPtr& child : children) {
                // The search below compares whole texts without regard to case, and the first
                // spelling met is kept. Children Item, item, list give the rows "All children",
                // "Item", "list".
                const QString tag = QString::fromStdString(child->GetTagName());
                // One row per child type; types differing only in case are one.
                if (!m_list->findItems(tag, Qt::MatchFixedString).isEmpty())
                    continue;
                auto* row = new QListWidgetItem(tag, m_list);
                row->setData(kRowDataRole, kNamedRow);
            }
        } else {
            auto* first = new QListWidgetItem(
                QString::fromStdString(GetContentValueKindLabel(m_valueKind)), m_list);
            first->setData(kRowDataRole, kValueKindRow);
            // Only attributes: a reference names them with "@"; the element's text is the
            // first row.
            picked->GetPropertyNames(&names, false, false);
            const QIcon icon = AttributeIcon();
            for (const std::string& name : names) {
                auto* row = new QListWidgetItem(icon, QString::fromStdString(name), m_list);
                row->setData(kRowDataRole, kNamedRow);
            }
        }
    }
    // Stands in for the signals blocked above. The new rows are unselected, so a name chosen for
    // the element picked before is cleared.
    UpdatePickedName();
}

void CBrowseContentExDialog::UpdatePickedName()
{
    // The first row carries 1 or 2 and the others 0, so only the others yield a name: choosing the
    // row "href" stores "href", while choosing the first row or none stores an empty name.
    const QList<QListWidgetItem*> rows = m_list->selectedItems();
    if (rows.size() == 1 && rows.front()->data(kRowDataRole).toInt() == kNamedRow)
        *m_pickedName = rows.front()->text().toStdString();
    else
        m_pickedName->clear();
}
