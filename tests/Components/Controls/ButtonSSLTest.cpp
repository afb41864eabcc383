/*
 * Checks three kinds of button by sending pointer and focus changes to a shown window and reading
 * back draw states, signals and rendered pixels. Stage holds the window; a test puts its button
 * in, shows the window, then moves, presses and releases the mouse through WindowMouse. Pointer
 * state carries over from one action to the next, so the order of the moves matters, and a press
 * is followed by a release before the test ends.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "Components/Controls/ButtonEx.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/PushPinButton.h"
#include "Support/Qt/WindowMouse.h"

namespace {

using namespace WindowMouse;

// A window holding one widget at (20, 20), with room around it for the pointer to leave to.
struct Stage {
    QWidget window;
    Stage() { window.resize(200, 120); }
    // Puts the widget under the window, which then owns it. setParent hides a widget, and showing
    // the window shows its children, so Put has to come before Show.
    template <class Widget>
    Widget* Put(Widget* widget, QSize size)
    {
        widget->setParent(&window);
        widget->setGeometry(QRect(QPoint(20, 20), size));
        return widget;
    }
    void Show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Inside the 200 x 120 window but beyond the placed widgets, which start at (20, 20) and are
    // at most 60 x 24. A move here makes the pointer leave the button while the window still gets
    // the event.
    QPoint Outside() const { return {150, 100}; }
};

QRgb Pixel(QWidget* widget, QPoint point)
{
    return widget->grab().toImage().pixel(point);
}

QRgb Role(QWidget* widget, QPalette::ColorRole role)
{
    return widget->palette().color(role).rgb();
}

TEST(ButtonSSL, StatesFollowThePointerAndShowTheirEdge)
{
    Stage stage;
    auto* button = stage.Put(new CButtonSSL("Add"), {60, 24});
    stage.Show();
    const QPoint inside(30, 12);
    const QPoint corner(0, 0);
    const QPoint far(59, 23);
    // One action and what must hold right after it. The edge colours are palette roles: light over
    // dark looks raised, dark over light looks sunken, and the plain button colour at both corners
    // means no edge.
    struct Step {
        const char* name;
        std::function<void()> act;
        int state;
        QPalette::ColorRole topLeft;
        QPalette::ColorRole bottomRight;
    };
    // The steps run in this order on one button, and each starts from the state the one before
    // left: a release inside returns to hover, not to normal, because the pointer is still over
    // the button.
    const Step steps[] = {
        {"hover", [&] { Move(button, inside); }, CButtonSSL::kHover, QPalette::Light, QPalette::Dark},
        {"press", [&] { Press(button, inside); }, CButtonSSL::kPressed, QPalette::Dark, QPalette::Light},
        {"release inside", [&] { Release(button, inside); }, CButtonSSL::kHover, QPalette::Light,
         QPalette::Dark},
        {"leave", [&] { Move(&stage.window, stage.Outside()); }, CButtonSSL::kNormal,
         QPalette::Button, QPalette::Button},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(button->GetDrawState(), step.state) << step.name;
        EXPECT_EQ(Pixel(button, corner), Role(button, step.topLeft)) << step.name;
        EXPECT_EQ(Pixel(button, far), Role(button, step.bottomRight)) << step.name;
    }
    button->setEnabled(false);
    EXPECT_EQ(button->GetDrawState(), CButtonSSL::kDisabled);
}

TEST(ButtonSSL, HoverLastsWhileAPressedPointerIsDraggedOffAndBack)
{
    Stage stage;
    auto* button = stage.Put(new CButtonSSL("Add"), {60, 24});
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    stage.Show();
    Move(button, {30, 12});
    Press(button, {30, 12});
    // The press is still held, so leaving does not change the state. The release, here outside the
    // button, ends the pressed state and gives no click.
    Move(&stage.window, stage.Outside());
    EXPECT_EQ(button->GetDrawState(), CButtonSSL::kPressed) << "pressed until released";
    Release(&stage.window, stage.Outside());
    EXPECT_EQ(button->GetDrawState(), CButtonSSL::kNormal);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(ButtonSSL, ACheckedButtonIsDrawnPressed)
{
    CButtonSSL button("Bold");
    button.setCheckable(true);
    button.setChecked(true);
    EXPECT_EQ(button.GetDrawState(), CButtonSSL::kPressed);
    button.setChecked(false);
    EXPECT_EQ(button.GetDrawState(), CButtonSSL::kNormal);
}

TEST(ButtonSSL, ADoubleClickCountsAsTwoPresses)
{
    Stage stage;
    auto* button = stage.Put(new CButtonSSL("Add"), {60, 24});
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    stage.Show();
    // Qt delivers the second press of a double click as a double-click event, so the button has to
    // treat that event as a press for the count to reach 2.
    DoubleClick(button, {30, 12});
    EXPECT_EQ(clicks.count(), 2);
}

TEST(ButtonSSL, AnImageButtonNeverDrawsAnEdge)
{
    Stage stage;
    auto* button = stage.Put(new CButtonSSL, {24, 24});
    ASSERT_TRUE(button->SetImageButton(202, 201, 0, Qt::white, Qt::magenta));
    stage.Show();
    const QPoint inside(12, 12);
    Move(button, inside);
    EXPECT_EQ(button->GetDrawState(), CButtonSSL::kHover);
    EXPECT_EQ(Pixel(button, {0, 0}), QColor(Qt::white).rgb());
    Press(button, inside);
    EXPECT_EQ(button->GetDrawState(), CButtonSSL::kPressed);
    EXPECT_EQ(Pixel(button, {0, 0}), QColor(Qt::white).rgb());
    EXPECT_EQ(Pixel(button, {23, 23}), QColor(Qt::white).rgb());
    Release(button, inside);
}

TEST(ButtonSSL, OneImageServesEveryStateShiftedWhenPressedAndGreyedWhenDisabled)
{
    Stage stage;
    auto* button = stage.Put(new CButtonSSL, {26, 26});
    ASSERT_TRUE(button->SetBitmapImage(175, QColor(0, 255, 255)));
    EXPECT_FALSE(CButtonSSL().SetBitmapImage(99999, Qt::cyan)) << "no such image";
    stage.Show();
    const QRect image(3, 3, 16, 16);
    const QImage normal = button->grab().toImage().copy(image);
    Move(button, {13, 13});
    EXPECT_EQ(button->grab().toImage().copy(image.adjusted(1, 1, -1, -1)),
              normal.copy(1, 1, 14, 14))
        << "hover shows the same image";
    Press(button, {13, 13});
    // A pressed button draws the image one pixel right and down, so the same 16 x 16 pixels are
    // now found at (4, 4).
    EXPECT_EQ(button->grab().toImage().copy(image.translated(1, 1)), normal);
    Release(button, {13, 13});
    // The pointer leaves first, so that the difference found below comes from disabling and not
    // from a hover.
    Move(&stage.window, stage.Outside());
    button->setEnabled(false);
    EXPECT_NE(button->grab().toImage().copy(image), normal);
}

TEST(ButtonSSL, ASixteenPixelToolButtonShowsItsWholeImage)
{
    Stage stage;
    auto* roomy = stage.Put(new CButtonSSL, {26, 26});
    auto* tool = stage.Put(new CButtonSSL, {16, 16});
    tool->move(60, 20);
    ASSERT_TRUE(roomy->SetBitmapImage(175, QColor(0, 255, 255)));
    ASSERT_TRUE(tool->SetBitmapImage(175, QColor(0, 255, 255)));
    stage.Show();
    // In the 26 pixel button the image begins at (3, 3). A 16 pixel button has no room for that
    // offset, so the image must start at (0, 0) and fill it.
    EXPECT_EQ(tool->grab().toImage(), roomy->grab().toImage().copy(3, 3, 16, 16));
}

TEST(ButtonSSL, StateImagesFallBackToTheStatesBefore)
{
    const QColor cyan(0, 255, 255);
    const QRect image(3, 3, 16, 16);
    // Makes a reference picture of one image in its normal state, in a window of its own that is
    // gone before the real button is shown.
    auto imageOf = [&](int id) {
        Stage stage;
        auto* button = stage.Put(new CButtonSSL, {26, 26});
        button->SetBitmapImage(id, cyan);
        stage.Show();
        return button->grab().toImage().copy(image);
    };
    const QImage newPage = imageOf(167);
    const QImage cross = imageOf(175);

    Stage stage;
    auto* button = stage.Put(new CButtonSSL, {26, 26});
    // The pairs are an image number and a colour for normal, hover, pressed and disabled. 0 means
    // no image of its own: pressed then uses the hover image 167, and disabled uses the normal
    // image 175, greyed.
    ASSERT_TRUE(button->SetBitmapImages(175, cyan, 167, cyan, 0, cyan, 0, cyan));
    // The call returns true but replaces nothing, as the normal image checked below is still 175.
    EXPECT_TRUE(button->SetBitmapImages(202, cyan, 0, cyan, 0, cyan, 0, cyan)) << "already loaded";
    stage.Show();
    auto shown = [&](QPoint at = {3, 3}) { return button->grab().toImage().copy(QRect(at, image.size())); };
    EXPECT_EQ(shown(), cross) << "normal";
    Move(button, {13, 13});
    EXPECT_EQ(shown(), newPage) << "hover";
    Press(button, {13, 13});
    EXPECT_EQ(shown({4, 4}), newPage) << "pressed takes the hover image, shifted";
    Release(button, {13, 13});
    Move(&stage.window, stage.Outside());
    button->setEnabled(false);
    EXPECT_NE(shown(), cross) << "disabled greys the normal image";
}

TEST(ButtonSSL, SetColorTakesSixColoursAndRefusesOthers)
{
    Stage stage;
    auto* button = stage.Put(new CButtonSSL("Add"), {60, 24});
    stage.Show();
    EXPECT_TRUE(button->SetColor(CButtonSSL::kNormalBackground, Qt::red));
    for (int index : {-1, 6, 7}) {
        EXPECT_FALSE(button->SetColor(index, Qt::blue)) << index;
    }
    EXPECT_EQ(Pixel(button, {2, 2}), QColor(Qt::red).rgb());
    button->ResetColors();
    EXPECT_EQ(Pixel(button, {2, 2}), Role(button, QPalette::Button));
}

TEST(ButtonSSL, ToolTipTextIsKeptAndShownOnlyWhenActive)
{
    CButtonSSL button;
    button.SetToolTipText("Adds a new attribute", true);
    EXPECT_EQ(button.GetToolTipText(), "Adds a new attribute");
    EXPECT_EQ(button.toolTip(), "Adds a new attribute");
    button.SetToolTipText(QString(), true);
    EXPECT_EQ(button.GetToolTipText(), "Adds a new attribute") << "a null text changes nothing";
    button.SetToolTipText("Removes", false);
    EXPECT_EQ(button.GetToolTipText(), "Removes");
    EXPECT_TRUE(button.toolTip().isEmpty());
    const QString longText(200, QChar('w'));
    button.SetToolTipText(longText, true);
    EXPECT_TRUE(button.toolTip().contains("width=\"300\"")) << "a long tip wraps at 300 pixels";

    // What the tip shows is the text, also when the text looks like markup.
    for (const QString& text : {QStringLiteral("Edits <head> of a single selected page"),
                                QStringLiteral("<b>") + longText}) {
        button.SetToolTipText(text, true);
        // Reads the tip as Qt would, as rich or plain text. Unescaped markup would vanish here:
        // "<head>" or "<b>" would be missing from the plain text. simplified() drops line breaks
        // and extra spaces that wrapping markup may add.
        QTextDocument shown;
        if (Qt::mightBeRichText(button.toolTip()))
            shown.setHtml(button.toolTip());
        else
            shown.setPlainText(button.toolTip());
        EXPECT_EQ(shown.toPlainText().simplified(), text) << text.left(40).toStdString();
    }
}

TEST(ButtonEx, TellsWhenItGainsTheFocusFromWhichWindowAndWhenItLosesIt)
{
    Stage stage;
    auto* edit = new QLineEdit(&stage.window);
    auto* button = stage.Put(new CButtonEx("..."), {30, 24});
    button->setFocusPolicy(Qt::StrongFocus);
    stage.Show();
    stage.window.activateWindow();
    // Focus events need an active window, so without this wait the two signals could fail to come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stage.window));
    edit->setFocus();
    QWidget* previous = nullptr;
    int gained = 0;
    int lost = 0;
    QObject::connect(button, &CButtonEx::focusGained, [&](QWidget* from) {
        previous = from;
        ++gained;
    });
    QObject::connect(button, &CButtonEx::focusLost, [&] { ++lost; });
    button->setFocus();
    EXPECT_EQ(gained, 1);
    EXPECT_EQ(previous, edit);
    edit->setFocus();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(gained, 1);
}

struct PushPinStage : Stage {
    CPushPinButton* button = new CPushPinButton;
    PushPinStage(bool pushPin)
    {
        // Image 228 serves both kinds: as six cells each is 20 pixels wide, as three each is 40,
        // since 6 x 20 = 3 x 40 = 120. The 10 x 10 given to Create does not last; the button ends
        // up with the size of a cell.
        button->SetImage(228, pushPin);
        button->Create(QRect(20, 20, 10, 10), &window, 229);
        Show();
    }
};

TEST(PushPinButton, ReleasedInsideTogglesAndSendsOneCommand)
{
    PushPinStage stage(true);
    EXPECT_EQ(stage.button->size(), QSize(20, 20)) << "one cell of the six-cell strip";
    QSignalSpy commands(stage.button, &CPushPinButton::command);
    const QPoint inside(10, 10);
    Move(stage.button, inside);
    EXPECT_EQ(stage.button->GetState(), CPushPinButton::kHot);
    Press(stage.button, inside);
    EXPECT_EQ(stage.button->GetState(), CPushPinButton::kPressed);
    Release(stage.button, inside);
    EXPECT_TRUE(stage.button->IsPinned());
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 229);
    Move(stage.button, {11, 10});
    EXPECT_EQ(stage.button->GetState(), CPushPinButton::kPinnedHot);
    Move(&stage.window, stage.Outside());
    EXPECT_EQ(stage.button->GetState(), CPushPinButton::kPinned);
    Click(stage.button, inside);
    EXPECT_FALSE(stage.button->IsPinned());
    EXPECT_EQ(commands.count(), 2);
}

TEST(PushPinButton, ReleasedOutsideNeitherTogglesNorSends)
{
    PushPinStage stage(true);
    QSignalSpy commands(stage.button, &CPushPinButton::command);
    Move(stage.button, {10, 10});
    Press(stage.button, {10, 10});
    Move(&stage.window, stage.Outside());
    Release(&stage.window, stage.Outside());
    EXPECT_FALSE(stage.button->IsPinned());
    EXPECT_EQ(stage.button->GetState(), CPushPinButton::kNormal);
    EXPECT_EQ(commands.count(), 0);
}

TEST(PushPinButton, APlainButtonNeverReachesThePinnedStates)
{
    PushPinStage stage(false);
    EXPECT_EQ(stage.button->size(), QSize(40, 20)) << "one cell of the three-cell strip";
    QSignalSpy commands(stage.button, &CPushPinButton::command);
    stage.button->SetPinned(true);
    EXPECT_FALSE(stage.button->IsPinned());
    // A second round matters because a toggling button would be pinned after the first. The
    // comparison relies on the enum listing the plain states before kPinned.
    for (int i = 0; i < 2; ++i) {
        Move(stage.button, {10, 10});
        Press(stage.button, {10, 10});
        Release(stage.button, {10, 10});
        EXPECT_LT(stage.button->GetState(), CPushPinButton::kPinned);
        Move(stage.button, {12, 12});
        EXPECT_LT(stage.button->GetState(), CPushPinButton::kPinned);
        Move(&stage.window, stage.Outside());
        EXPECT_EQ(stage.button->GetState(), CPushPinButton::kNormal);
    }
    EXPECT_EQ(commands.count(), 2);
}

} // namespace
