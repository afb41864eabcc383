#include "Layout/Page/LayoutTagsCtrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/CommandMenu.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Trees/VeskElementsTreeRecords.h"
#include "Components/Windows/WindowRelayout.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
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

// In the order the buttons are made; the offsets place them from the right. The move-down
// arrow is image 1170: image 170 is the copy picture of the text panes.
constexpr ButtonSpec kButtons[CLayoutTagsCtrl::kButtonCount] = {
    {CLayoutTagsCtrl::kAddCommand, "Adds a new layout element", 165, 191},
    {CLayoutTagsCtrl::kDeleteCommand, "Removes one or more selected layout elements", 164, 170},
    {CLayoutTagsCtrl::kMoveLeftCommand, "Moves one or more selected layout elements to the left",
     166, 149},
    {CLayoutTagsCtrl::kMoveRightCommand,
     "Moves one or more selected layout elements to the right", 168, 128},
    {CLayoutTagsCtrl::kMoveUpCommand, "Moves up one or more selected layout elements", 169, 107},
    {CLayoutTagsCtrl::kMoveDownCommand, "Moves down one or more selected layout elements", 1170,
     86},
    {CLayoutTagsCtrl::kEditSourceCommand, "Edits source of a single selected layout element", 171,
     65},
    {CLayoutTagsCtrl::kCollapseAllCommand, "Collapses all tree items", 183, 18},
    {CLayoutTagsCtrl::kExpandAllCommand, "Expands all tree items", 182, 39},
};

// The title ends 5 pixels left of the add button.
constexpr int kTitleGap = 196;

} // namespace

CLayoutTagsCtrl::CLayoutTagsCtrl(CLayoutView* view) : m_view(view) {}

CLayoutTagsCtrl::~CLayoutTagsCtrl() = default;

bool CLayoutTagsCtrl::Create(const LayoutObjectTemplateList* templates, const QRect& rect,
                             QWidget* parent, int controlId)
{
    setParent(parent);
    setProperty("controlId", controlId);
    setGeometry(rect);
    m_tree = new CLayoutTagsTreeCtrl2();
    if (!m_tree->Create(templates, QRect(), this, kTreeId))
        return false;
    m_title = new CTitleCtrl(QStringLiteral("Elements"));
    if (!m_title->Create(this, QRect(0, 0, 10, kCaptionHeight), -1))
        return false;
    bool imagesSet = true;
    for (int index = 0; index < kButtonCount; ++index) {
        const ButtonSpec& spec = kButtons[index];
        auto* button = new CButtonSSL(QString(), this);
        button->setProperty("controlId", spec.command);
        button->setFixedSize(kButtonSize, kButtonSize);
        button->SetToolTipText(QString::fromUtf8(spec.tip));
        connect(button, &QAbstractButton::clicked, this,
                [this, command = spec.command] { OnCommand(command); });
        button->show();
        m_buttons[static_cast<size_t>(index)] = button;
    }
    m_tree->setFrameShadow(QFrame::Sunken);
    m_tree->EnableDragDrop(true);
    m_tree->Attach(this);
    m_tree->installEventFilter(this);
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Cyan marks the images' transparent pixels.
    for (int index = 0; index < kButtonCount; ++index) {
        imagesSet = m_buttons[static_cast<size_t>(index)]->SetBitmapImage(kButtons[index].image,
                                                                          QColor(0, 255, 255)) &&
                    imagesSet;
    }
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_tree);
    show();
    return imagesSet;
}

CLayoutView* CLayoutTagsCtrl::GetView() const
{
    VESK_CHECK_INTERNAL(m_view != nullptr);
    return m_view;
}

CButtonSSL* CLayoutTagsCtrl::GetButton(int commandId) const
{
    for (int index = 0; index < kButtonCount; ++index) {
        if (kButtons[index].command == commandId)
            return m_buttons[static_cast<size_t>(index)];
    }
    return nullptr;
}

void CLayoutTagsCtrl::OnCommand(int commandId)
{
    CLayoutView* view = GetView();
    switch (commandId) {
    case kAddCommand: view->ShowAddElementDialog(); break;
    case kDeleteCommand: view->DeleteElements(); break;
    case kMoveLeftCommand: view->MoveElementsLeft(); break;
    case kMoveRightCommand: view->MoveElementsRight(); break;
    case kMoveUpCommand: view->MoveElementsUp(); break;
    case kMoveDownCommand: view->MoveElementsDown(); break;
    case kEditSourceCommand: view->EditElementSource(); break;
    case kExpandAllCommand: m_tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand); break;
    case kCollapseAllCommand: m_tree->ExpandAllItems(nullptr, CTreeCtrlEx::kCollapse); break;
    case kFindIncludedCommand: view->FindIncludedElement(); break;
    case kCopyCommand: view->Copy(); break;
    case kCutCommand: view->Cut(); break;
    case kPasteCommand: view->Paste(); break;
    default: break;
    }
}

std::unique_ptr<QMenu> CLayoutTagsCtrl::MakeContextMenu()
{
    CLayoutView* view = GetView();
    const CommandMenuEntry entries[] = {
        {kAddCommand, "&Add Element...\t+", view->CanAddElement()},
        {kCutCommand, "Cu&t\tCtrl+X", view->CanCut()},
        {kCopyCommand, "&Copy\tCtrl+C", view->CanCopy()},
        {kPasteCommand, "&Paste\tCtrl+V", view->CanPaste()},
        {kDeleteCommand, "D&elete\tDel", view->CanDeleteElements()},
        {kFindIncludedCommand, "&Find Included Element", view->CanFindIncludedElement()},
        {kMoveLeftCommand, "Move &Left", view->CanMoveElementsLeft()},
        {kMoveRightCommand, "Move &Right", view->CanMoveElementsRight()},
        {kMoveUpCommand, "Move &Up", view->CanMoveElementsUp()},
        {kMoveDownCommand, "Move &Down", view->CanMoveElementsDown()},
        {kEditSourceCommand, "Ed&it Source...\tSpace", view->CanEditElementSource()},
    };
    return MakeCommandMenu(this, QStringLiteral("Layout Element Popup"), entries,
                           [this](int command) { OnCommand(command); });
}

void CLayoutTagsCtrl::Update(NotificationRecord* record)
{
    if (record->sender != m_tree || record->code != kTreeDropped)
        return;
    const auto* drop = dynamic_cast<const TreeDropRecord*>(record);
    VESK_CHECK_INTERNAL(drop != nullptr);
    GetView()->DropElements(drop->targetId, drop->kind, drop->mode != 0);
}

bool CLayoutTagsCtrl::OnTreeKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Delete) {
        if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) == 0)
            OnCommand(kDeleteCommand);
        return true;
    }
    if (key == Qt::Key_Space) {
        OnCommand(kEditSourceCommand);
        return true;
    }
    if (key == Qt::Key_Plus && (modifiers & Qt::KeypadModifier) != 0) {
        OnCommand(kAddCommand);
        return true;
    }
    return false;
}

bool CLayoutTagsCtrl::eventFilter(QObject* watched, QEvent* event)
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

void CLayoutTagsCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_tree != nullptr)
        m_tree->setFocus(Qt::OtherFocusReason);
}

void CLayoutTagsCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_tree == nullptr || m_title == nullptr)
        return;
    for (const CButtonSSL* button : m_buttons) {
        if (button == nullptr)
            return;
    }
    const QRect client = rect();
    const int right = client.left() + client.width();
    for (int index = 0; index < kButtonCount; ++index) {
        m_buttons[static_cast<size_t>(index)]->setGeometry(right - kButtons[index].offset,
                                                           client.top() + 1, kButtonSize,
                                                           kButtonSize);
    }
    m_title->setGeometry(client.left(), client.top(),
                         std::max(0, right - kTitleGap - client.left()), kCaptionHeight);
    m_tree->setGeometry(client.adjusted(kEdge, kCaptionHeight, -kEdge, -kEdge));
}

void CLayoutTagsCtrl::paintEvent(QPaintEvent*)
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
