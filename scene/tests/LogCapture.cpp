/*
 * Sends the global log server's output to a file in a temporary folder and reads it anew for each
 * query.
 */
#include "LogCapture.h"

#include "GLogServer.h"

#include <QFile>

LogCapture::LogCapture()
    : m_path(m_dir.filePath(QStringLiteral("log.txt")))
{
    GLogServer::instance()->setLogFile(m_path);
}

// Runs before m_dir removes the folder.
LogCapture::~LogCapture()
{
    GLogServer::instance()->setLogFile(QString());
}

QStringList LogCapture::lines() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList LogCapture::linesWith(const QString& text) const
{
    return lines().filter(text);
}
