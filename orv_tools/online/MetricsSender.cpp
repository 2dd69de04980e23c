/*
 * Turns usage events into compact JSON messages and posts them to the metrics service, keeping
 * them in a queue until the network is enabled. Metrics hands events to the observer installed by
 * initialize, which passes them to submit; submit drops them without opt-in, otherwise header adds
 * the ids and a timestamp and post sends or queues the result. The opt-in state is read from the
 * settings and mirrored into Metrics, so both have to change together. Code that uses instance()
 * depends on initialize having run.
 */
#include "MetricsSender.h"

#include "OnlineRequests.h"

#include <ColorScheme.h>
#include <DesktopInteraction.h>
#include <FileTools.h>
#include <GApplication.h>
#include <GLanguageManager.h>
#include <GLogStream.h>
#include <GSettings.h>
#include <Metrics.h>
#include <SystemInquiry.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace {

// Null before initialize and after shutdown, so callers of instance() have to check it.
MetricsSender* s_sender = nullptr;

// 20 rounds of 100 ms make up the two-second limit of waitForPendingReplies.
constexpr int MaxWaitRounds = 20;
constexpr int WaitRoundMs = 100;

} // namespace

MetricsSender::MetricsSender(const QString& trackingId)
    : m_trackingId(trackingId), m_clock([] { return QDateTime::currentDateTime(); })
{
}

void MetricsSender::initialize(const QString& trackingId)
{
    // A repeated call keeps the first sender, together with its tracking id.
    if (s_sender)
        return;
    if (!Metrics::instance())
        Metrics::initialize();
    s_sender = new MetricsSender(trackingId);
    // Installed before loadSettings, because that call may switch tracking on in Metrics, and
    // events held back until then need a receiver.
    Metrics::setSubmitObserver([](const QString& event, const QJsonObject& properties) {
        if (s_sender)
            s_sender->submit(event, properties);
    });
    s_sender->loadSettings();
}

MetricsSender* MetricsSender::instance()
{
    return s_sender;
}

void MetricsSender::shutdown()
{
    // The observer goes first, so that no event reaches a sender being deleted. The exchange
    // clears the pointer before the destructor runs, and the network manager, a child of the
    // sender, is deleted with it.
    Metrics::setSubmitObserver({});
    delete std::exchange(s_sender, nullptr);
    Metrics::shutdown();
}

QUrl MetricsSender::metricsUrl(const QString& trackingId)
{
    const QString builtIn = QString::fromLatin1(DefaultUrlTemplate);
    // Empty when the variable is unset, which selects the built-in template below. A rejected
    // value is cleared to reach the same fallback.
    QString urlTemplate = qEnvironmentVariable("ORV_METRICS_URL");
    // The template is no address until the id is in place, so the id's form is checked.
    const QUrl sample(QString(urlTemplate).replace(QLatin1String("%1"), QLatin1String("00000000")), QUrl::StrictMode);
    if (!urlTemplate.isEmpty() && (!sample.isValid() || sample.scheme() != QLatin1String("https") || sample.host().isEmpty())) {
        gWarning() << "ignored, not an https address: ORV_METRICS_URL" << urlTemplate;
        urlTemplate.clear();
    }
    return QUrl(QString(urlTemplate.isEmpty() ? builtIn : urlTemplate).replace(QLatin1String("%1"), trackingId));
}

void MetricsSender::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void MetricsSender::loadSettings()
{
    GSettings settings;
    m_userId = settings.statisticsUUID();
    m_enabled = settings.sendStatisticsEnabled();
    if (m_userId.isEmpty()) {
        // Id128 gives 32 hexadecimal digits without braces or hyphens, so decorateLink can append
        // the id to a query without escaping. The id is created even while statistics are off, and
        // stored so that later runs find the same one.
        m_userId = QUuid::createUuid().toString(QUuid::Id128);
        settings.setStatisticsUUID(m_userId);
        settings.setSendStatisticsEnabled(m_enabled);
    }
    // Events wait for the user's answer only while a question is still to come.
    if (m_enabled)
        Metrics::instance()->setTrackingEnabled(true);
    else if (wasConsentPresented() || !consentQuestionEnabled())
        Metrics::instance()->setTrackingEnabled(false);
}

QString MetricsSender::userIdIfEnabled() const
{
    return m_enabled ? m_userId : QString();
}

void MetricsSender::setTrackingEnabled(bool on)
{
    // Compared before m_enabled is overwritten; setting the current state again posts no message.
    const bool changed = on != m_enabled;
    m_enabled = on;
    GSettings().setSendStatisticsEnabled(on);
    // Announcing "out" for a user who never opted in would send an id nobody agreed to share.
    if (changed) {
        // Goes straight to post, since submit would drop the "out" message now that m_enabled is
        // already false.
        QJsonObject message = header();
        message.insert(QStringLiteral("opt"), on ? QStringLiteral("in") : QStringLiteral("out"));
        post(message);
    }
    // Metrics is told last, so that the "in" message is posted or queued ahead of any waiting
    // events released by this call.
    Metrics::instance()->setTrackingEnabled(on);
}

void MetricsSender::submit(const QString& event, const QJsonObject& properties)
{
    if (!m_enabled)
        return;
    QJsonObject message = header();
    // An event without a name carries properties only; trackStart and trackFirstStart use this
    // form to send the user id.
    if (!event.isEmpty())
        message.insert(QStringLiteral("e"), event);
    if (!properties.isEmpty())
        message.insert(QStringLiteral("p"), properties);
    post(message);
}

QJsonObject MetricsSender::header()
{
    return {{QStringLiteral("c"), m_trackingId}, {QStringLiteral("u"), m_userId}, {QStringLiteral("ts"), nextTimestamp()}};
}

// Keeps messages of the same second apart and in order by adding a thousandth for each further
// one: three messages in second 1700000000 get 1700000000, 1700000000.001 and 1700000000.002. A
// new second resets the count.
double MetricsSender::nextTimestamp()
{
    const qint64 second = m_clock().toSecsSinceEpoch();
    if (second == m_lastSecond) {
        ++m_sameSecondCount;
    } else {
        m_lastSecond = second;
        m_sameSecondCount = 0;
    }
    return double(second) + 0.001 * m_sameSecondCount;
}

void MetricsSender::post(const QJsonObject& message)
{
    if (m_trackingId.isEmpty())
        return;
    // A refused address drops the message instead of queuing it; create has already logged the
    // refusal.
    std::optional<QNetworkRequest> request = OnlineRequests::create(metricsUrl(m_trackingId));
    if (!request)
        return;
    request->setRawHeader("User-Agent", "mm-qt");
    request->setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    // Until enableNetwork creates the manager, the finished request waits with its body. Its
    // address is therefore fixed when the event is posted, not when it is sent.
    if (m_network)
        m_pendingReplies.insert(OnlineRequests::send(*m_network, *request, "POST", body));
    else
        m_queuedRequests.append({*request, body});
}

void MetricsSender::enableNetwork()
{
    if (m_network)
        return;
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &MetricsSender::replyFinished);
    // Sends the backlog in the order it was posted. The exchange leaves the queue empty, and post
    // no longer fills it because m_network is set.
    for (const auto& [request, body] : std::exchange(m_queuedRequests, {}))
        m_pendingReplies.insert(OnlineRequests::send(*m_network, request, "POST", body));
}

// Runs for success and failure alike, so a failed message is not sent again. The reply leaves the
// set before its deletion, which is deferred because the reply's signal is still being handled.
void MetricsSender::replyFinished(QNetworkReply* reply)
{
    m_pendingReplies.remove(reply);
    reply->deleteLater();
}

void MetricsSender::waitForPendingReplies()
{
    for (int round = 0; round < MaxWaitRounds && !m_pendingReplies.isEmpty(); ++round) {
        // The nested loop lets replyFinished run and empty the set. Only the timer ends a round,
        // so a reply that arrives after 30 ms is noticed at the end of its 100 ms round. User
        // input is held back so that no click is handled during the wait.
        QEventLoop loop;
        QTimer::singleShot(WaitRoundMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

int MetricsSender::versionNumber(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    int number = 0;
    // "2.7.13" grows as 2, 207, 20713. A missing part counts as 0, so "2.7" gives 20700; so does a
    // part that is no plain number, and parts after the third are ignored.
    for (int i = 0; i < 3; ++i)
        number = number * 100 + (i < parts.size() ? parts[i].toInt() : 0);
    return number;
}

QString MetricsSender::osLanguage()
{
    const QLocale locale;
    const QString language = QLocale::languageToCode(locale.language());
    // The language code alone does not separate simplified from traditional Chinese, so the script
    // is added, as in "zh-Hans" or "zh-Hant".
    if (language == QLatin1String("zh") && locale.script() != QLocale::AnyScript)
        return language + QLatin1Char('-') + QLocale::scriptToCode(locale.script());
    return language;
}

void MetricsSender::trackStart(const QString& productCode)
{
    const QString version = QCoreApplication::applicationVersion();
    const SystemInquiry* system = SystemInquiry::instance();
    const QDate firstStart = GSettings().firstStartDate();
    // The day count uses m_clock, so a clock set by setClock governs it too; without a valid first
    // start date it is 0.
    QVariantHash properties{
        {QStringLiteral("version"), version},
        {QStringLiteral("version number"), versionNumber(version)},
        {QStringLiteral("os"), system->osName()},
        {QStringLiteral("os version"), system->osVersion()},
        {QStringLiteral("os main version"), system->osMainVersion()},
        {QStringLiteral("os language"), osLanguage()},
        {QStringLiteral("country="), QStringLiteral("country_iso")},
        {QStringLiteral("dark mode"), isDarkMode() ? 1 : 0},
        {QStringLiteral("days since first start"), firstStart.isValid() ? firstStart.daysTo(m_clock().date()) : qint64(0)},
    };
    collectSystemInfo(properties);
    Metrics::trackEvent(productCode + QStringLiteral(" start"), properties);
    // Added only after the start event has been tracked, so that event's properties do not contain
    // the user id.
    properties.insert(QStringLiteral("mm user id"), m_userId);
    Metrics::trackEvent(QString(), properties);
}

void MetricsSender::trackFirstStart()
{
    const QString version = QCoreApplication::applicationVersion();
    Metrics::trackEvent(QStringLiteral("first start"),
                        {{QStringLiteral("version"), version}, {QStringLiteral("version number"), versionNumber(version)}});
    Metrics::trackEvent(QString(), {{QStringLiteral("tracking session"), QStringLiteral("new-user")},
                                    {QStringLiteral("mm user id"), m_userId}});
}

void MetricsSender::collectSystemInfo(QVariantHash& properties)
{
    const SystemInquiry* system = SystemInquiry::instance();
    properties.insert(QStringLiteral("os type"), system->osType());
    properties.insert(QStringLiteral("cpu"), system->cpuVendor());
    properties.insert(QStringLiteral("cpu name"), system->cpuName());
    properties.insert(QStringLiteral("cpu cores"), QThread::idealThreadCount());
    properties.insert(QStringLiteral("system memory"), system->physicalMemory());
    properties.insert(QStringLiteral("form factor"), system->formFactor());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // There may be no primary screen; the size is then reported as 0 by 0.
    const QSize size = screen ? screen->size() : QSize(0, 0);
    properties.insert(QStringLiteral("screen width"), size.width());
    properties.insert(QStringLiteral("screen height"), size.height());
}

QString MetricsSender::consentText()
{
    // The first resource that opens wins, and without either the text is empty.
    // wasConsentPresented and markConsentPresented both hand this text to the settings, so they
    // must keep taking it from here to refer to the same agreement.
    for (const char* path : {":/tracking.txt", ":/tracking.html"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return QString();
}

bool MetricsSender::wasConsentPresented() const
{
    return GSettings().trackingAgreementPresented(consentText());
}

void MetricsSender::markConsentPresented()
{
    GSettings().markTrackingAgreementPresented(consentText());
}

bool MetricsSender::consentQuestionEnabled() const
{
    // Without an application object the question counts as switched off, and loadSettings then
    // settles tracking as disabled for a user who has not opted in.
    const GApplication* application = GApplication::instance();
    return application && application->trackingEnabled();
}

QString MetricsSender::consentDocument(bool plainText) const
{
    if (!consentQuestionEnabled())
        return QString();
    const QString name = plainText ? QStringLiteral(":/tracking.txt") : QStringLiteral(":/tracking.html");
    // Reads the localized file for display, whereas consentText uses the fixed names; the text
    // recorded as presented therefore does not depend on the language.
    return QString::fromUtf8(FileTools::readFile(GLanguageManager::instance().localizedFileName(name), true));
}

QString MetricsSender::decorateLink(const QString& url) const
{
    if (!m_enabled)
        return url;
    // "page" becomes "page?_mm=" plus the id, and "page?x=1" becomes "page?x=1&_mm=" plus the id.
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QStringLiteral("_mm=") + m_userId;
}

void MetricsSender::openDecoratedLink(const QString& link)
{
    const QUrl url(decorateLink(link));
    // Links reach the browser only for web addresses, never for local programs or files.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        // Logs the link as it was given, without the user id that decorateLink may have added.
        gWarning() << "refused link" << link;
        return;
    }
    DesktopInteraction::openUrl(url);
}

// Finds the first bound not below the value, so the bounds must ascend. With 1, 5, 10 the value 1
// gives "1", 3 gives "2-5", 10 gives "6-10" and 11 gives ">10". Values below 1 fall into the first
// bucket.
QString MetricsSender::rangeLabel(int value, const QList<int>& bounds)
{
    // The first bucket starts at 1, so that its bound alone labels a first bound of 1.
    int lower = 1;
    for (int bound : bounds) {
        if (bound >= value)
            return lower == bound ? QString::number(bound) : QStringLiteral("%1-%2").arg(lower).arg(bound);
        lower = bound + 1;
    }
    return bounds.isEmpty() ? QString() : QStringLiteral(">%1").arg(bounds.last());
}
