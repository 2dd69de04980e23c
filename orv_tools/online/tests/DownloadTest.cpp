#include "OnlineTestSupport.h"
#include "TestService.h"

#include <AutoUpdater.h>
#include <DownloadDialog.h>
#include <OnlineRequests.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString downloadFailed = QStringLiteral("Download failed | ");
const QString verifyFailed = QStringLiteral(
    "Failed to verify download | Please try again later. If it continues to fail please contact support@orvanta.org.");
const QString noKey = QStringLiteral(
    "Failed to verify download | This build has no update key, so downloaded installers cannot be verified.");

// An Ed25519 key pair made by openssl for this run, and signatures made with it.
class OpenSslKey
{
public:
    explicit OpenSslKey(const QString& folder) : m_key(folder + QStringLiteral("/key.pem"))
    {
        m_ok = run({"genpkey", "-algorithm", "ed25519", "-out", m_key});
        QByteArray der;
        m_ok = m_ok && run({"pkey", "-in", m_key, "-pubout", "-outform", "DER"}, &der);
        m_publicKey = QString::fromLatin1(der.right(32).toBase64());
    }

    bool ok() const { return m_ok; }
    QString publicKey() const { return m_publicKey; }

    QString sign(const QString& file) const
    {
        QByteArray signature;
        if (!run({"pkeyutl", "-sign", "-rawin", "-inkey", m_key, "-in", file}, &signature))
            return QString();
        return QString::fromLatin1(signature.toBase64());
    }

private:
    static bool run(const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
            return false;
        if (output)
            *output = openssl.readAllStandardOutput();
        return true;
    }

    QString m_key;
    QString m_publicKey;
    bool m_ok = false;
};

int mode(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The download folders under the temporary location and the files in them.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& download : QDir(folder).entryInfoList({QStringLiteral("orvanta-update-*")}, QDir::AllEntries | QDir::Hidden)) {
        files << download.filePath() + QLatin1Char('/');
        QDirIterator it(download.filePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

TestService::Route redirect(const QString& from, const QString& to)
{
    TestService::Route route(from, QByteArray(), 302);
    route.headers = {{QStringLiteral("Location"), to}};
    return route;
}

class DownloadTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        m_installer = QByteArray(300000, '\0');
        for (int i = 0; i < m_installer.size(); ++i)
            m_installer[i] = char((quint32(i) * 7919u) >> 3);
        m_installerFile = m_keys.filePath("installer.msi");
        QFile file(m_installerFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_installer);
    }
    void TearDown() override
    {
        OnlineRequests::setTransferTimeout(OnlineRequests::DefaultTransferTimeout);
        qputenv("TMPDIR", m_oldTemp);
        qunsetenv("ORV_EXTRA_CA_CERTS");
        OnlineTest::TearDown();
    }

    struct Outcome
    {
        QStringList messages;
        QStringList finished;
    };

    // Runs the download of path from the service with the key and signature until the dialog
    // is gone; abortOnRequest presses Abort once the service saw the request.
    Outcome download(TestService& service, const QString& path, const QString& key, const QString& signature,
                     bool abortOnRequest = false)
    {
        qputenv("ORV_EXTRA_CA_CERTS", service.certificateFile().toUtf8());
        Outcome outcome;
        MessageBoxCatcher catcher;
        AutoUpdater updater(key);
        updater.startDownload(service.baseUrl() + path, signature);
        QPointer<DownloadDialog> dialog;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<DownloadDialog*>(widget); found && !found->isHidden())
                dialog = found;
        }
        if (!dialog) {
            ADD_FAILURE() << "no download dialog";
            return outcome;
        }
        EXPECT_TRUE(dialog->isModal());
        QSignalSpy finished(dialog.data(), &DownloadDialog::downloadFinished);
        if (abortOnRequest && service.waitForRequests(1) && dialog)
            dialog->findChild<QPushButton*>(QStringLiteral("abortButton"))->click();
        const QDeadlineTimer deadline(20000);
        while (dialog && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(dialog.isNull()) << "the dialog stays: " << path.toStdString();
        for (const QList<QVariant>& arguments : finished)
            outcome.finished << arguments.first().toString();
        outcome.messages = catcher.messages();
        return outcome;
    }

    QTemporaryDir m_temp;
    QTemporaryDir m_keys;
    QByteArray m_oldTemp;
    QByteArray m_installer;
    QString m_installerFile;
};

TEST_F(DownloadTest, aVerifiedInstallerIsKeptPrivatelyAndReported)
{
    OpenSslKey key(m_keys.path());
    ASSERT_TRUE(key.ok());
    TestService::Route file(QStringLiteral("/dl/orvanta-1.5.0.msi"), QByteArray());
    file.bodyFile = m_installerFile;
    file.contentType = QStringLiteral("application/octet-stream");
    TestService service({file});
    ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();

    const Outcome outcome = download(service, QStringLiteral("/dl/orvanta-1.5.0.msi"), key.publicKey(), key.sign(m_installerFile));
    ASSERT_EQ(outcome.finished.size(), 1);
    const QString saved = outcome.finished.first();
    EXPECT_EQ(outcome.messages, QStringList{"Update downloaded | The verified installer was saved to " + saved + "."});
    EXPECT_EQ(filesBelow(m_temp.path()), (QStringList{QFileInfo(saved).absolutePath() + "/", saved}));
    EXPECT_EQ(QFileInfo(saved).fileName(), "orvanta-1.5.0.msi");
    EXPECT_EQ(mode(saved), 0600);
    EXPECT_EQ(mode(QFileInfo(saved).absolutePath()), 0700);
    QFile read(saved);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_TRUE(read.readAll() == m_installer);
    const QList<QJsonObject> requests = service.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().value("method").toString(), "GET");
    EXPECT_NE(requests.first().value("alpn").toString(), "h2");
}

TEST_F(DownloadTest, aRedirectChainWithinBoundsNamesTheFileAfterTheFirstAddress)
{
    OpenSslKey key(m_keys.path());
    ASSERT_TRUE(key.ok());
    TestService::Route file(QStringLiteral("/files/final.bin"), QByteArray());
    file.bodyFile = m_installerFile;
    QList<TestService::Route> routes{file};
    for (int i = 1; i <= DownloadDialog::maximumRedirects; ++i)
        routes << redirect(QStringLiteral("/r%1").arg(i), i == DownloadDialog::maximumRedirects ? QStringLiteral("/files/final.bin")
                                                                                                : QStringLiteral("/r%1").arg(i + 1));
    TestService service(routes);
    ASSERT_TRUE(service.failure().isEmpty());
    const Outcome outcome = download(service, QStringLiteral("/r1"), key.publicKey(), key.sign(m_installerFile));
    ASSERT_EQ(outcome.finished.size(), 1);
    EXPECT_EQ(QFileInfo(outcome.finished.first()).fileName(), "r1");
    EXPECT_EQ(service.requests().size(), DownloadDialog::maximumRedirects + 1);
}

TEST_F(DownloadTest, everyFailureWritesNothingAndSaysWhy)
{
    OpenSslKey key(m_keys.path());
    QTemporaryDir otherFolder;
    OpenSslKey otherKey(otherFolder.path());
    ASSERT_TRUE(key.ok() && otherKey.ok());
    const QString signature = key.sign(m_installerFile);
    QByteArray flipped = m_installer;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 1);

    TestService::Route slow(QStringLiteral("/slow.msi"), m_installer, 200, 3);
    TestService::Route huge(QStringLiteral("/huge.msi"), QByteArray("x"));
    huge.headers = {{QStringLiteral("Content-Length"), QString::number(DownloadDialog::maximumBodySize + 1)}};
    QList<TestService::Route> routes{TestService::Route(QStringLiteral("/good.msi"), m_installer),
                                     TestService::Route(QStringLiteral("/flipped.msi"), flipped),
                                     TestService::Route(QStringLiteral("/truncated.msi"), m_installer.left(m_installer.size() - 1)),
                                     slow, huge};
    for (int i = 1; i <= DownloadDialog::maximumRedirects + 1; ++i)
        routes << redirect(QStringLiteral("/six%1").arg(i), QStringLiteral("/six%1").arg(i + 1));
    routes << redirect(QStringLiteral("/six%1").arg(DownloadDialog::maximumRedirects + 2), QStringLiteral("/good.msi"));
    TestService service(routes);
    ASSERT_TRUE(service.failure().isEmpty());

    const QString shortKey = QString::fromLatin1(QByteArray(31, 'k').toBase64());
    const QString shortSignature = QString::fromLatin1(QByteArray(63, 's').toBase64());
    const struct
    {
        const char* name;
        const char* path;
        QString key;
        QString signature;
        bool abort;
        QString message;
    } cases[] = {
        {"flipped byte", "/flipped.msi", key.publicKey(), signature, false, verifyFailed},
        {"truncated body", "/truncated.msi", key.publicKey(), signature, false, verifyFailed},
        {"another key", "/good.msi", otherKey.publicKey(), signature, false, verifyFailed},
        {"key of bad length", "/good.msi", shortKey, signature, false, verifyFailed},
        {"signature of bad length", "/good.msi", key.publicKey(), shortSignature, false, verifyFailed},
        {"no key configured", "/good.msi", QString(), signature, false, noKey},
        {"no key but blanks", "/good.msi", QStringLiteral(" \n"), signature, false, noKey},
        {"abort", "/slow.msi", key.publicKey(), signature, true, downloadFailed + "Operation canceled"},
        {"six redirects", "/six1", key.publicKey(), signature, false,
         downloadFailed + "The download was redirected more than 5 times."},
        {"body over the cap", "/huge.msi", key.publicKey(), signature, false,
         downloadFailed + "The download is larger than 1 GiB."},
    };
    for (const auto& c : cases) {
        const Outcome outcome = download(service, QString::fromLatin1(c.path), c.key, c.signature, c.abort);
        EXPECT_EQ(outcome.messages, QStringList{c.message}) << c.name;
        EXPECT_TRUE(outcome.finished.isEmpty()) << c.name;
        EXPECT_TRUE(filesBelow(m_temp.path()).isEmpty()) << c.name;
    }
}

TEST_F(DownloadTest, aServiceThatStallsEndsTheDownloadAsTimedOut)
{
    TestService service({TestService::Route(QStringLiteral("/stalled.msi"), m_installer, 200, 10)});
    ASSERT_TRUE(service.failure().isEmpty());
    // Far below the stall: without the timeout the download would wait for the whole of it.
    OnlineRequests::setTransferTimeout(std::chrono::milliseconds(300));
    const Outcome outcome = download(service, QStringLiteral("/stalled.msi"), QString(), QString());
    EXPECT_EQ(outcome.messages, QStringList{downloadFailed + "timed out"});
    EXPECT_TRUE(filesBelow(m_temp.path()).isEmpty());
}

TEST_F(DownloadTest, aRedirectToPlainHttpIsRefused)
{
    OpenSslKey key(m_keys.path());
    ASSERT_TRUE(key.ok());
    TestService service({redirect(QStringLiteral("/to-http"), QStringLiteral("http://127.0.0.1:1/good.msi")),
                         TestService::Route(QStringLiteral("/good.msi"), m_installer)});
    ASSERT_TRUE(service.failure().isEmpty());
    const Outcome outcome = download(service, QStringLiteral("/to-http"), key.publicKey(), key.sign(m_installerFile));
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_TRUE(outcome.messages.first().startsWith(downloadFailed + "The download address http://127.0.0.1:1/good.msi"))
        << outcome.messages.first().toStdString();
    EXPECT_TRUE(outcome.finished.isEmpty());
    EXPECT_TRUE(filesBelow(m_temp.path()).isEmpty());
    EXPECT_EQ(service.requests().size(), 1);
}

} // namespace
