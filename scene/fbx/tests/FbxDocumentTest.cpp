#include "FbxDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QStringList sampleFiles()
{
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg"), {QStringLiteral("-L"), QStringLiteral("assimp-testmodels")});
    dpkg.waitForFinished();
    QStringList files;
    for (const QString& line : QString::fromUtf8(dpkg.readAllStandardOutput()).split('\n'))
        if (line.endsWith(QStringLiteral(".fbx"), Qt::CaseInsensitive))
            files.append(line);
    return files;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(FbxDocumentTest, SamplesRoundTripByteForByte)
{
    const QStringList files = sampleFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray data = readAll(path);
        FbxDocument document;
        const bool ok = document.read(data);
        if (!ok) {
            ADD_FAILURE() << document.errorText().toStdString();
            continue;
        }
        EXPECT_TRUE(document.write() == data);
    }
}
