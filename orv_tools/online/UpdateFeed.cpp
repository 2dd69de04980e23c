/*
 * Asks the update service for its feed and announces a version that differs from the running one.
 * check sends the request, replyFinished hands the answer to parseXML, and that stores the feed's
 * values and emits updateAvailable. The interactive flag travels with the request, so overlapping
 * silent and interactive checks keep their own behaviour. Silent checks show no message boxes.
 */
#include "UpdateFeed.h"

#include "Appcast.h"
#include "OnlineRequests.h"

#include <GApplicationAddons.h>
#include <GLogStream.h>
#include <GSettings.h>
#include <MessageBoxes.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Carries the interactive flag from the request to its answer.
constexpr auto interactiveAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

// Falls back to a plain GUrlProvider when the application object does not offer the addons
// interface.
QSharedPointer<GUrlProvider> urlProvider()
{
    if (auto* addons = dynamic_cast<GApplicationAddons*>(QCoreApplication::instance()))
        return addons->urlProvider();
    return QSharedPointer<GUrlProvider>::create(QCoreApplication::applicationName());
}

} // namespace

UpdateFeed::UpdateFeed(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &UpdateFeed::replyFinished);
}

void UpdateFeed::check(bool silent)
{
    std::optional<QNetworkRequest> request = OnlineRequests::create(urlProvider()->updateCheckUrl(GSettings().enableBetaUpdates()));
    // A refused address reads like a failed request: nothing arrived.
    if (!request) {
        parseXML(QByteArray(), !silent);
        return;
    }
    request->setAttribute(interactiveAttribute, !silent);
    request->setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    OnlineRequests::send(*m_network, *request, "POST");
}

void UpdateFeed::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // Network errors are not examined here: whatever arrived is parsed, and an empty body ends as
    // a feed that cannot be read.
    parseXML(reply->readAll(), reply->request().attribute(interactiveAttribute).toBool());
}

void UpdateFeed::parseXML(const QByteArray& data, bool interactive)
{
    Appcast appcast;
    const Appcast::Status status = appcast.read(data, QCoreApplication::applicationVersion());
    if (status != Appcast::Read) {
        // A failed background check ends without a message; the values of an earlier successful
        // check stay in place.
        if (!interactive)
            return;
        QString detail;
        switch (status) {
        case Appcast::NoXml:
            // The received text is logged, as the message box names only the kind of failure.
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

    // Stored before the signal is emitted, so that its receivers can already read the new values.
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
    // A version the user skipped is still offered when they ask for updates themselves; only
    // background checks keep quiet about it.
    if (interactive || !GSettings().skippedVersions().contains(m_version))
        emit updateAvailable(interactive);
}
