/*
 * Edits a working copy of the caller's filters through four list widgets and two check boxes. The
 * constructor copies the filters, takes the companion CDATA pairs out, fills the widgets and then
 * keeps a snapshot. Adding and removing change the copy and the widget together, so a row number
 * is also an index into that list's pairs. OK compares the copy with the snapshot and, if they
 * differ, puts the companions back and overwrites the caller's filters, which must therefore
 * outlive the dialog.
 */
#include "Translation/EditTranslationFilterDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Base/VeskException.h"
#include "Translation/NewFilterPairDialog.h"

namespace {

QString PairText(const TRANSLATION_FILTER_PAIR& pair)
{
    return QStringLiteral("<%1, %2>")
        .arg(QString::fromStdString(pair.elementName), QString::fromStdString(pair.attributeName));
}

// Compares both names exactly, so a wildcard pair matches only when the caller asks for the
// wildcard itself.
bool HasPair(const TranslationFilterPairs& pairs, const std::string& element,
             const std::string& attribute)
{
    return std::any_of(pairs.begin(), pairs.end(), [&](const TRANSLATION_FILTER_PAIR& pair) {
        return pair.elementName == element && pair.attributeName == attribute;
    });
}

}  // namespace

CEditTranslationFilterDialog::CEditTranslationFilterDialog(TRANSLATION_FILTERS* filters,
                                                           QWidget* parent)
    : QDialog(parent), m_filters(filters)
{
    // Has to come before the copy below, which dereferences the pointer.
    VESK_CHECK_INTERNAL(filters != nullptr);
    setWindowTitle(QStringLiteral("Translation Filters"));
    m_copy = *filters;
    const char* captions[kListCount] = {"Include:", "Exclude:", "Include:", "Exclude:"};
    auto* contentBox = new QGroupBox(QStringLiteral("Content"), this);
    auto* layoutBox = new QGroupBox(QStringLiteral("Layout"), this);
    auto* contentGrid = new QGridLayout(contentBox);
    auto* layoutGrid = new QGridLayout(layoutBox);
    // Lists 0 and 1 go into the content box, 2 and 3 into the layout box. The remainder by two
    // gives the column: list 3, layout exclude, lands in column 1 of the layout box.
    for (int list = 0; list < kListCount; ++list) {
        QGroupBox* box = list < kLayoutInclude ? contentBox : layoutBox;
        QGridLayout* grid = list < kLayoutInclude ? contentGrid : layoutGrid;
        const int column = list % 2;
        auto& pairs = Pairs(m_copy, list);
        // The companions of the text pairs come back on OK; a CDATA pair of its own is shown,
        // or an OK would drop it.
        const TranslationFilterPairs stored = pairs;
        // The lookup goes to the separate copy because erase_if moves elements while it runs, and
        // a text pair could be missed in a half-moved list. For example, a text pair and a CDATA
        // pair for "p" plus a CDATA pair for "q" leave two rows: the text pair of "p" and the
        // CDATA pair of "q".
        std::erase_if(pairs, [&stored](const TRANSLATION_FILTER_PAIR& pair) {
            return pair.attributeName == kTranslationFilterCData &&
                   HasPair(stored, pair.elementName, kTranslationFilterText);
        });
        m_lists[list] = new QListWidget(box);
        m_lists[list]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (const auto& pair : pairs) {
            m_lists[list]->addItem(PairText(pair));
        }
        m_addButtons[list] = new QPushButton(QStringLiteral("+"), box);
        m_removeButtons[list] = new QPushButton(QStringLiteral("-"), box);
        for (QPushButton* button : {m_addButtons[list], m_removeButtons[list]}) {
            button->setFixedWidth(24);
            // A focused auto-default button would take over from OK, and Enter would then press
            // it.
            button->setAutoDefault(false);
        }
        auto* header = new QHBoxLayout;
        header->addWidget(new QLabel(QString::fromUtf8(captions[list]), box), 1);
        header->addWidget(m_addButtons[list]);
        header->addWidget(m_removeButtons[list]);
        grid->addLayout(header, 0, column);
        grid->addWidget(m_lists[list], 1, column);
        // The list number is captured by value, since the loop variable no longer exists when a
        // click arrives.
        connect(m_addButtons[list], &QPushButton::clicked, this, [this, list] { OnAdd(list); });
        connect(m_removeButtons[list], &QPushButton::clicked, this,
                [this, list] { OnRemove(list); });
    }
    m_targetPaths = new QCheckBox(QStringLiteral("Translate resources target paths"), this);
    m_sourcePaths = new QCheckBox(QStringLiteral("Translate resources source paths"), this);
    m_targetPaths->setChecked(m_copy.translateResourceTargets != 0);
    m_sourcePaths->setChecked(m_copy.translateResourceSources != 0);
    // Taken after the companions were removed. A snapshot of the full lists would differ from the
    // copy even when the user had changed nothing.
    m_shown = m_copy;
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(contentBox);
    layout->addWidget(layoutBox);
    layout->addWidget(m_targetPaths);
    layout->addWidget(m_sourcePaths);
    layout->addLayout(buttons);
    resize(520, 460);

    connect(m_okButton, &QPushButton::clicked, this, &CEditTranslationFilterDialog::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
}

// Maps a list number to its member in whichever filter set is passed, and returns a reference so
// that callers edit that set in place. The default branch serves kLayoutExclude, and a number out
// of range would end there too.
TranslationFilterPairs& CEditTranslationFilterDialog::Pairs(TRANSLATION_FILTERS& filters,
                                                            int list) const
{
    switch (list) {
    case kContentInclude:
        return filters.contentInclude;
    case kContentExclude:
        return filters.contentExclude;
    case kLayoutInclude:
        return filters.layoutInclude;
    default:
        return filters.layoutExclude;
    }
}

void CEditTranslationFilterDialog::AddCDataCompanions(TranslationFilterPairs& pairs)
{
    // The count is fixed before the loop because pairs are appended inside it; the new ones are
    // CDATA pairs and need no companion. Indexes stay valid when the list grows, where iterators
    // might not.
    const size_t count = pairs.size();
    for (size_t i = 0; i < count; ++i) {
        if (pairs[i].attributeName != kTranslationFilterText) {
            continue;
        }
        const std::string element = pairs[i].elementName;
        // A CDATA pair for the same element or for the wildcard element already covers this text
        // pair. With text pairs for "a" and "b" and a CDATA pair for "b", only "a" gets a new one;
        // a wildcard CDATA pair in the list means nothing is appended.
        if (HasPair(pairs, element, kTranslationFilterCData) ||
            HasPair(pairs, kTranslationFilterAny, kTranslationFilterCData)) {
            continue;
        }
        pairs.push_back({element, kTranslationFilterCData});
    }
}

void CEditTranslationFilterDialog::OnAdd(int list)
{
    CNewFilterPairDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    TRANSLATION_FILTER_PAIR pair{dialog.GetElementName(), dialog.GetAttributeName()};
    // Same rule as the OK button of the pair dialog: both names must be filled in, or nothing is
    // added.
    if (pair.elementName.empty() || pair.attributeName.empty()) {
        return;
    }
    // Both appends go to the end, which keeps the row and the index of the new pair equal.
    Pairs(m_copy, list).push_back(pair);
    m_lists[list]->addItem(PairText(pair));
}

void CEditTranslationFilterDialog::OnRemove(int list)
{
    const QList<QListWidgetItem*> selected = m_lists[list]->selectedItems();
    // Acts on exactly one selected row; with none or several selected, nothing is removed.
    if (selected.size() != 1) {
        return;
    }
    const int row = m_lists[list]->row(selected.front());
    auto& pairs = Pairs(m_copy, list);
    if (row < 0 || row >= static_cast<int>(pairs.size())) {
        return;
    }
    // takeItem hands ownership of the item to the caller, so it is deleted here. The row was read
    // beforehand, as the selected pointer is dangling from now on.
    delete m_lists[list]->takeItem(row);
    pairs.erase(pairs.begin() + row);
}

void CEditTranslationFilterDialog::OnOk()
{
    // The check boxes have no handler of their own, so their state must reach the copy before the
    // comparison, or a toggled box alone would not count as a change.
    m_copy.translateResourceTargets = m_targetPaths->isChecked() ? 1 : 0;
    m_copy.translateResourceSources = m_sourcePaths->isChecked() ? 1 : 0;
    if (m_copy == m_shown) {
        accept();
        return;
    }
    // Runs only after the comparison, since the added companions would make the copy differ from
    // the snapshot.
    for (int list = 0; list < kListCount; ++list) {
        AddCDataCompanions(Pairs(m_copy, list));
    }
    *m_filters = m_copy;
    accept();
}
