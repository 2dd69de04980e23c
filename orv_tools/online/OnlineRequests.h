#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The one way the online classes build and send requests, so that every request gets the same
// transport rules: https only, HTTP/1.1, certificate errors fail the request (logged, never
// ignored), at most three redirects and none to a less safe scheme, and a reply that moves no
// data for the transfer timeout fails as a refused connection does, so that a service that
// takes the connection and never answers holds nothing for ever. Test runs talk to the local
// machine only. PEM certificates named by ORV_EXTRA_CA_CERTS are trusted besides the system's.
class OnlineRequests
{
    Q_DECLARE_TR_FUNCTIONS(OnlineRequests)

public:
    // Null, with a WARN line, when the address may not be contacted.
    static std::optional<QNetworkRequest> create(const QUrl& url);
    // Sends the request; the reply belongs to the manager.
    static QNetworkReply* send(QNetworkAccessManager& manager, const QNetworkRequest& request, const QByteArray& verb,
                               const QByteArray& body = QByteArray());
    // Why a failed reply of send failed: "timed out" after the transfer timeout, else Qt's text.
    static QString failureReason(const QNetworkReply& reply);
    // For the requests sent from now on.
    static void setTransferTimeout(std::chrono::milliseconds timeout);

    static bool isAllowed(const QUrl& url);
    // The environment variable's value when it is an https address, else the fallback; a value
    // that is set but no https address is logged and ignored.
    static QString httpsOverride(const char* variable, const QString& fallback);

    static constexpr int MaxRedirects = 3;
    static constexpr std::chrono::milliseconds DefaultTransferTimeout{30000};
};
