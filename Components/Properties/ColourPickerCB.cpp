/*
 * Fills an editable combo box with named colours, paints each row with a swatch, and turns the
 * last entry into a way to the colour dialog. Each item keeps its value under kColourRole, which
 * the delegate reads for painting and GetItemColour for callers. The popup, key and wheel handlers
 * note the shown entry before the base class can change it, and OnActivated falls back to that
 * note when the dialog is cancelled.
 */
#include "Components/Properties/ColourPickerCB.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Components/Dialogs/SystemDialogs.h"

namespace {

// addItem stores its user data under Qt::UserRole, so the colours passed there are found under
// this role.
constexpr int kColourRole = Qt::UserRole;
constexpr COLORREF kWhite = MakeColorRef(0xFF, 0xFF, 0xFF);

QColor ToQColor(COLORREF colour)
{
    return QColor(GetRedValue(colour), GetGreenValue(colour), GetBlueValue(colour));
}

// Draws an item as the colour list shows it: the swatch in the first quarter, framed in
// black, and the name after it.
class ColourItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = (option.state & QStyle::State_Enabled) &&
                             (index.flags() & Qt::ItemIsEnabled);
        QColor text = palette.color(QPalette::Active, QPalette::Text);
        if (selected) {
            painter->fillRect(row, palette.color(QPalette::Active, QPalette::Highlight));
            // Inverts the three colour bytes of the normal text colour and masks off alpha: black
            // 0x000000 becomes white 0xFFFFFF.
            text = QColor(~text.rgb() & 0xFFFFFF);
        } else {
            painter->fillRect(row, palette.color(QPalette::Active, QPalette::Base));
        }
        const QColor greyed = palette.color(QPalette::Disabled, QPalette::Text);
        // In a row 200 pixels wide the quarter is 50: the swatch covers offsets 2 to 49 and the
        // name starts at 52.
        const int quarter = row.width() / 4;
        const QRect swatch(QPoint(row.left() + 2, row.top() + 2),
                           QPoint(row.left() + quarter - 1, row.bottom() - 2));
        const QColor colour =
            enabled ? ToQColor(index.data(kColourRole).toUInt()) : greyed;
        painter->save();
        painter->setPen(enabled ? text : greyed);
        painter->setFont(option.font);
        painter->drawText(QRect(row.left() + quarter + 2, row.top(), row.width() - quarter - 2,
                                row.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->fillRect(swatch, colour);
        painter->setPen(Qt::black);
        // drawRect with a one-pixel pen paints one pixel beyond the given width and height, so the
        // rectangle is shrunk to keep the frame on the swatch.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        painter->restore();
        if (option.state & QStyle::State_HasFocus) {
            painter->save();
            painter->setPen(QPen(text, 1, Qt::DotLine));
            painter->drawRect(row.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
};

} // namespace

CColourPickerCB::CColourPickerCB(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setItemDelegate(new ColourItemDelegate(this));
    addItem(QStringLiteral("Default"), kWhite);
    for (const char* name : GetHtmlColorNames()) {
        COLORREF colour = 0;
        ParseHtmlColor(name, colour);
        addItem(QString::fromLatin1(name), colour);
    }
    addItem(QStringLiteral("Custom..."), kWhite);
    // Taken right after the append, so it is the index of "Custom..." whatever the number of named
    // colours: 17 with sixteen names.
    m_customIndex = count() - 1;
    setCurrentIndex(0);
    RememberShownEntry();
    connect(this, &QComboBox::activated, this, &CColourPickerCB::OnActivated);
}

COLORREF CColourPickerCB::GetItemColour(int index) const
{
    return itemData(index, kColourRole).toUInt();
}

void CColourPickerCB::RememberShownEntry()
{
    m_previousSelection = currentIndex();
    m_previousText = currentText();
}

void CColourPickerCB::showPopup()
{
    RememberShownEntry();
    QComboBox::showPopup();
}

void CColourPickerCB::keyPressEvent(QKeyEvent* event)
{
    RememberShownEntry();
    QComboBox::keyPressEvent(event);
}

void CColourPickerCB::wheelEvent(QWheelEvent* event)
{
    RememberShownEntry();
    QComboBox::wheelEvent(event);
}

void CColourPickerCB::OnActivated(int index)
{
    if (index == m_customIndex) {
        COLORREF chosen = 0;
        if (!ChooseSystemColour(this, MakeColorRef(0, 0, 0), chosen)) {
            // Selecting the index rewrites the edit field with that item's text, so the remembered
            // text is put back second; it may have been typed and match no item.
            setCurrentIndex(m_previousSelection);
            setEditText(m_previousText);
        } else {
            const QString text = QString::fromStdString(ColorToHtml(chosen));
            // The chosen colour becomes the item's value, so its swatch and GetItemColour give it
            // until the next choice.
            setItemData(m_customIndex, chosen, kColourRole);
            // The combo box writes the chosen item's text into its edit field after this
            // signal; the colour text replaces it one turn of the event loop later.
            QMetaObject::invokeMethod(
                this,
                [this, text] {
                    setEditText(text);
                    lineEdit()->selectAll();
                },
                Qt::QueuedConnection);
        }
    }
    RememberShownEntry();
}
