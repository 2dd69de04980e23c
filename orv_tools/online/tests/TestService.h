#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The local HTTPS service of the online tests (service/test_service.py) on a free port of
// 127.0.0.1, with a certificate made for this run. Each route answers one path from a body
// the test gives or a fixture file; every request is logged and can be read back.
class TestService
{
public:
    struct Route
    {
        Route(const QString& path, const QByteArray& body, int status = 200, double delay = 0)
            : path(path), body(body), status(status), delay(delay)
        {
        }

        QString path;
        QByteArray body;
        int status;
        // Seconds before the answer.
        double delay;
        // A fixture file whose bytes are the body; wins over body.
        QString bodyFile;
        QString contentType = QStringLiteral("application/json");
        // Further answer headers, such as a redirect's Location.
        QList<QPair<QString, QString>> headers;
        // A JSON schema the request body is checked against.
        QString schemaFile;
    };

    explicit TestService(const QList<Route>& routes);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    // Empty when the service runs; else why it does not.
    QString failure() const { return m_failure; }
    QString baseUrl() const;
    QString certificateFile() const;
    // A certificate of another run, which nothing trusts.
    QString foreignCertificateFile();

    // The requests so far, oldest first: method, path, query, headers, body, alpn
    // (and compact, schema_errors where the route names a schema).
    QList<QJsonObject> requests() const;
    // Lets the event loop run until that many requests arrived or the time is up.
    bool waitForRequests(int count, int milliseconds = 5000) const;

    static QString header(const QJsonObject& request, const QString& name);

private:
    bool makeCertificate(const QString& name);

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_failure;
};
