#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The one way the online classes build and send requests, so that every request gets the same
// transport rules: https only, HTTP/1.1, certificate errors fail the request (logged, never
// ignored), at most three redirects and none to a less safe scheme. Test runs talk to the
// local machine only. PEM certificates named by ORV_EXTRA_CA_CERTS are trusted besides the
// system's.
class OnlineRequests
{
public:
    // Null, with a WARN line, when the address may not be contacted.
    static std::optional<QNetworkRequest> create(const QUrl& url);
    // Sends the request; the reply belongs to the manager.
    static QNetworkReply* send(QNetworkAccessManager& manager, const QNetworkRequest& request, const QByteArray& verb,
                               const QByteArray& body = QByteArray());

    static bool isAllowed(const QUrl& url);
    // The environment variable's value when it is an https address, else the fallback; a value
    // that is set but no https address is logged and ignored.
    static QString httpsOverride(const char* variable, const QString& fallback);

    static constexpr int MaxRedirects = 3;
};
