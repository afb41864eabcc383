#include "App/Services/FileDialogFilter.h"

#include <QStringList>

#include "App/Services/ImportPlugIns.h"

QString ConvertFileDialogFilter(std::string_view filter)
{
    const QStringList parts = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()))
                                  .split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        std::vector<std::string> patterns;
        SplitSemicolonList(parts[i + 1].toStdString(), &patterns);
        if (description.isEmpty() || patterns.empty()) {
            continue;
        }
        // The dialog reads the patterns from the parentheses at the end of a filter, so the
        // description's own list (written with ";") makes way for the converted one.
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open > 0) {
                description = description.left(open).trimmed();
            }
        }
        QStringList converted;
        for (const std::string& pattern : patterns) {
            converted.append(pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
        }
        filters.append(description + QStringLiteral(" (") + converted.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}
