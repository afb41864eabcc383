/*
 * Checks the two hooks that InstallUiHooks puts behind ShellOpen and ShowMessageBox. For the
 * first, a recorder takes over the desktop's URL schemes, so a target is either seen by the
 * recorder or was refused. For the second, a helper armed beforehand reads the box and answers it
 * from within its own event loop. Both tests reset their hook at the end, because hooks outlive
 * the test that installed them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <string>
#include <vector>

#include "App/Services/UiHooks.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/Utils.h"

namespace {

// Records what the desktop is asked to open, in place of the system's handlers.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder()
    {
        // Qt calls the handler by method name through the meta-object, which is why Open is a slot
        // and the class needs Q_OBJECT and the moc include at the end.
        for (const char* scheme : {"file", "mailto", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Gives the schemes back, so that none stays routed to a destroyed object.
    ~UrlRecorder() override
    {
        for (const char* scheme : {"file", "mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

TEST(UiHooks, ShellOpenPassesOnlyMailAndLocalHtmlPages)
{
    InstallUiHooks();
    struct Case {
        const char* target;
        const char* opened;  // null: refused
    };
    // What passes is a mailto link, or an absolute path or file URL ending in an HTML extension,
    // with scheme and extension in either case. Refused are other extensions, a file merely named
    // "html", a relative path, a web address, a file URL that names a host, and an empty target.
    const Case cases[] = {
        {"mailto:support@dolvane.example?subject=a%20b", "mailto:support@dolvane.example?subject=a%20b"},
        {"MAILTO:x@y.example", "MAILTO:x@y.example"},
        {"/site/out/index.htm", "file:///site/out/index.htm"},
        {"/site/out/Page.XHTML", "file:///site/out/Page.XHTML"},
        {"/site/out/a b.shtml", "file:///site/out/a b.shtml"},
        {"file:///site/out/list.html", "file:///site/out/list.html"},
        {"/site/out/x.desktop", nullptr},
        {"/site/out/run.sh", nullptr},
        {"/site/out/style.css", nullptr},
        {"/site/out/html", nullptr},
        {"out/index.htm", nullptr},
        {"http://www.example.org/index.html", nullptr},
        {"file://host.example/share/index.htm", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        UrlRecorder recorder;
        const int result = ShellOpen(nullptr, c.target, 1);
        if (c.opened == nullptr) {
            EXPECT_EQ(result, 0) << c.target;
            EXPECT_TRUE(recorder.opened.empty()) << c.target;
        } else {
            // The result follows the ShellExecute convention, in which values above 32 mean
            // success.
            EXPECT_GT(result, 32) << c.target;
            ASSERT_EQ(recorder.opened.size(), 1u) << c.target;
            // Compared as URLs rather than as text, so the space in "a b.shtml" may be written
            // either way.
            EXPECT_EQ(recorder.opened[0], QUrl(QString::fromUtf8(c.opened))) << c.target;
        }
    }
    SetShellOpenHook(nullptr);
}

// Answers the message box that is about to open: the default button by Enter, or the named
// button by a click; records the box's text, caption, buttons and icon. A box left open
// is closed, so that a failure never blocks the test.
struct BoxAnswer {
    QString pressButtonText;  // empty: press Enter
    QString text;
    QString caption;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool leftOpen = false;

    void Arm()
    {
        // ShowMessageBox blocks until the box closes, so the answer is queued beforehand and runs
        // once the box's event loop turns. The lambda uses this object, which must therefore live
        // until the call returns.
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Without a box the fields keep their initial values and the caller's comparisons
            // fail.
            if (box == nullptr)
                return;
            text = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            // The ampersand marks the shortcut letter and is not part of the visible label.
            for (QAbstractButton* button : box->buttons())
                buttons << button->text().remove('&');
            // The order of buttons depends on the platform's style, so the names are compared
            // sorted.
            buttons.sort();
            if (pressButtonText.isEmpty())
                QTest::keyClick(box, Qt::Key_Return);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text().remove('&') == pressButtonText)
                    button->click();
            }
            // Neither Enter nor a click closed the box. It is noted, then ended here, since the
            // blocked call would otherwise not return.
            if (box->isVisible()) {
                leftOpen = true;
                box->done(-1);
            }
        });
    }
};

TEST(UiHooks, MessageBoxShowsTheStyleAndGivesTheAnswer)
{
    InstallUiHooks();
    struct Case {
        const char* name;
        unsigned type;
        const char* press;  // empty: the default button
        QStringList buttons;
        QMessageBox::Icon icon;
        int answer;
    };
    // MB_DEFBUTTON2 moves the default to the second button, so Enter answers No in a Yes/No box
    // and Cancel in an OK/Cancel box. Without it Enter takes the first.
    const Case cases[] = {
        {"ok", MB_OK | MB_ICONERROR, "", {"OK"}, QMessageBox::Critical, IDOK},
        {"yes by default", MB_YESNO | MB_ICONQUESTION, "", {"No", "Yes"}, QMessageBox::Question, IDYES},
        {"no by default", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, "", {"No", "Yes"},
         QMessageBox::Warning, IDNO},
        {"cancel by default", MB_OKCANCEL | MB_DEFBUTTON2, "", {"Cancel", "OK"}, QMessageBox::NoIcon,
         IDCANCEL},
        {"cancel of three", MB_YESNOCANCEL | MB_ICONINFORMATION, "Cancel", {"Cancel", "No", "Yes"},
         QMessageBox::Information, IDCANCEL},
        {"no of three", MB_YESNOCANCEL, "No", {"Cancel", "No", "Yes"}, QMessageBox::NoIcon, IDNO},
    };
    for (const Case& c : cases) {
        BoxAnswer answer;
        answer.pressButtonText = QString::fromUtf8(c.press);
        answer.Arm();
        EXPECT_EQ(ShowMessageBox(std::string("Question ") + c.name, c.type), c.answer) << c.name;
        EXPECT_EQ(answer.text, QString("Question ") + c.name) << c.name;
        EXPECT_EQ(answer.caption, QString("Kestrune")) << c.name;
        EXPECT_EQ(answer.buttons, c.buttons) << c.name;
        EXPECT_EQ(answer.icon, c.icon) << c.name;
        EXPECT_FALSE(answer.leftOpen) << c.name;
    }
    SetMessageBoxHook(nullptr);
}

}  // namespace

#include "UiHooksTest.moc"
