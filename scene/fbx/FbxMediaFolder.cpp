/*
 * Reduces media names to plain file names and writes the media below one process-wide area that is
 * made on first use. areaMutex guards the area pointer and the import counter; writeMedia() takes
 * no lock and works on the folder and name counts passed to it. The area lives until removeAll()
 * or the end of the process.
 */
#include "FbxMediaFolder.h"

#include "FbxMediaArea.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <memory>

namespace {

QMutex areaMutex;
std::unique_ptr<FbxMediaArea> areaFolder;
int importCounter = 0;

constexpr int maxNameLength = 120;

} // namespace

QString FbxMediaFolder::sanitisedName(const QString& name)
{
    // Backslashes count as separators on this platform too: "C:\tex\wood.png" and
    // "../tex/wood.png" both give "wood.png".
    QString base = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    for (QChar& c : base) {
        const bool safe = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char('_') || c == QLatin1Char(' ');
        if (!safe)
            c = QLatin1Char('_');
    }
    // Leading dots would make hidden files or "..", which shrinks to nothing here and ends as
    // "media".
    while (base.startsWith(QLatin1Char('.')) || base.startsWith(QLatin1Char(' ')))
        base.remove(0, 1);
    // Cut from the front, so that the extension survives.
    if (base.size() > maxNameLength)
        base = base.right(maxNameLength);
    return base.trimmed().isEmpty() ? QStringLiteral("media") : base;
}

QString FbxMediaFolder::area()
{
    QMutexLocker lock(&areaMutex);
    if (!areaFolder) {
        QString application = sanitisedName(QCoreApplication::applicationName());
        // "media" is what an unusable application name comes back as.
        if (application == QLatin1String("media"))
            application = QStringLiteral("orvanta");
        const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        areaFolder = std::make_unique<FbxMediaArea>(temp, application + QStringLiteral("-fbx-embedded-media-"));
    }
    // A failed area is kept too, so later calls return the same empty path without a new attempt
    // until removeAll().
    return areaFolder->path();
}

QString FbxMediaFolder::importFolderName(const QString& modelPath)
{
    QMutexLocker lock(&areaMutex);
    return QString::number(importCounter++) + QLatin1Char('-') + sanitisedName(QFileInfo(modelPath).fileName());
}

QString FbxMediaFolder::writeMedia(const QString& folder, const QString& mediaName, const QByteArray& bytes,
                                   QHash<QString, int>* namesWritten)
{
    if (!QDir().mkpath(folder))
        return QString();
    const QString base = sanitisedName(mediaName);
    const QDir dir(folder);
    auto candidate = [&](int n) { return dir.filePath(n == 0 ? base : QString::number(n) + QLatin1Char('-') + base); };
    // After "wood.png" was written once, the count is 1 and the search starts at "1-wood.png".
    int n = namesWritten->value(base, 0);
    QString path = candidate(n);
    // exists() follows links and is false for a dangling one, hence the second test.
    while (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        path = candidate(++n);
    namesWritten->insert(base, n + 1);
    // Both paths are resolved through links, so the file's parent has to be the folder itself.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty() || QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() != canonicalFolder)
        return QString();
    QFile file(path);
    // NewOnly: a file we did not create is never written to or removed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QString();
    if (file.write(bytes) != bytes.size()) {
        file.remove();
        return QString();
    }
    return path;
}

void FbxMediaFolder::removeAll()
{
    // Destroying the area deletes its files, so paths handed out earlier no longer lead anywhere.
    // The import counter runs on.
    QMutexLocker lock(&areaMutex);
    areaFolder.reset();
}
