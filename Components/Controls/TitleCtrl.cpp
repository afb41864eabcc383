/*
 * Paints a caption on the button face and shortens it to the width at hand. The shortened text is
 * worked out at each paint and not stored, so it follows a resize by itself. Measuring and
 * painting both use the widget's font, which the constructor sets; they have to stay the same for
 * the fit to be right.
 */
#include "Components/Controls/TitleCtrl.h"

#include <QApplication>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace {

constexpr int kTextIndent = 5;

QFont CaptionFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

} // namespace

CTitleCtrl::CTitleCtrl(const QString& caption) : m_caption(caption)
{
    setFont(CaptionFont());
}

bool CTitleCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("CTitleCtrl"));
    setProperty("controlId", id);
    setGeometry(rect);
    // Giving a widget a parent hides it, so it has to be shown again.
    show();
    return true;
}

QSize CTitleCtrl::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_caption) + 2 * kTextIndent, metrics.height() + 4};
}

QString CTitleCtrl::GetShownCaption() const
{
    const QFontMetrics metrics(font());
    // Only the left indent is taken off, while sizeHint allows for it on both sides: a text 100
    // wide asks for 110 and then has 105 to fit in.
    const int room = width() - kTextIndent;
    if (metrics.horizontalAdvance(m_caption) <= room)
        return m_caption;
    const QString ellipsis(QChar(0x2026));
    QStringList words = m_caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (words.size() > 1) {
        words.removeLast();
        const QString shorter = words.join(QLatin1Char(' ')) + ellipsis;
        if (metrics.horizontalAdvance(shorter) <= room)
            return shorter;
    }
    // Reached when even the first word with its ellipsis is too wide, or when the caption is a
    // single word. The room is negative in a strip narrower than the indent, hence the floor of 0.
    return metrics.elidedText(m_caption, Qt::ElideRight, std::max(room, 0));
}

void CTitleCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(rect().adjusted(kTextIndent, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, GetShownCaption());
}
