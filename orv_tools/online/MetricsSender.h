#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantHash>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Sends the usage events that Metrics delivers, as compact JSON posted to the metrics service,
// and owns the user's consent: the opt-in state, the user id and the consent texts shown.
// Nothing leaves the machine unless the user switched statistics on. GUI thread only; events
// from other threads arrive through Metrics.
class MetricsSender : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr auto DefaultUrlTemplate = "https://%1.metrics.orvanta.org/p";

    // Creates the process-wide sender over the Metrics instance (created when missing) and
    // loads the settings. An empty tracking id sends nothing.
    static void initialize(const QString& trackingId);
    static MetricsSender* instance();
    // Deletes the sender and the Metrics instance; what is queued or in flight is dropped.
    static void shutdown();

    // The service address for the tracking id, from the template in ORV_METRICS_URL or the
    // built-in one; "%1" in host or path takes the id.
    static QUrl metricsUrl(const QString& trackingId);

    void setClock(Clock clock);

    void setTrackingEnabled(bool on);
    bool isTrackingEnabled() const { return m_enabled; }
    QString userId() const { return m_userId; }
    QString userIdIfEnabled() const;

    void enableNetwork();
    // At most two seconds; lets network events run meanwhile.
    void waitForPendingReplies();

    // The start event, then the same properties with the user id under an empty name.
    void trackStart(const QString& productCode);
    void trackFirstStart();
    // Adds the host's facts to the properties.
    static void collectSystemInfo(QVariantHash& properties);
    static QString osLanguage();
    // major * 10000 + minor * 100 + patch of a "major.minor.patch" version.
    static int versionNumber(const QString& version);

    static QString consentText();
    bool wasConsentPresented() const;
    static void markConsentPresented();
    bool consentQuestionEnabled() const;
    // Empty when the question is switched off; throws Error when the resource is missing.
    QString consentDocument(bool plainText) const;

    QString decorateLink(const QString& url) const;
    static QString rangeLabel(int value, const QList<int>& bounds);

public slots:
    void openDecoratedLink(const QString& link);

private slots:
    void replyFinished(QNetworkReply* reply);

private:
    explicit MetricsSender(const QString& trackingId);
    void loadSettings();
    void submit(const QString& event, const QJsonObject& properties);
    void post(const QJsonObject& message);
    double nextTimestamp();
    QJsonObject header();
    void applyDecisionToMetrics(bool presented);

    QString m_trackingId;
    QString m_userId;
    qint64 m_lastSecond = 0;
    int m_sameSecondCount = 0;
    bool m_enabled = false;
    QNetworkAccessManager* m_network = nullptr;
    QList<QPair<QNetworkRequest, QByteArray>> m_queuedRequests;
    QSet<QNetworkReply*> m_pendingReplies;
    Clock m_clock;
};
