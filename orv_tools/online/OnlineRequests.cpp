/*
 * Builds requests under common transport rules and supervises their replies. create checks the
 * address and sets up the request; send starts it and attaches handlers that log certificate
 * errors and abort on a refused redirect or on silence. isAllowed decides for first addresses and
 * redirect targets alike. A timeout is marked on the reply itself, where failureReason finds it
 * later.
 */
#include "OnlineRequests.h"

#include <ApplicationEnvironment.h>
#include <GLogStream.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace {

// Read when send creates a reply's timer, so a change leaves requests already running untouched.
std::chrono::milliseconds transferTimeout = OnlineRequests::DefaultTransferTimeout;
// Marks a reply that the transfer timeout ended: to Qt, an abort is a cancel.
const char* const timedOutProperty = "orvTimedOut";

// Returns an empty list when the variable is unset or the file cannot be read; create then keeps
// Qt's default TLS configuration.
QList<QSslCertificate> extraCaCertificates()
{
    const QString path = qEnvironmentVariable("ORV_EXTRA_CA_CERTS");
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        gWarning() << "cannot read ORV_EXTRA_CA_CERTS" << path;
        return {};
    }
    return QSslCertificate::fromData(file.readAll(), QSsl::Pem);
}

} // namespace

bool OnlineRequests::isAllowed(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    // A test run must never reach a real service, whatever address a test or a redirect names.
    if (isUnitTestRun())
        return url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost");
    return true;
}

std::optional<QNetworkRequest> OnlineRequests::create(const QUrl& url)
{
    if (!isAllowed(url)) {
        gWarning() << "refused address" << url.toString();
        return std::nullopt;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    const QList<QSslCertificate> extra = extraCaCertificates();
    if (!extra.isEmpty()) {
        // Extends a copy of the default configuration, so the system's certificates stay valid and
        // other requests are unaffected.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(extra);
        request.setSslConfiguration(configuration);
    }
    return request;
}

QNetworkReply* OnlineRequests::send(QNetworkAccessManager& manager, const QNetworkRequest& request, const QByteArray& verb,
                                    const QByteArray& body)
{
    QNetworkReply* reply = manager.sendCustomRequest(request, verb, body);
    // Only logs. Since ignoreSslErrors is not called, Qt goes on to fail the reply.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            gWarning()
                << "certificate error" << reply->url().host() << error.errorString();
    });
    // Every redirect target passes the same address check as the first address.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isAllowed(target))
            return;
        gWarning() << "refused redirect" << target.toString();
        reply->abort();
    });
    // Counts from the last data moved either way, so that a long download that keeps moving
    // never times out.
    auto* silence = new QTimer(reply);
    silence->setSingleShot(true);
    silence->setInterval(transferTimeout);
    QObject::connect(silence, &QTimer::timeout, reply, [reply] {
        gWarning() << "no data moved within" << int(transferTimeout.count()) << "ms" << reply->url().host();
        // Set before the abort, because abort emits finished at once and a handler of that signal
        // may already ask for failureReason.
        reply->setProperty(timedOutProperty, true);
        reply->abort();
    });
    // Starting a running timer restarts its interval, so progress in either direction pushes the
    // timeout back. The overload without arguments is chosen to keep the signals' byte counts from
    // being taken as an interval.
    QObject::connect(reply, &QNetworkReply::uploadProgress, silence, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::downloadProgress, silence, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::finished, silence, &QTimer::stop);
    // Started right away, so that a connection that never reports progress is covered too.
    silence->start();
    return reply;
}

QString OnlineRequests::failureReason(const QNetworkReply& reply)
{
    return reply.property(timedOutProperty).toBool() ? tr("timed out") : reply.errorString();
}

void OnlineRequests::setTransferTimeout(std::chrono::milliseconds timeout)
{
    transferTimeout = timeout;
}

QString OnlineRequests::httpsOverride(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        return fallback;
    // Strict parsing rejects a malformed address where the default mode would try to repair it.
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        gWarning() << "ignored, not an https address:" << variable << value;
        return fallback;
    }
    return value;
}
