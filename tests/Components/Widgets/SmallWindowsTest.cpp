/*
 * Shows small widgets in real windows and checks what they draw and where they end up. The caption
 * tests grab the strip as an image and compare pixels with the palette's button colour, the
 * hosting test compares geometries before and after a resize, and the theme test checks a return
 * code and an unchanged palette.
 */
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "Components/PlaceHolderWnd.h"
#include "Components/TitleCtrl.h"
#include "Components/WindowTheme.h"

namespace {

TEST(TitleCtrl, ALongCaptionIsCutAtTheEdgeWithoutAnEllipsis)
{
    const QString caption = "Attributes of the selected element and all of its descendants";
    QWidget window;
    window.resize(500, 60);
    CTitleCtrl narrow(caption);
    narrow.Create(&window, QRect(0, 0, 120, 18));
    CTitleCtrl wide(caption);
    wide.Create(&window, QRect(0, 30, 480, 18));
    window.show();
    const QImage cut = narrow.grab().toImage();
    // The wide strip acts as the reference: its first 120 columns must equal the narrow strip
    // pixel for pixel, so an ellipsis or a shifted text in the narrow one would show up.
    EXPECT_EQ(cut, wide.grab().toImage().copy(0, 0, 120, 18))
        << "the narrow strip shows the start of the same line, cut at its edge";
    const QRgb face = narrow.palette().color(QPalette::Button).rgb();
    EXPECT_EQ(cut.pixel(0, 0), face);
    bool textAtTheEdge = false;
    for (int y = 0; y < cut.height(); ++y) {
        // Two columns are searched because the last one alone may fall into a gap between letters.
        textAtTheEdge = textAtTheEdge || cut.pixel(118, y) != face || cut.pixel(119, y) != face;
    }
    EXPECT_TRUE(textAtTheEdge);
}

TEST(TitleCtrl, TheCaptionStartsFivePixelsIn)
{
    QWidget window;
    CTitleCtrl title("M");
    title.Create(&window, QRect(0, 0, 100, 18));
    const QImage image = title.grab().toImage();
    const QRgb face = title.palette().color(QPalette::Button).rgb();
    int firstInk = -1;
    for (int x = 0; x < image.width() && firstInk < 0; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != face) {
                firstInk = x;
                break;
            }
        }
    }
    // A blank image leaves firstInk at -1 and fails here. The range up to 7 leaves room for the
    // blank space a font puts before the letter.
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
        QWidget owner;
        // The editor starts as a child of owner, so finding holder as its parent later proves that
        // the call moved it, with either value of the flag.
        auto* editor = new QPlainTextEdit(&owner);
        holder->SetHostedWindow(editor, test.create);
        dialog.resize(300, 200);
        dialog.show();
        EXPECT_EQ(editor->parentWidget(), holder) << test.name;
        EXPECT_TRUE(editor->isVisible()) << test.name;
        EXPECT_EQ(editor->geometry(), QRect(QPoint(0, 0), holder->size())) << test.name;
        dialog.resize(400, 260);
        EXPECT_EQ(editor->geometry(), QRect(QPoint(0, 0), holder->size())) << test.name;
        // Twice the left margin is taken off both dimensions, which relies on the four layout
        // margins being equal: with margins of 9, a 400 x 260 dialog leaves 382 x 242.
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
