/*
 * Lets the user pick one string from a vector and reports its index there. Each list item carries
 * the index of its string, so the display order does not matter to the answer. The selection
 * drives the OK button, and both OK and a double click end in accept, which turns the selected
 * item back into an index. ChooseFromStringList wraps construction, the modal run and the result.
 */
#include "Components/Dialogs/StringListDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Base/VeskException.h"

namespace {

// The data role under which an item keeps its string's index in the vector.
constexpr int kIndexRole = Qt::UserRole;

// Sorted lists compare without regard to case, as a reader looks names up.
class StringItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The tree widget calls this when it sorts, so it decides the place of each item added to a
    // sorted list.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return QString::compare(text(0), other.text(0), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

CStringListDialog::CStringListDialog(QWidget* parent, const std::vector<std::string>* strings,
                                     const std::string& caption, bool sort, int initialIndex)
    : QDialog(parent), m_strings(strings), m_initialIndex(initialIndex)
{
    setWindowTitle(QString::fromStdString(caption));
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(1);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A stretched last section would take its width from the header and override the one set by
    // UpdateColumnWidth.
    m_list->header()->setStretchLastSection(false);
    // Without sorting, the items stay in the order of the vector.
    if (sort) {
        m_list->setSortingEnabled(true);
        m_list->sortByColumn(0, Qt::AscendingOrder);
    }

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until OnSelectionChanged finds exactly one selected item.
    m_okButton->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(320, 300);

    connect(buttons, &QDialogButtonBox::accepted, this, &CStringListDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CStringListDialog::reject);
    ConnectDialogHelp(this, kTemplateId, buttons->button(QDialogButtonBox::Help));
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &CStringListDialog::OnSelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_list->selectedItems().size() == 1) {
            accept();
        }
    });

    // The column width follows the viewport, not the dialog, so the viewport's own resize events
    // are watched.
    m_list->viewport()->installEventFilter(this);
    // Filling comes after the connections, so that selecting the initial item reaches
    // OnSelectionChanged and enables OK.
    if (m_strings != nullptr) {
        Fill();
        UpdateColumnWidth();
    }
}

void CStringListDialog::Fill()
{
    m_list->clear();
    for (size_t i = 0; i < m_strings->size(); ++i) {
        auto* item = new StringItem(QStringList{QString::fromStdString((*m_strings)[i])});
        // For the strings "pear", "Apple" a sorted list shows "Apple" first, yet its item keeps
        // index 1.
        item->setData(0, kIndexRole, static_cast<int>(i));
        m_list->addTopLevelItem(item);
        // The item is already in the tree, as an item outside a tree cannot be selected. An
        // initial index outside the vector, such as -1, matches nothing and leaves OK disabled.
        if (static_cast<int>(i) == m_initialIndex) {
            item->setSelected(true);
            m_list->setCurrentItem(item);
        }
    }
}

void CStringListDialog::UpdateColumnWidth()
{
    // A viewport 300 pixels wide gives a column of 280; below 20 pixels the width is held at 0.
    m_list->setColumnWidth(0, std::max(0, m_list->viewport()->width() - 20));
}

bool CStringListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        UpdateColumnWidth();
    }
    return QDialog::eventFilter(watched, event);
}

void CStringListDialog::OnSelectionChanged()
{
    m_okButton->setEnabled(m_list->selectedItems().size() == 1);
}

void CStringListDialog::accept()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Cleared first, so that accepting without a single selected item cannot leave an earlier
    // index behind.
    m_chosenIndex = -1;
    if (selected.size() == 1) {
        bool isNumber = false;
        // The index is checked against the vector as it is now, since the dialog only points to
        // the caller's strings and they may have changed since Fill.
        const int index = selected.front()->data(0, kIndexRole).toInt(&isNumber);
        if (!isNumber || m_strings == nullptr || index < 0 ||
            index >= static_cast<int>(m_strings->size())) {
            VESK_THROW_INTERNAL_ERROR();
        }
        m_chosenIndex = index;
    }
    QDialog::accept();
}

bool ChooseFromStringList(QWidget* parent, const std::string& caption,
                          const std::vector<std::string>& strings, bool sort, int initialIndex,
                          int& chosenIndex)
{
    CStringListDialog dialog(parent, &strings, caption, sort, initialIndex);
    // Set before the dialog runs, so Cancel overwrites the caller's value with -1 as well.
    chosenIndex = -1;
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    chosenIndex = dialog.GetChosenIndex();
    return chosenIndex != -1;
}
