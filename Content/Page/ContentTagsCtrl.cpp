#include "Content/Page/ContentTagsCtrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/CommandMenu.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Trees/VeskElementsTreeRecords.h"
#include "Components/Windows/WindowRelayout.h"
#include "Content/Page/ContentPage.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kEdge = 5;
constexpr int kButtonSize = 16;

struct ButtonSpec {
    int command;
    const char* tip;
    int image;
    int offset;  // left edge, counted from the pane's right edge
};

// In the order the buttons are made; the offsets place them from the right.
constexpr ButtonSpec kButtons[CContentTagsCtrl::kButtonCount] = {
    {CContentTagsCtrl::kTemplateCommand, "Adds a template tag", 221, 212},
    {CContentTagsCtrl::kAddCommand, "Adds a new content element", 165, 233},
    {CContentTagsCtrl::kDeleteCommand, "Removes one or more selected content elements", 164, 191},
    {CContentTagsCtrl::kMoveLeftCommand,
     "Moves one or more selected content elements to the left", 166, 170},
    {CContentTagsCtrl::kMoveRightCommand,
     "Moves one or more selected content elements to the right", 168, 149},
    {CContentTagsCtrl::kMoveUpCommand, "Moves up one or more selected content elements", 169, 128},
    {CContentTagsCtrl::kMoveDownCommand, "Moves down one or more selected content elements", 1170,
     107},
    {CContentTagsCtrl::kContentSourceCommand, "Edits content XML source", 171, 86},
    {CContentTagsCtrl::kElementSourceCommand, "Edits source of a single selected content element",
     197, 65},
    {CContentTagsCtrl::kExpandAllCommand, "Expands all tree items", 182, 39},
    {CContentTagsCtrl::kCollapseAllCommand, "Collapses all tree items", 183, 18},
};

// The title ends 5 pixels left of the leftmost button.
constexpr int kTitleGap = 238;

} // namespace

CContentTagsCtrl::CContentTagsCtrl(CContentPage* page) : m_page(page) {}

CContentTagsCtrl::~CContentTagsCtrl() = default;

bool CContentTagsCtrl::Create(const QRect& rect, QWidget* parent, int controlId)
{
    setParent(parent);
    setProperty("controlId", controlId);
    setGeometry(rect);
    m_tree = new CContentTagsTreeCtrl();
    if (!m_tree->Create(QRect(), this, kTreeId))
        return false;
    m_title = new CTitleCtrl(QStringLiteral("Elements Tree"));
    if (!m_title->Create(this, QRect(0, 0, 10, kCaptionHeight), -1))
        return false;
    for (int index = 0; index < kButtonCount; ++index) {
        const ButtonSpec& spec = kButtons[index];
        auto* button = new CButtonSSL(QString(), this);
        button->setProperty("controlId", spec.command);
        button->setFixedSize(kButtonSize, kButtonSize);
        // Cyan marks the image's transparent pixels.
        button->SetBitmapImage(spec.image, QColor(0, 255, 255));
        button->SetToolTipText(QString::fromUtf8(spec.tip));
        connect(button, &QAbstractButton::clicked, this,
                [this, command = spec.command] { OnCommand(command); });
        button->show();
        m_buttons[static_cast<size_t>(index)] = button;
    }
    m_tree->EnableDragDrop(true);
    m_tree->Attach(this);
    m_tree->installEventFilter(this);
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    show();
    return true;
}

CContentPage* CContentTagsCtrl::GetPage() const
{
    VESK_CHECK_INTERNAL(m_page != nullptr);
    return m_page;
}

CButtonSSL* CContentTagsCtrl::GetButton(int commandId) const
{
    for (int index = 0; index < kButtonCount; ++index) {
        if (kButtons[index].command == commandId)
            return m_buttons[static_cast<size_t>(index)];
    }
    return nullptr;
}

void CContentTagsCtrl::AddElement()
{
    CContentPage* page = GetPage();
    if (page->CanAddChildElement())
        page->AddChildElement();
    else if (page->CanInsertSiblingElement())
        page->InsertSiblingElement();
    else if (page->CanAppendElement())
        page->AppendElement();
}

void CContentTagsCtrl::OnCommand(int commandId)
{
    CContentPage* page = GetPage();
    switch (commandId) {
    case kTemplateCommand: page->OpenTemplatesWindow(); break;
    case kAddCommand: AddElement(); break;
    case kInsertChildCommand: page->AddChildElement(); break;
    case kInsertSiblingCommand: page->InsertSiblingElement(); break;
    case kAppendCommand: page->AppendElement(); break;
    case kDeleteCommand: page->DeleteElements(); break;
    case kMoveLeftCommand: page->MoveElementsLeft(); break;
    case kMoveRightCommand: page->MoveElementsRight(); break;
    case kMoveUpCommand: page->MoveElementsUp(); break;
    case kMoveDownCommand: page->MoveElementsDown(); break;
    case kContentSourceCommand: page->EditContentSource(); break;
    case kElementSourceCommand: page->EditElementSource(); break;
    case kExpandAllCommand: m_tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand); break;
    case kCollapseAllCommand: m_tree->ExpandAllItems(nullptr, CTreeCtrlEx::kCollapse); break;
    case kCopyCommand: page->Copy(); break;
    case kCutCommand: page->Cut(); break;
    case kPasteCommand: page->Paste(); break;
    default: break;
    }
}

std::unique_ptr<QMenu> CContentTagsCtrl::MakeContextMenu()
{
    CContentPage* page = GetPage();
    const CommandMenuEntry entries[] = {
        {kInsertChildCommand, "&Insert Child\t+", page->CanAddChildElement()},
        {kInsertSiblingCommand, "Insert &Sibling\t*", page->CanInsertSiblingElement()},
        {kAppendCommand, "&Append Element", page->CanAppendElement()},
        {kCutCommand, "Cu&t\tCtrl+X", page->CanCut()},
        {kCopyCommand, "&Copy\tCtrl+C", page->CanCopy()},
        {kPasteCommand, "&Paste\tCtrl+V", page->CanPaste()},
        {kDeleteCommand, "D&elete\tDel", page->CanDeleteElements()},
        {kMoveLeftCommand, "Move &Left", page->CanMoveElementsLeft()},
        {kMoveRightCommand, "Move &Right", page->CanMoveElementsRight()},
        {kMoveUpCommand, "Move &Up", page->CanMoveElementsUp()},
        {kMoveDownCommand, "Move &Down", page->CanMoveElementsDown()},
        {kElementSourceCommand, "Ed&it Source...\tSpace", page->HasSingleSelection()},
    };
    return MakeCommandMenu(this, QStringLiteral("Content Element Popup"), entries,
                           [this](int command) { OnCommand(command); });
}

void CContentTagsCtrl::Update(NotificationRecord* record)
{
    if (record->sender != m_tree || record->code != kTreeDropped)
        return;
    const auto* drop = dynamic_cast<const TreeDropRecord*>(record);
    VESK_CHECK_INTERNAL(drop != nullptr);
    GetPage()->DropElements(drop->targetId, drop->kind, drop->mode != 0);
}

bool CContentTagsCtrl::OnTreeKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    if (key == Qt::Key_Delete) {
        if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) == 0)
            OnCommand(kDeleteCommand);
        return true;
    }
    if (key == Qt::Key_Space) {
        OnCommand(kElementSourceCommand);
        return true;
    }
    if (key == Qt::Key_Plus && keypad) {
        OnCommand(kAddCommand);
        return true;
    }
    if (key == Qt::Key_Asterisk && keypad) {
        OnCommand(kInsertSiblingCommand);
        return true;
    }
    return false;
}

bool CContentTagsCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (OnTreeKey(key->key(), key->modifiers()))
                return true;
        } else if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            const std::unique_ptr<QMenu> menu = MakeContextMenu();
            menu->exec(menuEvent->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CContentTagsCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_tree == nullptr || m_title == nullptr)
        return;
    const QRect client = rect();
    const int right = client.left() + client.width();
    for (int index = 0; index < kButtonCount; ++index) {
        m_buttons[static_cast<size_t>(index)]->setGeometry(right - kButtons[index].offset,
                                                           client.top() + 1, kButtonSize,
                                                           kButtonSize);
    }
    m_title->setGeometry(client.left(), client.top(), std::max(0, right - kTitleGap - client.left()),
                         kCaptionHeight);
    m_tree->setGeometry(client.adjusted(kEdge, kCaptionHeight, -kEdge, -kEdge));
}

void CContentTagsCtrl::paintEvent(QPaintEvent*)
{
    // Around the children only, so they do not flicker on a resize.
    QRegion region(rect());
    for (const QObject* child : children()) {
        if (const auto* widget = qobject_cast<const QWidget*>(child))
            ExcludeChildFromRegion(this, widget, region);
    }
    QPainter painter(this);
    painter.setClipRegion(region);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
