/*
 * Shows name and value rows whose texts come from the owner's callbacks, and edits one value at a
 * time in a combo box laid over its cell. Initialize must run before use, since it makes the
 * model, the editor and the two buttons. A click or Ctrl with an arrow key leads to BeginEdit,
 * which fills and places the editor; EndEdit closes it, and StoreEditorValue passes a changed text
 * to the owner. m_editedRow names the row under edit, or -1. Losing the focus normally ends the
 * edit; m_mouseDown and the header flags mark moments when it must not.
 */
#include "Components/Properties/PropertiesCtrl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "Components/Properties/AutoCompleteLists.h"
#include "Components/Controls/ButtonEx.h"
#include "Components/Properties/PropertyComboBox.h"
#include "Shared/Base/VeskException.h"

// The rows are virtual: every text comes from the owner's callbacks when it is drawn.
class PropertiesModel : public QAbstractTableModel {
public:
    explicit PropertiesModel(CPropertiesCtrl* list) : QAbstractTableModel(list), m_list(list) {}

    void SetRowCount(int count)
    {
        // The count changes between the two reset calls, so views drop their old indexes before
        // they ask for the new size.
        beginResetModel();
        m_count = count;
        endResetModel();
    }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, 1)); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_count;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        if (index.row() >= m_count) {
            VESK_THROW_INTERNAL_ERROR();
        }
        const std::string text = index.column() == 0 ? m_list->GetPropertyName(index.row())
                                                     : m_list->GetPropertyValue(index.row());
        return QString::fromStdString(text);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return section == 0 ? QStringLiteral("Name") : QStringLiteral("Value");
    }

private:
    CPropertiesCtrl* m_list;
    int m_count = 0;
};

namespace {

// Rows are 3 pixels higher than a list proposes; the proposal is taken once for the process.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        static int proposedHeight = -1;
        // The first measured row sets the height for each list of the process: a proposal of 17
        // gives 20, and later proposals are ignored even with another font.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (proposedHeight < 0) {
            proposedHeight = size.height();
        }
        size.setHeight(proposedHeight + 3);
        return size;
    }
};

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// Only records the callbacks and the context handed back to them; the widgets are made in
// Initialize.
CPropertiesCtrl::CPropertiesCtrl(void* context, NameCallback name, ValueCallback value,
                                 StoreCallback store, ButtonCallback browse, ButtonCallback wizard,
                                 DoubleClickCallback doubleClick, QWidget* parent)
    : QTreeView(parent), m_context(context), m_name(name), m_value(value), m_store(store),
      m_browse(browse), m_wizard(wizard), m_doubleClick(doubleClick)
{
}

CPropertiesCtrl::~CPropertiesCtrl()
{
    // The editor reports the focus it loses while it is destroyed; nothing may answer then.
    if (m_editor != nullptr) {
        m_editor->SetKillFocusHandler(nullptr, nullptr);
        m_editor->SetSetFocusHandler(nullptr, nullptr);
        m_editor->SetKeyHandler(nullptr, nullptr);
    }
}

void CPropertiesCtrl::Initialize()
{
    // A second call returns at once, so the model, editor and connections are made once.
    if (m_model != nullptr) {
        return;
    }
    m_model = new PropertiesModel(this);
    setModel(m_model);
    setItemDelegate(new RowHeightDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setFrameShadow(QFrame::Plain);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->resizeSection(0, kNameColumnWidth);
    // Mouse events over the header go to its viewport, so the filter is set there.
    header()->viewport()->installEventFilter(this);
    // A resize by FitNameColumn arrives here too; m_headerTracking, set by eventFilter while a
    // grip is held, tells a drag from it. The "or" keeps an earlier mark.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (section == 0) {
            // Dragged by the user: the width is theirs from now on.
            m_nameWidthByUser = m_nameWidthByUser || m_headerTracking;
            FitValueColumn();
        }
    });

    // A child of the viewport, so the cell rectangles from visualRect serve as its coordinates
    // unchanged.
    m_editor = new CPropertyComboBox(viewport());
    m_editor->setProperty("controlId", kEditorId);
    m_editor->hide();
    m_editor->setFont(font());
    m_editor->SetKeyHandler(&CPropertiesCtrl::EditorKey, this);
    m_editor->SetSetFocusHandler(&CPropertiesCtrl::EditorFocusGained, this);
    m_editor->SetKillFocusHandler(&CPropertiesCtrl::EditorFocusLost, this);

    const struct {
        CButtonEx** button;
        int id;
        int image;
        bool browse;
    } buttons[] = {{&m_browseButton, kBrowseButtonId, 202, true},
                   {&m_wizardButton, kWizardButtonId, 201, false}};
    for (const auto& entry : buttons) {
        auto* button = new CButtonEx(QString(), viewport());
        button->setProperty("controlId", entry.id);
        button->SetImageButton(entry.image, entry.image, entry.image, QColor(Qt::white),
                               QColor(Qt::magenta));
        button->hide();
        connect(button, &QAbstractButton::clicked, this,
                [this, browse = entry.browse] { OnButtonClicked(browse); });
        // The buttons report a lost focus to the same handler as the editor, so leaving a button
        // for a control outside the list ends the edit as well.
        connect(button, &CButtonEx::focusLost, this, [this] { OnEditorFocusLost(); });
        *entry.button = button;
    }
    FitValueColumn();
}

void CPropertiesCtrl::SetPropertyCount(int count)
{
    // Ends the edit while m_count is still the old one; StoreEditorValue drops a text whose row is
    // out of range.
    CommitEdit();
    m_count = count;
    if (m_model != nullptr) {
        // A new row count keeps the selected row, as a virtual list's does: the pane's buttons
        // act on it after a value was stored.
        const int selected = GetSelectedIndex();
        // Resetting the model clears the selection, so it was read before. Row 4 is selected again
        // with a count of 5 but not with 4.
        m_model->SetRowCount(count);
        if (selected >= 0 && selected < count && selectionModel() != nullptr) {
            const QModelIndex row = m_model->index(selected, 0);
            selectionModel()->setCurrentIndex(
                row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    FitValueColumn();
}

void CPropertiesCtrl::FitNameColumn(int minimum)
{
    if (m_nameWidthByUser || header() == nullptr) {
        return;
    }
    // The widest name decides: with a minimum of 80 and a longest name of 95 pixels the column
    // gets 95 plus kNameTextPadding. The owner is asked for the name of every row, so the cost
    // grows with the list.
    int width = minimum;
    const QFontMetrics metrics(font());
    for (int row = 0; row < m_count; ++row) {
        width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(
                                    GetPropertyName(row))) + kNameTextPadding);
    }
    if (header()->sectionSize(0) != width) {
        header()->resizeSection(0, width);
    }
}

int CPropertiesCtrl::GetSelectedIndex() const
{
    if (selectionModel() == nullptr) {
        return -1;
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::string CPropertiesCtrl::GetPropertyName(int row) const
{
    if (m_name == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    return m_name(row, m_context);
}

std::string CPropertiesCtrl::GetPropertyValue(int row) const
{
    if (m_value == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    return m_value(row, m_context);
}

void CPropertiesCtrl::SetPropertyValue(int row, const std::string& value)
{
    if (m_store == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    m_store(row, value, m_context);
}

// Opens the editor on a row, or moves it there from another row after storing what was typed for
// that one. A call for the row already under edit does nothing, so typed text is not overwritten
// by the stored value.
void CPropertiesCtrl::BeginEdit(int row)
{
    if (m_editor == nullptr || row == m_editedRow || row < 0 || row >= m_count) {
        return;
    }
    if (m_editedRow >= 0) {
        // The editor moves to the new row without closing.
        StoreEditorValue(m_editedRow);
        UpdateRow(m_editedRow);
    }
    m_editedRow = row;
    PlaceEditor();

    const QString value = FromStd(GetPropertyValue(row));
    QStringList strings;
    const AutoCompleteMap& lists = GetAutoCompleteLists();
    const auto found = lists.find(GetPropertyName(row));
    if (found != lists.end()) {
        strings.reserve(static_cast<qsizetype>(found->second.strings.size()) + 1);
        for (const std::string& string : found->second.strings) {
            strings.append(FromStd(string));
        }
    }
    // Like the list's exact-string search, the comparison ignores case.
    if (!strings.contains(value, Qt::CaseInsensitive)) {
        strings.append(value);
    }
    m_editor->clear();
    m_editor->addItems(strings);
    // Adding items to an empty combo box selects the first one; clearing the index and then
    // writing the text shows the real value instead.
    m_editor->setCurrentIndex(-1);
    m_editor->setEditText(value);
    m_editor->setFont(font());
    m_editor->show();
    m_editing = true;
    ShowWantedButtons();
    m_editor->setFocus(Qt::OtherFocusReason);
    UpdateRow(row);
}

void CPropertiesCtrl::EndEdit(bool commit)
{
    const int row = m_editedRow;
    if (row < 0) {
        return;
    }
    if (commit) {
        // The store runs while m_editedRow still names the row, so an owner that asks
        // GetEditedPropertyName from its callback gets the right name.
        StoreEditorValue(row);
    }
    // Cleared before the focus moves and the widgets are hidden: the focus loss these cause
    // reaches OnEditorFocusLost, which returns because m_editing is false instead of committing
    // again.
    m_editedRow = -1;
    m_editing = false;
    m_hiddenForHeaderDrag = false;
    // The list keeps the keyboard focus that the editor had, so the keys stay in the list.
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == m_editor || m_editor->isAncestorOf(focus) ||
                             focus == m_browseButton || focus == m_wizardButton)) {
        setFocus(Qt::OtherFocusReason);
    }
    m_editor->hide();
    m_browseButton->hide();
    m_wizardButton->hide();
    if (row < m_count) {
        UpdateRow(row);
    }
}

std::string CPropertiesCtrl::GetEditedPropertyName() const
{
    return m_editedRow >= 0 && m_editedRow < m_count ? GetPropertyName(m_editedRow) : std::string();
}

std::string CPropertiesCtrl::GetEditorText() const
{
    return m_editedRow >= 0 && m_editedRow < m_count ? m_editor->currentText().toStdString()
                                                     : std::string();
}

int CPropertiesCtrl::ValueColumnWidth(int clientWidth, int scrollBarWidth, int nameWidth)
{
    // A client width of 300, a scroll bar of 17 and a name column of 120 leave 163; with 100, 17
    // and 90 the difference is -7, returned as 0.
    const int width = clientWidth - scrollBarWidth - nameWidth;
    return width < 1 ? 0 : width;
}

QString CPropertiesCtrl::DisplayedValue(const QString& value)
{
    // Rows have one line, so a text is cut at its first line feed: the lines "one" and "two" show
    // as "one...", and a text that starts with a line feed shows as "...".
    const qsizetype lineFeed = value.indexOf(QLatin1Char('\n'));
    return lineFeed < 0 ? value : value.left(lineFeed) + QStringLiteral("...");
}

// Decides whether leaving the editor ends the edit. The early returns cover cases where the edit
// outlasts the loss of focus; after them, the widget that has the focus now decides.
void CPropertiesCtrl::OnEditorFocusLost()
{
    // Switching to another program leaves the editor open with its text.
    if (!m_editing || m_hiddenForHeaderDrag || !IsProgramActive()) {
        return;
    }
    // A press on the header hands the focus to the list, not to the header; the edit stays.
    if (m_pointerInHeader && QGuiApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    const QWidget* focus = QApplication::focusWidget();
    // The editor, its inner edit field and the two buttons count as one group. A mouse press in
    // the list counts as inside as well, since mousePressEvent ends or moves the edit itself.
    const bool inside = m_mouseDown ||
                        (focus != nullptr && (focus == m_editor || m_editor->isAncestorOf(focus) ||
                                              focus == m_browseButton || focus == m_wizardButton));
    if (!inside) {
        CommitEdit();
    } else if (m_mouseDown) {
        StoreEditorValue(m_editedRow);
    }
}

bool CPropertiesCtrl::IsProgramActive() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool CPropertiesCtrl::HasBrowseButton(int) { return m_browseEnabled; }

bool CPropertiesCtrl::HasWizardButton(int) { return m_wizardEnabled; }

void CPropertiesCtrl::EditorKey(int key, bool, bool ctrlDown, void* context)
{
    auto* list = static_cast<CPropertiesCtrl*>(context);
    if (list == nullptr) {
        VESK_THROW_INVALID_ARGS();
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        list->CommitEdit();
        break;
    case Qt::Key_Escape:
        list->CancelEdit();
        break;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        if (!ctrlDown) {
            break; // the editor moves in its own list
        }
        // Read before the commit, which ends the edit and resets m_editedRow to -1.
        const int row = list->m_editedRow;
        list->CommitEdit();
        const int next = key == Qt::Key_Down ? row + 1 : row - 1;
        // At the first or last row the edit is still committed but no other is opened: with 5
        // rows, Down from row 4 gives 5, which is not below the count.
        if (row >= 0 && next >= 0 && next < list->m_count) {
            list->selectionModel()->select(list->m_model->index(next, 0),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
            list->BeginEdit(next);
            list->UpdateRow(row);
        }
        break;
    }
    default:
        break;
    }
}

void CPropertiesCtrl::EditorFocusGained(void* context)
{
    auto* list = static_cast<CPropertiesCtrl*>(context);
    if (list->m_editor->isHidden() && list->m_editedRow >= 0) {
        list->ShowWantedButtons();
        list->UpdateRow(list->m_editedRow);
    }
}

void CPropertiesCtrl::EditorFocusLost(void* context)
{
    static_cast<CPropertiesCtrl*>(context)->OnEditorFocusLost();
}

void CPropertiesCtrl::FitValueColumn()
{
    if (m_model == nullptr) {
        return;
    }
    // The scroll bar's width is taken off whether or not the bar is shown, so the value column
    // keeps its width when the bar appears or goes.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    header()->resizeSection(
        1, ValueColumnWidth(contentsRect().width(), scrollBar, header()->sectionSize(0)));
}

void CPropertiesCtrl::PlaceEditor()
{
    if (m_editedRow < 0 || m_editedRow >= m_count) {
        return;
    }
    const QRect cell = visualRect(m_model->index(m_editedRow, 1));
    const int height = m_editor->sizeHint().height();
    const bool browse = HasBrowseButton(m_editedRow);
    const bool wizard = HasWizardButton(m_editedRow);
    const int x = cell.left() + 2;
    // Centres the editor on the cell. It may be taller than the row: 20 against 24 gives an offset
    // of -2, so it overlaps the neighbouring rows a little.
    const int y = cell.top() + (cell.height() - height) / 2;
    // Room for the wanted buttons is taken from the cell's right end; with both, the browse button
    // stands left of the wizard button, and a single one stands at the edge.
    const int right = cell.left() + cell.width() - kButtonWidth * ((browse ? 1 : 0) + (wizard ? 1 : 0));
    m_editor->setGeometry(x, y, std::max(0, right - x), height);
    m_browseButton->setGeometry(right, y, kButtonWidth, height - 1);
    m_wizardButton->setGeometry(browse ? right + kButtonWidth : right, y, kButtonWidth, height - 1);
}

void CPropertiesCtrl::ShowWantedButtons()
{
    m_browseButton->setVisible(HasBrowseButton(m_editedRow));
    m_wizardButton->setVisible(HasWizardButton(m_editedRow));
}

void CPropertiesCtrl::StoreEditorValue(int row)
{
    const std::string text = m_editor->currentText().trimmed().toStdString();
    if (row < 0 || row >= m_count) {
        return;
    }
    if (!text.empty()) {
        // Remembered even when the value did not change; AddAutoCompleteString refuses duplicates
        // and fixed sets. An empty text is not remembered but can still be stored.
        AddAutoCompleteString(GetPropertyName(row), text);
    }
    // Calls the owner only when the trimmed text differs from its current value.
    if (text != GetPropertyValue(row)) {
        SetPropertyValue(row, text);
    }
}

void CPropertiesCtrl::UpdateRow(int row)
{
    if (m_model != nullptr && row >= 0 && row < m_count) {
        m_model->RowChanged(row);
        // Both cells are also repainted directly, because the row's look depends on m_editing and
        // the editor's visibility, which the model does not know.
        viewport()->update(visualRect(m_model->index(row, 0)).united(visualRect(m_model->index(row, 1))));
    }
}

bool CPropertiesCtrl::IsHeaderGrip(const QPoint& position) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header());
    // An edge counts within the margin on either side: in an unscrolled header with widths 120 and
    // 160 and a margin of 4, x from 116 to 124 and from 276 to 284 count.
    for (int section = 0; section < header()->count(); ++section) {
        const int edge = header()->sectionViewportPosition(section) + header()->sectionSize(section);
        if (std::abs(position.x() - edge) <= margin) {
            return true;
        }
    }
    return false;
}

void CPropertiesCtrl::OnButtonClicked(bool browse)
{
    if (m_editedRow < 0) {
        return;
    }
    ButtonCallback callback = browse ? m_browse : m_wizard;
    if (callback == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    callback(m_editedRow, this, m_context);
}

// Paints the whole row itself without the base class or the delegate, so a selected row gets no
// highlight colour; the editor and the focus frame mark it instead.
void CPropertiesCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const int row = index.row();
    if (row < 0 || row >= m_count) {
        return;
    }
    const QPalette& colours = palette();
    const QRect rowRect(0, option.rect.top(), viewport()->width(), option.rect.height());
    const QRect valueCell = visualRect(m_model->index(row, 1));
    QRect nameCell = rowRect;
    nameCell.setRight(valueCell.left() - 1);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    auto drawText = [&](const QRect& cell, const QString& text) {
        const QRect area = cell.adjusted(5, 1, 0, 0);
        painter->drawText(area, flags, option.fontMetrics.elidedText(text, Qt::ElideRight, area.width()));
    };
    painter->save();
    painter->setPen(colours.color(QPalette::Text));
    painter->fillRect(nameCell, colours.color(QPalette::Base));
    drawText(nameCell, FromStd(GetPropertyName(row)));
    if (valueCell.width() > 0) {
        painter->fillRect(valueCell, colours.color(QPalette::Base));
        const bool selected = selectionModel()->isRowSelected(row, QModelIndex());
        // Under the open editor the text is left out, so that it does not show around the editor's
        // edges.
        if (!(selected && m_editor->isVisible())) {
            drawText(valueCell, DisplayedValue(FromStd(GetPropertyValue(row))));
        }
    }
    if (m_editing && row == m_editedRow) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = nameCell;
        focus.backgroundColor = colours.color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    painter->restore();
}

void CPropertiesCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        if (event->button() == Qt::MiddleButton) {
            CommitEdit();
        }
        QTreeView::mousePressEvent(event);
        return;
    }
    // Set before anything that moves the focus, so that OnEditorFocusLost does not close the
    // editor on the way.
    m_mouseDown = true;
    // Ends the old edit first, so a press on the empty area below the rows closes the editor and
    // leaves nothing selected.
    CommitEdit();
    selectionModel()->clearSelection();
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid()) {
        selectionModel()->select(hit, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selectionModel()->setCurrentIndex(hit, QItemSelectionModel::NoUpdate);
        BeginEdit(hit.row());
    }
    // The base class is not called for the left button, so its own selection and drag handling
    // stay out.
    event->accept();
}

void CPropertiesCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_mouseDown = false;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CPropertiesCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press that began the double click selected the row; it is read before the commit, whose
    // store callback may change the list.
    const int row = GetSelectedIndex();
    if (event->button() == Qt::LeftButton && row >= 0) {
        CommitEdit();
        if (m_doubleClick == nullptr) {
            VESK_THROW_INTERNAL_ERROR();
        }
        m_doubleClick(row, m_context);
    }
    event->accept();
}

void CPropertiesCtrl::wheelEvent(QWheelEvent* event)
{
    CommitEdit();
    QTreeView::wheelEvent(event);
}

void CPropertiesCtrl::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    FitValueColumn();
    if (m_editedRow >= 0) {
        PlaceEditor();
    }
}

void CPropertiesCtrl::scrollContentsBy(int dx, int dy)
{
    // A scroll bar used while the editor has the focus ends the edit.
    if (!hasFocus()) {
        CommitEdit();
    }
    QTreeView::scrollContentsBy(dx, dy);
    if (m_editedRow >= 0) {
        // An edit that is still open, because the list itself had the focus, follows its row.
        PlaceEditor();
    }
}

// Watches the header's viewport to hide the editor while a column is dragged and to bring it back
// at its new place on release. Events are observed here, not consumed: the base class gets them
// afterwards.
bool CPropertiesCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (m_model != nullptr && watched == header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            IsHeaderGrip(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            m_headerTracking = true;
            if (m_editor->isVisible() || m_browseButton->isVisible() || m_wizardButton->isVisible()) {
                // Set first: the focus that leaves the hidden editor does not end the edit.
                m_hiddenForHeaderDrag = true;
                const QWidget* focus = QApplication::focusWidget();
                if (focus != nullptr && (focus == m_editor || m_editor->isAncestorOf(focus))) {
                    setFocus(Qt::OtherFocusReason);
                }
                m_editor->hide();
                m_browseButton->hide();
                m_wizardButton->hide();
                UpdateRow(m_editedRow);
            }
        } else if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            m_pointerInHeader = event->type() == QEvent::Enter;
        } else if (event->type() == QEvent::MouseButtonRelease && !m_headerTracking &&
                   m_editedRow >= 0 && m_editor->isVisible()) {
            // A plain header click took the focus to the list; the editor gets it back, since the
            // edit goes on.
            m_editor->setFocus(Qt::OtherFocusReason);
        } else if (event->type() == QEvent::MouseButtonRelease && m_headerTracking) {
            m_headerTracking = false;
            // EndEdit clears this flag, so an edit that ended during the drag is not reopened.
            if (m_hiddenForHeaderDrag) {
                m_hiddenForHeaderDrag = false;
                if (m_editedRow < 0) {
                    m_editor->hide();
                    m_browseButton->hide();
                    m_wizardButton->hide();
                } else {
                    PlaceEditor();
                    m_editor->setFont(font());
                    m_editor->show();
                    ShowWantedButtons();
                    m_editor->setFocus(Qt::OtherFocusReason);
                    UpdateRow(m_editedRow);
                }
            }
        }
    }
    return QTreeView::eventFilter(watched, event);
}
