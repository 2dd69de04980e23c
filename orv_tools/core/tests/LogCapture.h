#pragma once

#include "GLogServer.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Runs the statements with the log file pointed at a temporary file and returns the
// message text of the single log statement they wrote, continuation lines joined back.
inline QString loggedMessage(const std::function<void()>& statements)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    GLogServer::instance()->setLogFile(path);
    statements();
    GLogServer::instance()->setLogFile(QString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no log file>");
    // Every line: tag, time and facility columns, then " | " or " + " and the text.
    const int headerLength = QStringLiteral("INFO | 000.000 | ").size() + 32;
    QStringList parts;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            parts.append(line.mid(headerLength + 3));
    }
    return parts.join(QLatin1Char('\n'));
}
