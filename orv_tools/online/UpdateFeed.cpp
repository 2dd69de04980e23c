#include "UpdateFeed.h"

#include "Appcast.h"

#include <GLogStream.h>
#include <GSettings.h>
#include <MessageBoxes.h>

#include <QCoreApplication>
#include <QGuiApplication>

UpdateFeed::UpdateFeed(QObject* parent) : QObject(parent) {}

void UpdateFeed::parseXML(const QByteArray& data, bool interactive)
{
    Appcast appcast;
    const Appcast::Status status = appcast.read(data, QCoreApplication::applicationVersion());
    if (status != Appcast::Read) {
        if (!interactive)
            return;
        QString detail;
        switch (status) {
        case Appcast::NoXml:
            GLogStream("UpdateFeed::parseXML", GLogServer::Warning)
                << "Update check failed, can't parse XML:" << (QLatin1Char('"') + QString::fromUtf8(data) + QLatin1Char('"'));
            detail = tr("Can't read app cast feed. (No XML)");
            break;
        case Appcast::NotRss:
            detail = tr("Can't read app cast feed. (Not RSS)");
            break;
        default:
            detail = tr("Can't read app cast feed. (No channel found)");
            break;
        }
        showCriticalMessage(tr("Update check failed"), detail);
        return;
    }

    m_version = appcast.version();
    m_releaseNotesUrl = appcast.releaseNotesUrl();
    m_downloadUrl = appcast.downloadUrl();
    m_signature = appcast.signature();
    if (m_version == QCoreApplication::applicationVersion()) {
        if (interactive)
            showInformationMessage(tr("No new updates available"),
                                   tr("There are no new updates available for %1").arg(QGuiApplication::applicationDisplayName()));
        return;
    }
    if (interactive || !GSettings().skippedVersions().contains(m_version))
        emit updateAvailable(interactive);
}
