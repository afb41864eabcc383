/*
 * Shows the caller's rules as one row each and lets the user change the list. Row N stands for
 * rule N of the vector, and each handler restores that match before it returns: it changes the
 * vector, then adds, deletes or rewrites rows. Selected rows are turned into vector positions when
 * a button is pressed, so no separate selection state is kept. New and edited rules go through
 * CReplacerPropertiesDialog, and only an accepted one counts as a change. The buttons follow the
 * selection and the row count.
 */
#include "App/Settings/ReplacerDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "App/Services/ListEditing.h"
#include "App/Settings/ReplacerCaption.h"
#include "App/Settings/ReplacerPropertiesDialog.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"

namespace {

// The item is made without a parent; the list owns it once addTopLevelItem has taken it. The index
// is stored beside the caption, so both go stale when rows shift and RefreshRows rewrites both.
QTreeWidgetItem* MakeRuleItem(const ReplaceRule& rule, int index)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(GetReplaceRuleCaption(rule)));
    item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(index));
    return item;
}

}  // namespace

// Keeps the pointer to the caller's vector, not a copy, so the vector must outlive the dialog.
CReplacerDialog::CReplacerDialog(ReplaceRules* rules, const CVeskElementPtr& contentRoot,
                                 QWidget* parent)
    : QDialog(parent), m_rules(rules), m_contentRoot(contentRoot)
{
    VESK_CHECK_ARGS(rules != nullptr);
    setWindowTitle(QStringLiteral("Replacer"));
    m_list = new CListCtrlEx(this);
    m_list->setColumnCount(1);
    m_list->header()->hide();
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_addButton = new QPushButton(QStringLiteral("&Add..."), this);
    m_editButton = new QPushButton(QStringLiteral("&Edit..."), this);
    m_removeButton = new QPushButton(QStringLiteral("&Remove"), this);
    m_upButton = new QPushButton(QStringLiteral("&Up"), this);
    m_downButton = new QPushButton(QStringLiteral("&Down"), this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);

    auto* side = new QVBoxLayout;
    for (QPushButton* button : {m_addButton, m_editButton, m_removeButton, m_upButton,
                                m_downButton})
        side->addWidget(button);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(520, 300);

    m_list->setUpdatesEnabled(false);
    for (int index = 0; index < static_cast<int>(m_rules->size()); ++index)
        m_list->addTopLevelItem(MakeRuleItem((*m_rules)[index], index));
    m_list->setUpdatesEnabled(true);
    if (m_list->topLevelItemCount() > 0) {
        // NoUpdate makes the first row current for the keyboard without selecting it. With nothing
        // selected, Edit and Remove start disabled.
        m_list->setCurrentItem(m_list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        m_list->setFocus(Qt::OtherFocusReason);
    }

    // Connected only after the rows are in, so filling the list triggers no updates; the call at
    // the end of the constructor sets the first button states instead.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CReplacerDialog::ApplyEnabling);
    // The list allows several selected rows, so a double click edits only when exactly one is
    // selected.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (GetSelectedPositions().size() == 1)
            OnEdit();
    });
    connect(m_addButton, &QPushButton::clicked, this, &CReplacerDialog::OnAdd);
    connect(m_editButton, &QPushButton::clicked, this, &CReplacerDialog::OnEdit);
    connect(m_removeButton, &QPushButton::clicked, this, &CReplacerDialog::OnRemove);
    connect(m_upButton, &QPushButton::clicked, this, [this] { OnMove(true); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { OnMove(false); });
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
    ApplyEnabling();
}

// Returns the rows in ascending order. selectedItems promises no such order, and the callers rely
// on it: they take front() as the topmost row and walk backwards to delete.
std::vector<int> CReplacerDialog::GetSelectedPositions() const
{
    std::vector<int> positions;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        positions.push_back(m_list->indexOfTopLevelItem(item));
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Rewrites existing rows only and neither adds nor removes any, so the vector must already hold a
// rule for each row up to the last.
void CReplacerDialog::RefreshRows(int first)
{
    for (int row = first; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        item->setText(0, QString::fromStdString(GetReplaceRuleCaption((*m_rules)[row])));
        item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(row));
    }
}

// Replaces the selection with the given rows, each of which must exist. The first becomes the
// current row with NoUpdate, because a plain setCurrentItem would reduce a selection of several
// rows to that one.
void CReplacerDialog::SelectRows(const std::vector<int>& rows)
{
    m_list->clearSelection();
    for (int row : rows)
        m_list->topLevelItem(row)->setSelected(true);
    if (!rows.empty())
        m_list->setCurrentItem(m_list->topLevelItem(rows.front()), 0,
                               QItemSelectionModel::NoUpdate);
}

void CReplacerDialog::ApplyEnabling()
{
    const std::vector<int> selected = GetSelectedPositions();
    m_editButton->setEnabled(selected.size() == 1);
    m_removeButton->setEnabled(!selected.empty());
    m_upButton->setEnabled(CanMoveBlockUp(selected));
    m_downButton->setEnabled(CanMoveBlockDown(selected, m_list->topLevelItemCount()));
}

// The rule is filled in a local object, so Cancel leaves the list untouched. The new row goes to
// the end, and its index is the vector's size less one: 3 after a fourth rule.
void CReplacerDialog::OnAdd()
{
    ReplaceRule rule;
    CReplacerPropertiesDialog dialog(&rule, m_contentRoot, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_rules->push_back(rule);
    m_list->addTopLevelItem(MakeRuleItem(rule, static_cast<int>(m_rules->size()) - 1));
    m_changed = true;
    // Adding a row need not change the selection, so no signal can be counted on, yet the Down
    // button depends on the row count.
    ApplyEnabling();
}

void CReplacerDialog::OnEdit()
{
    const std::vector<int> selected = GetSelectedPositions();
    if (selected.size() != 1)
        return;
    const int row = selected.front();
    // The properties dialog writes straight into the vector's element. The pointer holds only
    // while the vector is not resized, which the modal dialog ensures by blocking this one.
    CReplacerPropertiesDialog dialog(&(*m_rules)[row], m_contentRoot, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RefreshRows(row);
    m_changed = true;
}

// Asks once for the whole selection, with No as the default button.
void CReplacerDialog::OnRemove()
{
    const std::vector<int> selected = GetSelectedPositions();
    if (selected.empty())
        return;
    if (ShowMessageBox("Are you sure you want to delete the item?",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    m_list->setUpdatesEnabled(false);
    // Goes from the last position to the first so that the remaining positions stay valid. With 1
    // and 3 selected, erasing 3 leaves rule 1 in place; erasing 1 first would move the old rule 3
    // to position 2. takeTopLevelItem gives up ownership, hence the delete.
    for (auto position = selected.rbegin(); position != selected.rend(); ++position) {
        m_rules->erase(m_rules->begin() + *position);
        delete m_list->takeTopLevelItem(*position);
    }
    // Rows above the first deleted one kept their numbers; those from there on moved up.
    RefreshRows(selected.front());
    m_list->setUpdatesEnabled(true);
    const int focus = GetFocusAfterDelete(selected, m_list->topLevelItemCount());
    if (focus >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(focus), 0, QItemSelectionModel::NoUpdate);
    m_list->setFocus(Qt::OtherFocusReason);
    m_changed = true;
    ApplyEnabling();
}

// The items stay where they are: MoveBlock reorders the rules, the captions are rewritten over
// them, and the selection is then set on the rows where the moved rules now stand.
void CReplacerDialog::OnMove(bool up)
{
    const std::vector<int> selected = GetSelectedPositions();
    if (up ? !CanMoveBlockUp(selected) : !CanMoveBlockDown(selected, m_list->topLevelItemCount()))
        return;
    const std::vector<int> moved = MoveBlock(*m_rules, selected, up);
    m_list->setUpdatesEnabled(false);
    // Moving up, the topmost changed row is the block's new place; moving down, it is the old one.
    // Rows 2 and 3 moved to 1 and 2 need a refresh from 1, moved to 3 and 4 a refresh from 2.
    RefreshRows(std::min(selected.front(), moved.front()));
    SelectRows(moved);
    m_list->setUpdatesEnabled(true);
    m_changed = true;
    ApplyEnabling();
}
