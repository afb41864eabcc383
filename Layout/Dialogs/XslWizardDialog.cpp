/*
 * Lets the user edit a value as an ordered list of expression parts and shows the joined result as
 * it changes. The constructor reads the value into m_parts, the handlers change m_parts and the
 * list side by side, and accept writes the parts back as a value. Row i of the list always stands
 * for m_parts[i], so a change to one needs the same change to the other. Handlers find their row
 * through SelectedRow, then refresh the result line and, where the row or the count changed, the
 * buttons.
 */
#include "Layout/Dialogs/XslWizardDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Layout/Dialogs/XslExpressionPartDialog.h"
#include "Shared/Base/UiServices.h"

CXslWizardDialog::CXslWizardDialog(CVeskElementPtr contentRoot, CVeskElementPtr layoutElement,
                                   std::string* value, QWidget* parent)
    : QDialog(parent),
      m_contentRoot(std::move(contentRoot)),
      m_layoutElement(std::move(layoutElement)),
      m_value(value)
{
    // Done before any widget is made, so a syntax error leaves the constructor at once. With a
    // null value the list starts empty and accept writes nothing.
    if (m_value != nullptr)
        m_parts = ReadPartsFromValue(*m_value);

    setWindowTitle(QStringLiteral("XPath Expression Builder"));
    auto* intro =
        new QLabel(QStringLiteral("Add one or more XPath expressions to have them concatenated."),
                   this);
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(1);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setStretchLastSection(true);
    m_addButton = new QPushButton(QStringLiteral("&Add..."), this);
    m_editButton = new QPushButton(QStringLiteral("&Edit..."), this);
    m_removeButton = new QPushButton(QStringLiteral("&Remove"), this);
    m_upButton = new QPushButton(QStringLiteral("Move &Up"), this);
    m_downButton = new QPushButton(QStringLiteral("Move &Down"), this);
    auto* resultLabel = new QLabel(QStringLiteral("Resulting XPath expression:"), this);
    m_resultEdit = new QLineEdit(this);
    m_resultEdit->setReadOnly(true);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);
    // Enter on the list closes with OK; Space edits.
    for (QPushButton* button : {m_addButton, m_editButton, m_removeButton, m_upButton,
                                m_downButton, cancelButton, helpButton})
        button->setAutoDefault(false);

    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button : {m_addButton, m_editButton, m_removeButton, m_upButton,
                                m_downButton})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addLayout(listButtons);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(listRow, 1);
    layout->addWidget(resultLabel);
    layout->addWidget(m_resultEdit);
    layout->addLayout(buttons);

    // The signals are not connected yet, so filling the list does not trigger UpdateButtons;
    // FillList calls it itself.
    FillList();
    UpdateResult();
    // The filter sees key presses before the list does, which lets Space and Alt+Up or Alt+Down
    // act on the parts instead of on the list's own navigation.
    m_list->installEventFilter(this);
    m_list->setFocus(Qt::OtherFocusReason);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CXslWizardDialog::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(m_addButton, &QPushButton::clicked, this, &CXslWizardDialog::OnAdd);
    connect(m_editButton, &QPushButton::clicked, this, &CXslWizardDialog::OnEdit);
    connect(m_removeButton, &QPushButton::clicked, this, &CXslWizardDialog::OnRemove);
    connect(m_upButton, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { Move(1); });
    // accept is virtual, so this reaches the override below, which stores the value before the
    // dialog closes.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
}

void CXslWizardDialog::FillList()
{
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    // An item created with the tree as its parent adds itself as the last row and is owned by the
    // tree, so the rows come out in the order of m_parts.
    for (const XslExpressionPart& part : m_parts)
        new QTreeWidgetItem(m_list, {QString::fromStdString(PartToText(part))});
    m_list->setUpdatesEnabled(true);
    // The first row gets the focus mark only; nothing is selected until the user picks.
    if (!m_parts.empty())
        m_list->setCurrentItem(m_list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    UpdateButtons();
}

// Shows the joined XPath without the "=" marker. A lone fixed text appears here as a string
// literal, while accept stores it through MakeFixedTextValue.
void CXslWizardDialog::UpdateResult()
{
    m_resultEdit->setText(QString::fromStdString(JoinParts(m_parts)));
}

// Goes by the selection and not by the current item, because FillList makes the first row current
// without selecting it. Gives -1 when nothing is selected.
int CXslWizardDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.size() == 1 ? m_list->indexOfTopLevelItem(selected.front()) : -1;
}

// With three parts, `last` is 2: row 0 can only move down, row 2 only up, row 1 both ways. With no
// selection row is -1 and all four buttons are off.
void CXslWizardDialog::UpdateButtons()
{
    const int row = SelectedRow();
    const int last = static_cast<int>(m_parts.size()) - 1;
    m_editButton->setEnabled(row >= 0);
    m_removeButton->setEnabled(row >= 0);
    m_upButton->setEnabled(row > 0);
    m_downButton->setEnabled(row >= 0 && row < last);
}

// In single selection mode this call also selects the row, unlike the NoUpdate call in FillList.
// The row must exist in the list.
void CXslWizardDialog::SetCurrentRow(int row)
{
    m_list->setCurrentItem(m_list->topLevelItem(row));
    m_list->setFocus(Qt::OtherFocusReason);
}

void CXslWizardDialog::OnAdd()
{
    XslExpressionPart part;
    // The part dialog opens on an empty fixed text and overwrites `part` on OK.
    ClearPart(&part);
    CXslExpressionPartDialog dialog(m_contentRoot, m_layoutElement, &part, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The part goes in before its row is selected, because selecting runs UpdateButtons, which
    // takes the last row from m_parts.
    m_parts.push_back(part);
    new QTreeWidgetItem(m_list, {QString::fromStdString(PartToText(part))});
    SetCurrentRow(static_cast<int>(m_parts.size()) - 1);
    UpdateResult();
    UpdateButtons();
}

void CXslWizardDialog::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The dialog works on a copy, and m_parts changes only after OK. Neither the row nor the count
    // changes, so the buttons need no refresh.
    XslExpressionPart part = m_parts[row];
    CXslExpressionPartDialog dialog(m_contentRoot, m_layoutElement, &part, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_parts[row] = part;
    m_list->topLevelItem(row)->setText(0, QString::fromStdString(PartToText(part)));
    UpdateResult();
}

void CXslWizardDialog::OnRemove()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // No is the default button, so a stray Enter after Delete keeps the part.
    if (ShowMessageBox("Are you sure you want to delete the selected item(s)?",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // Erased before the row is taken out, since removing a selected row can signal a selection
    // change and UpdateButtons then needs the new count.
    m_parts.erase(m_parts.begin() + row);
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeTopLevelItem(row);
    // The focus mark goes to the row that followed, or to the new last row.
    const int next = std::min(row, static_cast<int>(m_parts.size()) - 1);
    // Of three parts, removing row 2 gives min(2, 1) = 1, the new last row; removing the only part
    // gives -1 and leaves just the keyboard focus on the list.
    if (next >= 0)
        SetCurrentRow(next);
    else
        m_list->setFocus(Qt::OtherFocusReason);
    UpdateResult();
    UpdateButtons();
}

// Swaps the selected part with its neighbour; `by` is -1 for up and 1 for down.
void CXslWizardDialog::Move(int by)
{
    const int row = SelectedRow();
    const int target = row + by;
    // The test of row is needed on its own: with nothing selected, -1 + 1 gives target 0, which
    // would pass the other two.
    if (row < 0 || target < 0 || target >= static_cast<int>(m_parts.size()))
        return;
    std::swap(m_parts[row], m_parts[target]);
    // The items stay in place and only their texts are rewritten, starting at the upper of the two
    // rows.
    for (int i = std::min(row, target); i < static_cast<int>(m_parts.size()); ++i)
        m_list->topLevelItem(i)->setText(0, QString::fromStdString(PartToText(m_parts[i])));
    // The selection would otherwise stay on the old row; moving it along lets repeated moves carry
    // the same part further.
    m_list->setCurrentItem(m_list->topLevelItem(target));
    UpdateResult();
    UpdateButtons();
}

bool CXslWizardDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt can set the keypad modifier on arrow keys, as it does on macOS, so it is masked out
        // before the exact comparisons.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Move(key->key() == Qt::Key_Up ? -1 : 1);
            // Returning true keeps the key from the list, even when Move had nothing to do.
            return true;
        }
        // Only the plain keys count; with Shift or Ctrl held they go on to the list.
        if (modifiers == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Space:
                OnEdit();
                return true;
            case Qt::Key_Delete:
            case Qt::Key_Backspace:
                OnRemove();
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CXslWizardDialog::accept()
{
    // Written before the base call ends the dialog, so the caller finds the new value once exec
    // returns. Cancel goes through reject and leaves the value alone.
    if (m_value != nullptr)
        *m_value = MakeValueFromParts(m_parts);
    QDialog::accept();
}
