/*
 * Turns free text into parts of a file name. textureFileName pads the number and passes both the
 * type and the extension through sanitized, which splits at slashes, filters characters and joins
 * what is left. suffixOf stands apart: it cuts the raw extension from a path and cleans nothing.
 */
#include "OutputFileNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace OutputFileNames {

namespace {

bool isSafe(QChar c)
{
    // Plain ASCII ranges instead of Qt's letter tests, so "é" also becomes "_".
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '.'
           || u == '-';
}

} // namespace

QString sanitized(const QString& name)
{
    // Path parts such as "../../" say nothing about the texture: they are dropped, the other
    // parts joined by "_", with no dot at their ends and none doubled.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts;
    for (const QString& part : name.split(separators, Qt::SkipEmptyParts)) {
        QString safe;
        safe.reserve(part.size());
        for (const QChar c : part) {
            // "..a..b." becomes "a.b": leading dots and the second middle dot are skipped here,
            // the last one is chopped below.
            if (c == QLatin1Char('.') && (safe.isEmpty() || safe.endsWith(QLatin1Char('.'))))
                continue;
            safe.append(isSafe(c) ? c : QLatin1Char('_'));
        }
        while (safe.endsWith(QLatin1Char('.')))
            safe.chop(1);
        if (!safe.isEmpty())
            parts.append(safe);
    }
    const QString result = parts.join(QLatin1Char('_'));
    static const QRegularExpression onlySeparators(QStringLiteral("^[._-]*$"));
    return onlySeparators.match(result).hasMatch() ? QStringLiteral("texture") : result;
}

QString textureFileName(int index, const QString& textureType, bool copied, const QString& extension)
{
    // 7 gives "007", while 1234 keeps its four digits.
    const QString number = QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2-%3.%4")
        .arg(copied ? QStringLiteral("u") : QString(), number, sanitized(textureType), sanitized(extension));
}

QString suffixOf(const QString& path)
{
    // The folders go first, so the dot in "a.b/c" is not taken for a suffix.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace OutputFileNames
