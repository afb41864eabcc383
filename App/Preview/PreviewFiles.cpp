/*
 * Decides by extension alone whether the preview shows a file, and builds the file URLs of the
 * notice pages in the program folder.
 */
#include "App/Preview/PreviewFiles.h"

#include <QUrl>
#include <array>

#include "Shared/Base/DirUtils.h"

namespace {

QString ProgramFileUrl(const char* name)
{
    return QUrl::fromLocalFile(QString::fromStdString(JoinPath(GetProgramFolder(), name)))
        .toString();
}

} // namespace

bool IsPreviewableFile(std::string_view path)
{
    static constexpr std::array<std::string_view, 16> kExtensions = {
        "htm", "html", "asp", "jsp", "php", "shtm", "shtml", "ehtml",
        "cfm", "php3", "gif", "xml", "xsl", "txt", "png", "jpg"};
    const QString extension = QString::fromStdString(GetFileExtension(path));
    for (std::string_view known : kExtensions) {
        // The whole extension must match, so "HTML" passes as "html" does, while an empty
        // extension matches nothing. The view's size is passed along because a string_view need
        // not end in a null.
        if (extension.compare(QLatin1String(known.data(), known.size()), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString GetNoPreviewUrl()
{
    return ProgramFileUrl("nopreview.htm");
}

QString GetCannotPreviewUrl()
{
    return ProgramFileUrl("cannotpreview.htm");
}

QString GetNoResourcePreviewUrl()
{
    return ProgramFileUrl("noresource.htm");
}
