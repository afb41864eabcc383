// Reads the clipboard as another program would: `clipboard_reader <format name>` writes the
// text of that format, `clipboard_reader text` the plain text, to standard output. Exit status
// 0 when the clipboard held it, 1 when not, 2 for a wrong command line.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>
#include <cstring>
#include <string>

#include "Shared/Desktop/Clipboard.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QGuiApplication application(argc, argv);
    std::string text;
    if (std::strcmp(argv[1], "text") == 0) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray bytes =
            data != nullptr ? data->data(QStringLiteral("text/plain")) : QByteArray();
        if (bytes.isEmpty())
            return 1;
        text = bytes.toStdString();
    } else if (!GetClipboardFormatText(argv[1], &text)) {
        return 1;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
