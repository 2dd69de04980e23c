/*
 * Turns the crash folder's recent dump files into compressed Base64 texts, provided the folder
 * passes the privacy check.
 */
#include "GCrashLogCollectorImplLinux.h"

#include "CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

GCrashLogCollectorImpl* GCrashLogCollectorImpl::create()
{
    return new GCrashLogCollectorImplLinux;
}

QStringList GCrashLogCollectorImplLinux::collect(const QDateTime& since)
{
    const QString folder = crashLogDirectory();
    QStringList dumps;
    if (!isPrivateCrashFolder(folder))
        return dumps;
    const QDir dir(folder, QStringLiteral("*.dmp"), QDir::Time | QDir::IgnoreCase);
    for (const QFileInfo& entry : dir.entryInfoList()) {
        // Links are tested explicitly because QFileInfo and QFile follow them: the time and the
        // content would be the target's.
        if (entry.isSymLink() || entry.lastModified() < since)
            continue;
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        dumps.append(QString::fromLatin1(qCompress(file.readAll()).toBase64()));
    }
    return dumps;
}
