/*
 * Builds a pane with an element text editor below a caption strip that also holds a small browse
 * button. Create sets the geometry after all children exist, and resizeEvent lays them out by
 * hand. A click on the button goes straight to the editor's OnBrowse.
 */
#include "Layout/Panes/LayoutTagTextCtrl.h"

#include <QFrame>
#include <algorithm>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/TitleCtrl.h"
#include "Layout/Panes/LayoutTextEditorCtrl.h"

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kBrowseImage = 200;

}  // namespace

CLayoutTagTextCtrl::CLayoutTagTextCtrl() = default;

CLayoutTagTextCtrl::~CLayoutTagTextCtrl() = default;

bool CLayoutTagTextCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_title = new CTitleCtrl(QStringLiteral("Element Text"));
    if (!m_title->Create(this, QRect(0, 0, 10, kCaptionHeight)))
        return false;
    m_editor = new CLayoutTextEditorCtrl;
    if (!m_editor->Create(this, QRect(5, kCaptionHeight, 10, 10), CLayoutTextEditorCtrl::kControlId))
        return false;
    m_editor->setFrameShape(QFrame::StyledPanel);
    m_browseButton = new CButtonSSL(QString(), this);
    m_browseButton->setProperty("controlId", kBrowseId);
    m_browseButton->setFixedSize(16, 16);
    m_browseButton->SetBitmapImage(kBrowseImage, QColor(0, 255, 255));
    m_browseButton->SetToolTipText(QStringLiteral("Browses for element text"));
    connect(m_browseButton, &QAbstractButton::clicked, this, [this] { m_editor->OnBrowse(); });
    setGeometry(rect);
    show();
    return true;
}

void CLayoutTagTextCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes that come before Create has finished find some children still null.
    if (m_title == nullptr || m_editor == nullptr || m_browseButton == nullptr)
        return;
    const QRect client = rect();
    // QRect::right() would be one less than this edge. At width 200 the 16 pixel button starts at
    // 182, leaving 2 pixels free, and the title is 177 wide, ending 5 pixels before the button.
    const int right = client.left() + client.width();
    m_editor->setGeometry(client.adjusted(5, kCaptionHeight, -5, -5));
    m_browseButton->move(right - 18, client.top() + 1);
    m_title->setGeometry(client.left(), client.top(), std::max(0, right - 23 - client.left()),
                         kCaptionHeight);
}
