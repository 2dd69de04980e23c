#include "UpdateInstallerFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>

QString UpdateInstallerFile::fileName(const QUrl& address)
{
    const QString path = address.path(QUrl::FullyDecoded);
    QString name;
    for (const QChar c : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)) {
        if (c.isLetter() || c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-'))
            name += c;
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("orvanta-update");
    return name;
}

bool UpdateInstallerFile::save(const QUrl& address, const QByteArray& data, QString& path)
{
    // mkdtemp makes the folder with mode 0700 and never reuses an existing one.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QByteArray folder = QFile::encodeName(base + QStringLiteral("/orvanta-update-XXXXXX"));
    if (!mkdtemp(folder.data())) {
        path = base;
        return false;
    }
    const QString folderPath = QFile::decodeName(folder);
    path = folderPath + QLatin1Char('/') + fileName(address);
    QFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                   && file.write(data) == data.size() && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written) {
        QFile::remove(path);
        QDir().rmdir(folderPath);
    }
    return written;
}
