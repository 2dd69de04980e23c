#include "OutputFileNames.h"

#include <QFileInfo>

namespace OutputFileNames {

namespace {

bool isSafe(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '.'
           || u == '-';
}

} // namespace

QString sanitized(const QString& name)
{
    QString result;
    result.reserve(name.size());
    bool onlyDots = true;
    for (const QChar c : name) {
        result.append(isSafe(c) ? c : QLatin1Char('_'));
        onlyDots = onlyDots && c == QLatin1Char('.');
    }
    return onlyDots ? QStringLiteral("texture") : result;
}

QString textureFileName(int index, const QString& textureType, bool copied, const QString& extension)
{
    const QString number = QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2-%3.%4")
        .arg(copied ? QStringLiteral("u") : QString(), number, sanitized(textureType), sanitized(extension));
}

QString suffixOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace OutputFileNames
