/*
 * Runs a Python HTTPS server as a child process and exchanges data with it through files in a
 * temporary directory. The constructor makes a certificate, writes the bodies and the route table,
 * starts the server and reads its port from the first line it prints. A step that fails leaves its
 * reason in m_failure, so a test has to check failure() before it uses baseUrl(). The server
 * appends to a log, which requests() reads afresh at each call and waitForRequests() polls.
 */
#include "TestService.h"

#include <TestPaths.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

TestService::TestService(const QList<Route>& routes)
{
    if (!makeCertificate(QStringLiteral("service"))) {
        m_failure = QStringLiteral("openssl could not make a certificate");
        return;
    }
    QJsonObject table;
    // The table is keyed by path, so of two routes with the same path the later one wins.
    for (int i = 0; i < routes.size(); ++i) {
        const Route& route = routes[i];
        QString bodyFile = route.bodyFile;
        if (bodyFile.isEmpty()) {
            // Bodies are handed over as files, numbered by the route's position: the first route's
            // inline body goes to body0. This keeps binary bytes out of the JSON table.
            bodyFile = m_dir.filePath(QStringLiteral("body%1").arg(i));
            QFile file(bodyFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(route.body) != route.body.size())
                m_failure = QStringLiteral("cannot write ") + bodyFile;
        }
        QJsonObject entry{{"status", route.status}, {"body_file", bodyFile}, {"content_type", route.contentType},
                          {"delay", route.delay}};
        QJsonArray headers;
        for (const auto& [name, value] : route.headers)
            headers.append(QJsonArray{name, value});
        entry.insert("headers", headers);
        if (!route.schemaFile.isEmpty())
            entry.insert("schema_file", route.schemaFile);
        table.insert(route.path, entry);
    }
    QFile routesFile(m_dir.filePath(QStringLiteral("routes.json")));
    if (!routesFile.open(QIODevice::WriteOnly) || routesFile.write(QJsonDocument(table).toJson()) < 0) {
        m_failure = QStringLiteral("cannot write the routes");
        return;
    }
    // Flushes the table to disk before the server starts and reads it.
    routesFile.close();
    QFile(m_dir.filePath(QStringLiteral("log.jsonl"))).open(QIODevice::WriteOnly);
    m_process.start(QStringLiteral("python3"),
                    {TestPaths::sourceDir() + QStringLiteral("/orv_tools/online/tests/service/test_service.py"),
                     QStringLiteral("--cert"), m_dir.filePath(QStringLiteral("service.pem")), QStringLiteral("--key"),
                     m_dir.filePath(QStringLiteral("service.key")), QStringLiteral("--routes"), routesFile.fileName(),
                     QStringLiteral("--log"), m_dir.filePath(QStringLiteral("log.jsonl"))});
    // Being started is not enough: the first output is the port line, and waiting for it means
    // that the server is ready to name its address.
    if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(10000)) {
        m_failure = QStringLiteral("the service did not start: ") + QString::fromUtf8(m_process.readAllStandardError());
        return;
    }
    // toInt gives 0 for text that is not a number, so a garbled line ends up as a failure as well.
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        m_failure = QStringLiteral("the service named no port");
}

TestService::~TestService()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The server sees the end of its standard input and has three seconds to finish on its own
    // before it is killed. This happens before the members are destroyed, so the process is gone
    // when its directory is removed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool TestService::makeCertificate(const QString& name)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), m_dir.filePath(name + QStringLiteral(".key")), QStringLiteral("-out"),
                   m_dir.filePath(name + QStringLiteral(".pem")), QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // waitForFinished is also false when openssl cannot be started. The exit code means something
    // only after a normal exit, so that is tested first.
    return openssl.waitForFinished(10000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

QString TestService::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

QString TestService::certificateFile() const
{
    return m_dir.filePath(QStringLiteral("service.pem"));
}

QString TestService::foreignCertificateFile()
{
    // Uses another file name, so the pair the running service was started with stays untouched.
    makeCertificate(QStringLiteral("foreign"));
    return m_dir.filePath(QStringLiteral("foreign.pem"));
}

QList<QJsonObject> TestService::requests() const
{
    QFile file(m_dir.filePath(QStringLiteral("log.jsonl")));
    QList<QJsonObject> result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // The log holds one JSON object per line; the empty piece after the last newline is skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    }
    return result;
}

// Checks the log before the clock, so a count already reached returns true at once, even with no
// time left.
bool TestService::waitForRequests(int count, int milliseconds) const
{
    const QDeadlineTimer deadline(milliseconds);
    while (requests().size() < count) {
        if (deadline.hasExpired())
            return false;
        // The client under test may live in this same thread, so its events have to be handled
        // here or its requests would never go out. The short sleep keeps the loop from rereading
        // the log without pause.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Header names are compared without regard to case, as HTTP asks. The first match wins, and a
// missing header gives a null string.
QString TestService::header(const QJsonObject& request, const QString& name)
{
    for (const QJsonValue& pair : request.value("headers").toArray()) {
        if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.toArray().at(1).toString();
    }
    return QString();
}
