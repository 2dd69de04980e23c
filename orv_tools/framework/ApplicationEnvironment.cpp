/*
 * Answers questions about the running program from QCoreApplication, and keeps the resources
 * folder in one static string that can be replaced.
 */
#include "ApplicationEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString& cachedResourcesDirectory()
{
    static QString path;
    return path;
}
} // namespace

bool isUnitTestRun()
{
    return QCoreApplication::applicationName().endsWith(QLatin1String("unit_tests"));
}

QDir resourcesDirectory()
{
    QString& path = cachedResourcesDirectory();
    if (path.isEmpty())
        path = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + QStringLiteral("/../resources");
    return QDir(path);
}

void setResourcesDirectory(const QString& path)
{
    // An empty path makes the next resourcesDirectory() compute the default again.
    cachedResourcesDirectory() = path;
}

QPixmap applicationPixmap()
{
    return QPixmap(QStringLiteral(":/full@2x.png"));
}
