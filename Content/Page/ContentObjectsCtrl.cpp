/*
 * Shows two template lists through one set of buttons and passes on what the user asks for. The
 * public list is loaded in the constructor and written back in the destructor, while the project
 * list is borrowed from the page. A change in either list arrives in Update and rebuilds the
 * buttons; a click on a template, on New or on Delete leaves as a record for the observers.
 * FillButtons gives buttons the order of the list, and both Update and OnDeleteTemplate rely on
 * this to turn a button back into a template index.
 */
#include "Content/Page/ContentObjectsCtrl.h"

#include <QTabBar>
#include <QTabWidget>
#include <vector>

#include "Components/Controls/ButtonPanel.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/PushPinButton.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Components/Controls/TitleCtrl.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kPushPinImage = 228;
constexpr int kNewTemplateImage = 167;
constexpr int kDeleteTemplateImage = 175;
const QColor kImageMask(0, 255, 255);
constexpr const char* kTemplateImage = "graphics/template.ico";
constexpr int kTemplateImageSize = 32;

} // namespace

CContentObjectsCtrl::CContentObjectsCtrl(QWidget* owner) : m_owner(owner)
{
    VESK_CHECK_ARGS(owner != nullptr);
    LoadPublicTemplates();
}

CContentObjectsCtrl::~CContentObjectsCtrl()
{
    SavePublicTemplates();
}

std::string CContentObjectsCtrl::GetPublicReadPath()
{
    const std::string own = GetPublicWritePath();
    return PathExists(own) ? own : JoinPath(GetProgramFolder(), kPublicFileName);
}

std::string CContentObjectsCtrl::GetPublicWritePath()
{
    return JoinPath(GetAppDataFolder(), kPublicFileName);
}

void CContentObjectsCtrl::LoadPublicTemplates()
{
    const std::string path = GetPublicReadPath();
    // A missing file counts as read whole, since writing a new one loses nothing. A failed load
    // leaves the flag false, which stops SavePublicTemplates.
    m_publicReadWhole = !PathExists(path);
    if (!m_publicReadWhole) {
        try {
            m_publicTemplates.LoadFromFile(path);
            m_publicReadWhole = true;
        } catch (const CVeskException&) {
            // The templates read before the failure are shown; the file stays as it is.
        }
    }
    // The flag is cleared and the panel attached only after loading, so the load itself is not
    // taken for a change that needs saving.
    m_publicChanged = false;
    m_publicTemplates.Attach(this);
}

void CContentObjectsCtrl::SavePublicTemplates()
{
    if (!m_publicChanged || !m_publicReadWhole)
        return;
    m_publicTemplates.Detach(this);
    try {
        // Even a list read from the program folder is written to the user's folder, where
        // GetPublicReadPath finds it first next time.
        m_publicTemplates.SaveToFile(GetPublicWritePath());
    } catch (const CVeskException&) {
        // Nobody is left to tell: the panel goes with its window.
    }
}

bool CContentObjectsCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setGeometry(rect);
    setProperty("controlId", id);
    m_tabs = new QTabWidget(this);
    m_tabs->setProperty("controlId", kTabsId);
    // The pages stay empty: one button panel, laid over the tabs' frame, serves both.
    m_tabs->addTab(new QWidget, QStringLiteral("Private"));
    m_tabs->addTab(new QWidget, QStringLiteral("Public"));
    m_title = new CTitleCtrl(QStringLiteral("Templates"));
    m_title->Create(this, QRect(0, 0, 10, 18));
    m_buttons = new CButtonPanel(this);
    m_buttons->setProperty("controlId", kButtonPanelId);
    m_buttons->SetLayoutMetrics(10, kTemplateImageSize, 5, 40, 2);
    m_buttons->setFrameShape(QFrame::StyledPanel);
    m_buttons->setFrameShadow(QFrame::Sunken);
    m_newButton = new CButtonSSL(QString(), this);
    m_newButton->setProperty("controlId", kNewTemplateId);
    m_deleteButton = new CButtonSSL(QString(), this);
    m_deleteButton->setProperty("controlId", kDeleteTemplateId);
    m_pushPin = new CPushPinButton;
    m_pushPin->SetImage(kPushPinImage, true);
    if (!m_pushPin->Create(QRect(5, 1, 20, 20), this, kPushPinId))
        return false;

    m_buttons->Attach(this);
    m_newButton->SetToolTipText(
        QStringLiteral("Creates a new template based on one or more selected content elements"));
    m_deleteButton->SetToolTipText(QStringLiteral("Removes a template"));
    // Connected after both tabs were added: QTabWidget already reports a current tab when the
    // first one is added, and the buttons have nothing to show yet.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { Refresh(); });
    connect(m_newButton, &QAbstractButton::clicked, this, &CContentObjectsCtrl::OnNewTemplate);
    connect(m_deleteButton, &QAbstractButton::clicked, this,
            &CContentObjectsCtrl::OnDeleteTemplate);
    LayoutControls();
    // Both images are tried before the results are combined, so one that fails does not keep the
    // other from loading. The panel is fully wired by now, and false reports only a missing image.
    const bool newImage = m_newButton->SetBitmapImage(kNewTemplateImage, kImageMask);
    const bool deleteImage = m_deleteButton->SetBitmapImage(kDeleteTemplateImage, kImageMask);
    return newImage && deleteImage;
}

void CContentObjectsCtrl::SetProjectTemplates(CContentTemplates* templates)
{
    // Leaves the old list first, so that its later changes no longer reach the panel. The buttons
    // are not refilled here; that waits for the next Refresh, such as the one in the window's
    // Show.
    if (m_projectTemplates != nullptr)
        m_projectTemplates->Detach(this);
    m_projectTemplates = templates;
    if (templates != nullptr)
        templates->Attach(this);
}

CContentTemplates* CContentObjectsCtrl::GetShownTemplates()
{
    // Before Create there are no tabs and the project's list is the answer. It is null until
    // SetProjectTemplates is called, so callers must allow for null.
    if (m_tabs == nullptr || m_tabs->currentIndex() == 0)
        return m_projectTemplates;
    return &m_publicTemplates;
}

void CContentObjectsCtrl::FillButtons(CContentTemplates* templates)
{
    if (m_buttons == nullptr)
        return;
    // Cleared before the null test, so that a missing list leaves an empty panel and not the
    // buttons of the list shown before.
    m_buttons->RemoveAllButtons();
    if (templates == nullptr)
        return;
    const QString image = QString::fromStdString(JoinPath(GetProgramFolder(), kTemplateImage));
    // Ids follow the list: the third template, index 2, gets 3001 + 2 = 3003.
    for (int i = 0; i < templates->GetCount(); ++i) {
        m_buttons->AddButton(kFirstTemplateCommand + static_cast<unsigned>(i), image,
                             kTemplateImageSize,
                             QString::fromStdString(templates->GetAt(i)->title));
    }
}

void CContentObjectsCtrl::SetPinned(bool pinned)
{
    if (m_pushPin != nullptr)
        m_pushPin->SetPinned(pinned);
}

bool CContentObjectsCtrl::IsPinned() const
{
    return m_pushPin != nullptr && m_pushPin->IsPinned();
}

void CContentObjectsCtrl::Update(NotificationRecord* record)
{
    if (record == nullptr)
        return;
    if (record->sender == &m_publicTemplates || record->sender == m_projectTemplates) {
        if (record->code != 0)
            return;
        // Only the public list is this panel's to save; the page stores the project's list with
        // the project.
        if (record->sender == &m_publicTemplates)
            m_publicChanged = true;
        Refresh();
        return;
    }
    if (record->sender == m_buttons && record->code == 0) {
        const auto* chosen = dynamic_cast<ButtonPanelNotification*>(record);
        CContentTemplates* shown = GetShownTemplates();
        if (chosen == nullptr || shown == nullptr)
            return;
        // Undoes the numbering of FillButtons: 3003 - 3001 = 2. Both sides are made signed first,
        // so an id below 3001 gives a negative index that the next test rejects, not a huge
        // unsigned one.
        const int index = static_cast<int>(chosen->commandId) -
                          static_cast<int>(kFirstTemplateCommand);
        if (index < 0 || index >= m_buttons->GetButtonCount() || index >= shown->GetCount())
            return;
        TemplatesPanelRecord insert(kTemplateInsert);
        insert.contentText = shown->GetAt(index)->content;
        Notify(&insert);
    }
}

void CContentObjectsCtrl::OnNewTemplate()
{
    TemplatesPanelRecord create(kTemplateCreate);
    // May be null when the project tab is shown without a list; the page then ignores the request.
    create.templates = GetShownTemplates();
    Notify(&create);
}

void CContentObjectsCtrl::OnDeleteTemplate()
{
    std::vector<std::string> labels;
    // The labels are taken in button order, so the position picked in the dialog is also the
    // template's index in the shown list.
    for (int i = 0; i < m_buttons->GetButtonCount(); ++i)
        labels.push_back(m_buttons->GetButtonText(i).toStdString());
    int chosen = -1;
    if (!ChooseFromStringList(this, "Pick Content Template To Delete", labels, false, -1, chosen))
        return;
    TemplatesPanelRecord remove(kTemplateDelete);
    remove.index = chosen;
    remove.templates = GetShownTemplates();
    Notify(&remove);
}

void CContentObjectsCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void CContentObjectsCtrl::LayoutControls()
{
    if (m_tabs == nullptr || m_title == nullptr || m_buttons == nullptr ||
        m_newButton == nullptr || m_deleteButton == nullptr || m_pushPin == nullptr)
        return;
    const QRect client = rect();
    const int l = client.left();
    const int t = client.top();
    // QRect's right and bottom are the last pixels inside, so one is added to get edges that
    // widths can be subtracted from.
    const int r = client.right() + 1;
    const int b = client.bottom() + 1;
    // In a panel 300 wide, Delete starts at 282, New at 261, and the title runs from 25 to 256,
    // which leaves 5 pixels between neighbours.
    m_deleteButton->setGeometry(r - 18, t + 1, 16, 16);
    m_newButton->setGeometry(r - 39, t + 1, 16, 16);
    m_title->setGeometry(l + 25, t, r - 44 - (l + 25), 18);
    m_pushPin->move(5, t + 1);
    const QRect tabs = QRect(QPoint(l, t + 18), QPoint(r - 1, b - 1)).adjusted(4, 4, -4, -4);
    m_tabs->setGeometry(tabs);
    // The button panel is a sibling of the tabs, not one of their pages. It is placed below the
    // tab bar and raised, or the tab widget could cover it.
    QRect panel = tabs;
    panel.setTop(panel.top() + m_tabs->tabBar()->sizeHint().height());
    m_buttons->setGeometry(panel.adjusted(8, 8, -8, -8));
    m_buttons->raise();
}
