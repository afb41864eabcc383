/*
 * Checks the drawing and layout of small widgets in windows that are really shown. The caption
 * tests size a strip from font metrics, then read the shown text and the grabbed pixels; the
 * hosting test follows a child window through two dialog sizes; the theme test expects a call that
 * reports not implemented and leaves the palette alone.
 */
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "Components/Controls/PlaceHolderWnd.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Windows/WindowTheme.h"

namespace {

// A caption too long for its strip ends with an ellipsis after its last whole word that fits,
// never cut inside a word ("Elements Tr"), unless not even the first word fits.
TEST(TitleCtrl, ALongCaptionLosesWholeWordsToAnEllipsis)
{
    const QString caption = QStringLiteral("Elements Tree of the site");
    QWidget window;
    window.resize(500, 60);
    // Declared after the window and therefore destroyed before it, so the window never finds a
    // stack object among the children it deletes.
    CTitleCtrl title(caption);
    title.Create(&window, QRect(0, 0, 480, 18));
    window.show();
    // Widths are measured with the title's own font instead of being fixed numbers, so the cases
    // hold whatever font the platform supplies.
    const QFontMetrics metrics(title.font());
    const QString ellipsis(QChar(0x2026));
    // The indent, the text and one pixel to spare.
    const auto widthFor = [&](const QString& text) {
        return 5 + metrics.horizontalAdvance(text) + 1;
    };
    // Taking 2 from the exact width uses up the spare pixel and one more, so the two-word text no
    // longer fits and the caption falls back to one word. The ellipsis follows the word directly,
    // without a space.
    const struct {
        const char* name;
        int width;
        QString shown;
    } cases[] = {
        {"room for all", widthFor(caption), caption},
        {"room for two words", widthFor("Elements Tree" + ellipsis), "Elements Tree" + ellipsis},
        {"a pixel short", widthFor("Elements Tree" + ellipsis) - 2, "Elements" + ellipsis},
        {"room for one word", widthFor("Elements" + ellipsis), "Elements" + ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        title.resize(c.width, 18);
        EXPECT_EQ(title.GetShownCaption(), c.shown);
        // Nothing is drawn past the shown text: no letter is cut at the strip's edge.
        const QImage image = title.grab().toImage();
        const QRgb face = title.palette().color(QPalette::Button).rgb();
        for (int y = 0; y < image.height(); ++y)
            EXPECT_EQ(image.pixel(image.width() - 1, y), face) << y;
    }
    // Not even the first word fits here, so the exact text is left open and just the ellipsis and
    // the fit are checked.
    title.resize(widthFor("Elem"), 18);
    EXPECT_TRUE(title.GetShownCaption().endsWith(ellipsis));
    // Being less than the width minus 4 means at most the width minus 5, so the text drawn after
    // the 5-pixel indent still ends inside the strip.
    EXPECT_LT(metrics.horizontalAdvance(title.GetShownCaption()), title.width() - 4);
}

TEST(TitleCtrl, TheCaptionStartsFivePixelsIn)
{
    QWidget window;
    CTitleCtrl title("M");
    title.Create(&window, QRect(0, 0, 100, 18));
    const QImage image = title.grab().toImage();
    const QRgb face = title.palette().color(QPalette::Button).rgb();
    // Stays -1 if no pixel differs from the background, which then fails the lower bound below.
    int firstInk = -1;
    for (int x = 0; x < image.width() && firstInk < 0; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != face) {
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInk, 5);
    EXPECT_LE(firstInk, 7);
}

TEST(PlaceHolderWnd, HostsAWindowAndKeepsItSizedToItself)
{
    struct Case {
        const char* name;
        bool create;
    };
    for (const Case& test : {Case{"created", true}, Case{"only re-parented", false}}) {
        QWidget dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* holder = new CPlaceHolderWnd;
        layout->addWidget(holder);
        // Destroyed before the dialog; by then the editor must belong to holder, or it would go
        // with this widget.
        QWidget owner;
        auto* editor = new QPlainTextEdit(&owner);
        holder->SetHostedWindow(editor, test.create);
        dialog.resize(300, 200);
        dialog.show();
        EXPECT_EQ(editor->parentWidget(), holder) << test.name;
        EXPECT_TRUE(editor->isVisible()) << test.name;
        EXPECT_EQ(editor->geometry(), QRect(QPoint(0, 0), holder->size())) << test.name;
        dialog.resize(400, 260);
        EXPECT_EQ(editor->geometry(), QRect(QPoint(0, 0), holder->size())) << test.name;
        // Correct as long as the layout's four margins are equal, because the left one stands for
        // them all.
        EXPECT_EQ(holder->size(), dialog.size() - QSize(2, 2) * layout->contentsMargins().left())
            << test.name;
    }
}

TEST(WindowTheme, WithoutAVisualStyleLibraryTheCallChangesNothing)
{
    QWidget window;
    const QPalette before = window.palette();
    EXPECT_EQ(SetWindowThemeIfAvailable(&window, u"", u""), kENotImpl);
    EXPECT_EQ(window.palette(), before);
}

} // namespace
