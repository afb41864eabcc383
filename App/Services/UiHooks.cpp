/*
 * Supplies the functions behind the shared code's message-box and shell-open hooks, using Qt.
 * InstallUiHooks registers both. A message box request has its type bits translated into Qt
 * buttons and an icon, and the button pressed is translated back into an ID code. An open request
 * is passed to the desktop only for mail addresses and local HTML files.
 */
#include "App/Services/UiHooks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <memory>

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/UiServices.h"

namespace {

constexpr int kShellOpenSucceeded = 33;
// The low four bits of a type select the button set and the next four the icon, so each is masked
// out before it is compared.
constexpr unsigned kButtonsMask = 0xF;
constexpr unsigned kIconMask = 0xF0;

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes beyond ASCII can have as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

QMessageBox::StandardButtons ButtonsOf(unsigned type)
{
    switch (type & kButtonsMask) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & kIconMask) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

}  // namespace

std::unique_ptr<QMessageBox> MakeApplicationMessageBox(const std::string& text, unsigned type,
                                                       QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(IconOf(type), QStringLiteral("Kestrune"),
                                             QString::fromStdString(text), ButtonsOf(type), parent);
    // Makes the second button the default: No in the Yes/No sets, Cancel beside OK. A box with OK
    // alone has no second button and stays as it is.
    if ((type & MB_DEFBUTTON2) != 0) {
        switch (type & kButtonsMask) {
        case MB_YESNO:
        case MB_YESNOCANCEL: box->setDefaultButton(QMessageBox::No); break;
        case MB_OKCANCEL: box->setDefaultButton(QMessageBox::Cancel); break;
        default: break;
        }
    }
    return box;
}

int ShowApplicationMessageBox(const std::string& text, unsigned type, unsigned /*helpId*/)
{
    QCoreApplication* application = QCoreApplication::instance();
    // Widgets may be used only on the application's thread. From a worker, or with no application
    // object, the text goes to the error stream and the answer is IDOK whatever buttons were asked
    // for.
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        std::cerr << text << std::endl;
        return IDOK;
    }
    return AnswerOf(MakeApplicationMessageBox(text, type, QApplication::activeWindow())->exec());
}

bool HasHtmlExtension(std::string_view path)
{
    static const std::array<std::string_view, 5> kExtensions = {"htm", "html", "shtm", "shtml",
                                                                 "xhtml"};
    // Lower-cased first, so "INDEX.HTM" counts as HTML too.
    const std::string extension = Lower(GetFileExtension(path));
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

int OpenWithDesktop(void* /*parent*/, const std::string& target, int /*showCommand*/)
{
    // A mail address is no file, so it is handed over before the path checks below.
    if (Lower(target.substr(0, 7)) == "mailto:")
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(target))) ? kShellOpenSucceeded : 0;
    const QString text = QString::fromStdString(target);
    const QUrl url = text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)
        ? QUrl(text)
        : QUrl::fromLocalFile(text);
    // A file URL naming a host is a network share, not a file the program wrote.
    const QString localPath = url.isLocalFile() && url.host().isEmpty() ? url.toLocalFile() : QString();
    // A web address without "file:" was taken as a file name above; it does not start with "/" and
    // is refused here. So are relative paths, and "//host/a.html", whose host empties the local
    // path.
    if (localPath.isEmpty() || !localPath.startsWith('/') || !HasHtmlExtension(localPath.toStdString()))
        return 0;
    // The URL is built anew from the checked path, so a query or fragment in the target is not
    // passed on.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(localPath)) ? kShellOpenSucceeded : 0;
}

void InstallUiHooks()
{
    SetMessageBoxHook(&ShowApplicationMessageBox);
    SetShellOpenHook(&OpenWithDesktop);
}
