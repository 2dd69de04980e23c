#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// Asks the update service for its appcast and keeps the newest version above the running
// one. A silent check fails and finds nothing without a sign and stays quiet about versions
// the user skipped; an interactive one reports both. Every answer that arrives is parsed,
// also after a network error, so checks may overlap. GUI thread only.
class UpdateFeed : public QObject
{
    Q_OBJECT
public:
    explicit UpdateFeed(QObject* parent = nullptr);

    // Asks the update service; beta versions when "enableBetaUpdates" is on.
    void check(bool silent);

    QString version() const { return m_version; }
    QString releaseNotesUrl() const { return m_releaseNotesUrl; }
    QString downloadUrl() const { return m_downloadUrl; }
    QString signature() const { return m_signature; }

signals:
    void updateAvailable(bool interactiveMode);

public slots:
    void replyFinished(QNetworkReply* reply);
    void parseXML(const QByteArray& data, bool interactive);

private:
    QNetworkAccessManager* m_network = nullptr;
    QString m_version;
    QString m_releaseNotesUrl;
    QString m_downloadUrl;
    QString m_signature;
};
