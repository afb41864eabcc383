/*
 * Builds the caption, the attribute list and the three buttons, and turns button clicks into calls
 * on the page. The buttons share one handler, OnButton, which tells them apart by id and takes the
 * attribute name from the list's selected row. The pane changes no attribute itself.
 */
#include "Content/Page/ContentTagPropertiesCtrl.h"

#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/TitleCtrl.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentPropertyCtrl.h"
#include "Shared/Base/VeskException.h"

CContentTagPropertiesCtrl::CContentTagPropertiesCtrl(CContentPage* page) : m_page(page) {}

CContentTagPropertiesCtrl::~CContentTagPropertiesCtrl() = default;

bool CContentTagPropertiesCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_title = new CTitleCtrl(QStringLiteral("Element Attributes"));
    if (!m_title->Create(this, QRect(0, 0, 10, 18)))
        return false;
    m_list = new CContentPropertyCtrl;
    if (!m_list->Create(this, QRect(5, 18, 10, 10), kListId))
        return false;

    struct ButtonSpec {
        CButtonSSL*& button;
        int id;
        int image;
        const char* tip;
    };
    // Each entry refers to a member pointer, so the loop below fills m_addButton, m_removeButton
    // and m_renameButton themselves.
    const ButtonSpec buttons[] = {
        {m_addButton, kAddId, 172, "Adds a new attribute"},
        {m_removeButton, kRemoveId, 173, "Removes the active attribute"},
        {m_renameButton, kRenameId, 174, "Renames the active attribute"},
    };
    for (const ButtonSpec& spec : buttons) {
        spec.button = new CButtonSSL(QString(), this);
        spec.button->setProperty("controlId", spec.id);
        spec.button->setFixedSize(16, 16);
        spec.button->SetBitmapImage(spec.image, QColor(0, 255, 255));
        spec.button->SetToolTipText(QString::fromUtf8(spec.tip));
        // The id is captured by value because the table is gone by the time a button is clicked.
        connect(spec.button, &QAbstractButton::clicked, this, [this, id = spec.id] { OnButton(id); });
    }
    // The geometry is set once all children exist, so the resize event that follows can lay them
    // out; resizeEvent skips the layout while one is missing.
    setGeometry(rect);
    show();
    return true;
}

CContentPage* CContentTagPropertiesCtrl::GetPage() const
{
    VESK_CHECK_INTERNAL(m_page != nullptr);
    return m_page;
}

void CContentTagPropertiesCtrl::OnButton(int id)
{
    CContentPage* page = GetPage();
    if (id == kAddId) {
        page->AddAttribute();
        return;
    }
    // Remove and rename act on the selected row; nothing without one.
    const int row = m_list->GetSelectedIndex();
    if (row < 0)
        return;
    // A local string keeps the name valid even if the page's call rebuilds the list.
    const std::string name = m_list->GetPropertyName(row);
    if (id == kRemoveId)
        page->RemoveAttribute(name);
    else if (id == kRenameId)
        page->RenameAttribute(name);
}

void CContentTagPropertiesCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_title == nullptr || m_list == nullptr || m_addButton == nullptr ||
        m_removeButton == nullptr || m_renameButton == nullptr)
        return;
    const QRect client = rect();
    const int right = client.left() + client.width();
    m_list->setGeometry(client.adjusted(5, 18, -5, -5));
    // In a 300 pixel wide pane the buttons start at 240, 261 and 282, and the title is 235 wide,
    // which leaves 5 pixels between neighbours. Under 65 pixels the title width is held at 0
    // instead of going negative.
    m_renameButton->move(right - 18, client.top() + 1);
    m_removeButton->move(right - 39, client.top() + 1);
    m_addButton->move(right - 60, client.top() + 1);
    m_title->setGeometry(client.left(), client.top(), std::max(0, right - 65 - client.left()), 18);
}
