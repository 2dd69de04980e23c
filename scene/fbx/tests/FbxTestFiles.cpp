/*
 * Lists the sample FBX files by reading dpkg's record of an installed package, and loads whole
 * files for the tests.
 */
#include "FbxTestFiles.h"

#include <QFile>
#include <QProcess>

QStringList FbxTestFiles::samples()
{
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg"), {QStringLiteral("-L"), QStringLiteral("assimp-testmodels")});
    dpkg.waitForFinished();
    QStringList files;
    for (const QString& line : QString::fromUtf8(dpkg.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.endsWith(QStringLiteral(".fbx"), Qt::CaseInsensitive))
            files.append(line);
    return files;
}

QString FbxTestFiles::sample(const QString& relativePath)
{
    return QStringLiteral("/usr/share/assimp/models/FBX/") + relativePath;
}

QByteArray FbxTestFiles::read(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened answers the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
