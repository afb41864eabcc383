/*
 * Lays the source dialog out once at its starting size and leaves later changes to an anchor
 * object. The constructor computes the places of the editor and the buttons and then registers
 * each with the direction in which it moves or stretches. From then on resizeEvent passes every
 * new client size to the anchor.
 */
#include "Layout/Panes/LayoutViewSourcePage.h"

#include <QPushButton>
#include <QResizeEvent>

#include "Components/Dialogs/DialogAnchor.h"
#include "Components/Editor/XmlEditorCtrl.h"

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
    : CXmlSourceDialog(parent, templateId), m_anchor(std::make_unique<CDialogAnchor>())
{
    resize(kInitialWidth, kInitialHeight);

    // The editor fills the dialog less 10 pixels left, top and right and 50 at the bottom,
    // where the buttons sit at the right.
    GetEditor()->setGeometry(kMargin, kMargin, kInitialWidth - 2 * kMargin,
                             kInitialHeight - kMargin - kBottomMargin);
    const std::initializer_list<QPushButton*> buttons = {GetOkButton(), GetCancelButton(),
                                                         GetHelpButton()};
    const int top = kInitialHeight - kBottomMargin + (kBottomMargin - kButtonHeight) / 2;
    // With the starting size the buttons begin at 373, 454 and 535, and the last ends at 610, the
    // right margin. Their top is 350 + 13 = 363.
    int left = kInitialWidth - kMargin - 3 * kButtonWidth - 2 * kButtonGap;
    for (QPushButton* button : buttons) {
        button->setGeometry(left, top, kButtonWidth, kButtonHeight);
        left += kButtonWidth + kButtonGap;
    }
    // That is 257 by 70: the button row with both margins, and an editor still 10 pixels high.
    setMinimumSize(3 * kButtonWidth + 2 * kButtonGap + 2 * kMargin, kBottomMargin + 2 * kMargin);

    m_anchor->Initialize(this);
    m_anchor->AddControl(GetEditor(), CDialogAnchor::kStretchRight | CDialogAnchor::kStretchDown);
    for (QPushButton* button : buttons)
        m_anchor->AddControl(button, CDialogAnchor::kMoveRight | CDialogAnchor::kMoveDown);
}

// Defined here because unique_ptr needs the complete CDialogAnchor to delete it, and the header
// only declares that class.
CLayoutViewSourcePage::~CLayoutViewSourcePage() = default;

void CLayoutViewSourcePage::resizeEvent(QResizeEvent* event)
{
    CXmlSourceDialog::resizeEvent(event);
    m_anchor->Resize(event->size().width(), event->size().height(), true);
    update();
}
