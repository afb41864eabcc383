// Scenes of the generic controls: the tab view, a splitter under the pointer, the flat buttons
// in each state, the button panel and the caption strips.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "Components/Controls/ButtonPanel.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/ChildDialog.h"
#include "Components/Controls/PushPinButton.h"
#include "Components/Windows/Splitter.h"
#include "Components/Windows/TabView.h"
#include "Components/Controls/TitleCtrl.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Base/DirUtils.h"

namespace {

// Shows the scene at its size so that the pointer can be put over a part of it.
void ShowAt(QWidget* widget, QSize size)
{
    // Sized before it is shown, so that positions worked out after the wait are those of the final
    // layout.
    widget->resize(size);
    widget->show();
    (void)QTest::qWaitForWindowExposed(widget);
}

// Moves the pointer to a point given in the target's own coordinates, translated into those of its
// window. The event goes to the window's native handle, which a widget that was never shown may
// not have, so call ShowAt() first.
void PointAt(QWidget* target, QPoint point)
{
    QTest::mouseMove(target->window()->windowHandle(), target->mapTo(target->window(), point));
}

// A page with a few labelled fields, as the program's pages have.
class FieldsPage : public CChildDialog {
protected:
    bool BuildPage() override
    {
        // A layout constructed on the page makes the widgets added to it children of the page, so
        // they need no parent of their own and are deleted with it.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("Page title:"));
        layout->addWidget(new QLineEdit("Welcome to the orchard"));
        layout->addWidget(new QLabel("Description:"));
        auto* text = new QPlainTextEdit("Apples, pears and plums from our own trees.");
        layout->addWidget(text);
        return true;
    }
};

struct TabScene : QWidget {
    // The two pages are members, not heap objects. They are destroyed before the QWidget base
    // deletes its children, and a QObject that is destroyed first leaves its parent's list, so the
    // view does not delete them again.
    FieldsPage content;
    CChildDialog layout;
    CTabView* view = new CTabView(this);
    TabScene()
    {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(view);
        view->AddPage("Content", 1, 100, &content);
        view->AddPage("Layout", 2, 101, &layout);
        // The last two tabs have no page window; they are there for their captions.
        view->AddPage("Preview", 3, 0, nullptr);
        view->AddPage("Upload", 4, 0, nullptr);
    }
};

const bool tabView = RegisterScreenshotScene({"tab-view", {420, 260}, [] {
    return std::make_unique<TabScene>();
}});

const bool splitterHover = RegisterScreenshotScene({"splitter-hover", {420, 240}, [] {
    auto window = std::make_unique<QWidget>();
    auto* splitter = new CSplitter(0.35);
    // The order matters here: the style is set before Create() places the splitter in the window,
    // and the panes exist before SetPanes() receives them.
    splitter->SetSplitStyle(CSplitter::kVertical);
    splitter->Create(window.get(), QRect(0, 0, 420, 240));
    auto* list = new QListWidget(splitter);
    list->addItems({"index.html", "about.html", "orchard.html", "contact.html"});
    auto* text = new QPlainTextEdit(splitter);
    text->setPlainText("<page title=\"Orchard\">\n  <p>Apples and pears.</p>\n</page>\n");
    splitter->SetPanes(list, text);
    ShowAt(window.get(), {420, 240});
    // Asked for only after the window is shown, so the bar's rectangle is that of the laid-out
    // splitter.
    PointAt(splitter, splitter->GetBarRect().center());
    return window;
}});

struct ButtonScene : QWidget {
    ButtonScene()
    {
        setAutoFillBackground(true);
        // Takes over a widget and places it. The parent is set first because the geometry is
        // relative to it. The result is a plain QWidget pointer, so callers that need the button's
        // own methods cast it back.
        auto add = [this](QWidget* widget, QRect rect) {
            widget->setParent(this);
            widget->setGeometry(rect);
            return widget;
        };
        auto label = [&](const char* text, int x, int y) {
            auto* caption = new QLabel(text, this);
            caption->move(x, y);
        };
        add(new CButtonSSL("Normal"), {10, 10, 80, 26});
        // Looks like its neighbours until the scene puts the pointer over it, so it is remembered
        // in a member.
        hover = static_cast<CButtonSSL*>(add(new CButtonSSL("Hover"), {100, 10, 80, 26}));
        auto* pressed = static_cast<CButtonSSL*>(add(new CButtonSSL("Pressed"), {190, 10, 80, 26}));
        // A checked button stands for the pressed look, with no mouse button held. It has to be
        // checkable first, since Qt ignores setChecked() on a button that is not.
        pressed->setCheckable(true);
        pressed->setChecked(true);
        add(new CButtonSSL("Disabled"), {280, 10, 80, 26})->setEnabled(false);

        auto* browse = static_cast<CButtonSSL*>(add(new CButtonSSL, {10, 60, 24, 24}));
        browse->SetImageButton(202, 201, 0, Qt::white, Qt::magenta);
        auto* refresh = static_cast<CButtonSSL*>(add(new CButtonSSL, {44, 60, 24, 24}));
        refresh->SetBitmapImage(191, QColor(0, 255, 255));
        label("Image buttons", 76, 64);

        auto* unpinned = new CPushPinButton;
        unpinned->SetImage(228, true);
        // The pins do not go through add(), because Create() takes the parent and the rectangle
        // itself.
        unpinned->Create(QRect(190, 62, 20, 20), this, 1);
        auto* pinned = new CPushPinButton;
        pinned->SetImage(228, true);
        pinned->Create(QRect(216, 62, 20, 20), this, 2);
        pinned->SetPinned(true);
        label("Push pin, pinned and not", 244, 64);
    }
    // The null is set before the constructor's body runs, so the button assigned there is kept.
    CButtonSSL* hover = nullptr;
};

const bool buttons = RegisterScreenshotScene({"buttons", {420, 100}, [] {
    auto scene = std::make_unique<ButtonScene>();
    ShowAt(scene.get(), {420, 100});
    // Done after ShowAt(), since the hover look depends on the pointer reaching a window that is
    // on screen.
    PointAt(scene->hover, scene->hover->rect().center());
    return scene;
}});

const bool buttonPanel = RegisterScreenshotScene({"button-panel", {260, 260}, [] {
    auto panel = std::make_unique<CButtonPanel>();
    panel->SetLayoutMetrics(10, 32, 5, 40, 2);
    // File names are appended directly, so the path must keep its closing slash: image 167 becomes
    // "images/167.png" in the program folder.
    const QString images = QString::fromStdString(JoinPath(GetProgramFolder(), "images/"));
    const struct {
        int image;
        const char* caption;
    } templates[] = {{167, "New page"},        {202, "Paragraph"},
                     {201, "Teaser with a picture"}, {191, "Latest news"},
                     {187, "Folding section"}, {175, "A very long template name that cannot fit"},
                     {167, "Contact form"}};
    // Counted up for each entry, so the seven buttons get 1000 to 1006 even though image 167 is
    // used twice.
    unsigned id = 1000;
    for (const auto& entry : templates) {
        panel->AddButton(id++, images + QString::number(entry.image) + ".png", 32, entry.caption);
    }
    return panel;
}});

struct TitleScene : QWidget {
    TitleScene()
    {
        auto* strip = new CTitleCtrl("Attributes");
        strip->Create(this, QRect(0, 0, 300, 18));
        auto* list = new QListWidget(this);
        list->addItems({"class = teaser", "id = news", "lang = en"});
        list->setGeometry(0, 18, 300, 70);
        // The strip is only 180 pixels wide, far less than its caption needs, so the picture shows
        // how a title that does not fit is drawn. It starts at 92, four pixels below the list,
        // which ends at 18 + 70 = 88.
        auto* cut = new CTitleCtrl("Elements of the selected page and all of their children");
        cut->Create(this, QRect(0, 92, 180, 18));
    }
};

const bool titleStrip = RegisterScreenshotScene({"title-strip", {300, 112}, [] {
    return std::make_unique<TitleScene>();
}});

} // namespace
