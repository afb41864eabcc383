#include "Layout/Panes/LayoutViewSourcePage.h"

#include <QPushButton>
#include <QResizeEvent>

#include "Components/Dialogs/DialogAnchor.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Shared/Desktop/WindowPlacement.h"
#include "Shared/Base/UiServices.h"

namespace {

constexpr int kInitialWidth = 620;
constexpr int kInitialHeight = 400;
constexpr int kMargin = 10;
constexpr int kBottomMargin = 50;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

} // namespace

CLayoutViewSourcePage::CLayoutViewSourcePage(QWidget* parent, unsigned templateId)
    : QDialog(parent), m_anchor(std::make_unique<CDialogAnchor>())
{
    setWindowTitle(QStringLiteral("Source"));
    setSizeGripEnabled(true);
    resize(kInitialWidth, kInitialHeight);

    // The editor fills the dialog less 10 pixels left, top and right and 50 at the bottom,
    // where the buttons sit at the right.
    m_editor = new CXmlEditorCtrl(this);
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->ShowSelectionMargin(false);
    m_editor->setFrameShape(QFrame::StyledPanel);
    m_editor->setGeometry(kMargin, kMargin, kInitialWidth - 2 * kMargin,
                          kInitialHeight - kMargin - kBottomMargin);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_helpButton = new QPushButton(QStringLiteral("&Help"), this);
    const int top = kInitialHeight - kBottomMargin + (kBottomMargin - kButtonHeight) / 2;
    int left = kInitialWidth - kMargin - 3 * kButtonWidth - 2 * kButtonGap;
    for (QPushButton* button : {m_okButton, m_cancelButton, m_helpButton}) {
        // Enter belongs to the editor; OK is clicked.
        button->setAutoDefault(false);
        button->setGeometry(left, top, kButtonWidth, kButtonHeight);
        left += kButtonWidth + kButtonGap;
    }
    setMinimumSize(3 * kButtonWidth + 2 * kButtonGap + 2 * kMargin, kBottomMargin + 2 * kMargin);

    m_anchor->Initialize(this);
    m_anchor->AddControl(m_editor, CDialogAnchor::kStretchRight | CDialogAnchor::kStretchDown);
    for (QPushButton* button : {m_okButton, m_cancelButton, m_helpButton})
        m_anchor->AddControl(button, CDialogAnchor::kMoveRight | CDialogAnchor::kMoveDown);

    connect(m_okButton, &QPushButton::clicked, this, &CLayoutViewSourcePage::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, templateId, m_helpButton);
}

CLayoutViewSourcePage::~CLayoutViewSourcePage() = default;

void CLayoutViewSourcePage::setVisible(bool visible)
{
    if (!visible || m_opened) {
        QDialog::setVisible(visible);
        return;
    }
    // The first showing loads the bound element's source and puts the window where it was
    // left; the placement shows it.
    m_opened = true;
    m_editor->ShowElementSource();
    m_editor->setFocus(Qt::OtherFocusReason);
    RestoreSourceDialogPlacement(this);
}

void CLayoutViewSourcePage::done(int result)
{
    if (isVisible())
        SaveSourceDialogPlacement(this);
    QDialog::done(result);
}

void CLayoutViewSourcePage::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_anchor->Resize(event->size().width(), event->size().height(), true);
    update();
}

void CLayoutViewSourcePage::OnOk()
{
    std::string errorText;
    if (m_editor->ApplySource(&errorText)) {
        accept();
        return;
    }
    // An empty reason means the page has told the user already.
    if (!errorText.empty())
        ShowMessageBox(errorText, MB_OK);
    // Back to the text, where the editor has put the caret at the error.
    m_editor->setFocus(Qt::OtherFocusReason);
}
