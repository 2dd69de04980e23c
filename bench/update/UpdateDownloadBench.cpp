// A 100 MB installer downloaded from the local test service through the download dialog:
// the process's peak memory against the body size, and the signature check against a
// SHA-512 pass over the same bytes (the hash Ed25519 runs over the message), both measured here.
// Needs ORV_SOURCE_DIR (the source tree, for the test service), python3 and openssl.
#include <AutoUpdater.h>
#include <DownloadDialog.h>
#include <Ed25519.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Fails when the program cannot start, runs beyond 120 seconds or exits with a code other than 0;
// output is then left untouched.
bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// ru_maxrss is a high-water mark in kilobytes on Linux. It never falls when memory is freed, so
// main reads it once before and once after the download and takes the difference.
long peakRssKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QApplication, which picks its platform plugin while it is constructed;
    // offscreen lets the dialogs open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Making the installer already peaks at one body; the growth beyond it is the download's.
    const QString source = qEnvironmentVariable("ORV_SOURCE_DIR");
    QTemporaryDir dir;
    const QString key = dir.filePath("key.pem");
    const QString installer = dir.filePath("installer.msi");
    constexpr qint64 size = 100 * 1000 * 1000;
    {
        // The block frees this buffer and closes the file before openssl reads the installer.
        QByteArray bytes(size, '\0');
        // The 64-bit product cannot wrap at this size. Byte 0 is 0x00, byte 1 is 0x9E (2654435761
        // >> 24) and byte 2 is 0x3C, the low byte of 0x13C.
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char((quint64(i) * 2654435761u) >> 24);
        QFile file(installer);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
            return 1;
    }
    QByteArray der, signature;
    if (!run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", key})
        || !run("openssl", {"pkey", "-in", key, "-pubout", "-outform", "DER"}, &der)
        || !run("openssl", {"pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", installer}, &signature)
        || !run("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", dir.filePath("service.key"), "-out", dir.filePath("service.pem"), "-days", "1",
                            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"})) {
        std::fprintf(stderr, "openssl failed\n");
        return 1;
    }
    // An Ed25519 public key in DER is 44 bytes, a 12-byte header and then the raw key, so the last
    // 32 bytes are the key itself.
    const QString publicKey = QString::fromLatin1(der.right(32).toBase64());
    const QString signatureText = QString::fromLatin1(signature.toBase64());

    QFile routes(dir.filePath("routes.json"));
    if (!routes.open(QIODevice::WriteOnly))
        return 1;
    routes.write(QJsonDocument(QJsonObject{{"/installer.msi", QJsonObject{{"status", 200}, {"body_file", installer},
                                                                          {"content_type", "application/octet-stream"}}}})
                     .toJson());
    // Closing flushes the routes to disk before the service is started with them.
    routes.close();
    QProcess service;
    service.start("python3", {source + "/orv_tools/online/tests/service/test_service.py", "--cert", dir.filePath("service.pem"),
                              "--key", dir.filePath("service.key"), "--routes", routes.fileName(), "--log", dir.filePath("log.jsonl")});
    // The first line the service prints is its port. With ORV_SOURCE_DIR unset the script's path
    // starts at "/orv_tools", so nothing arrives and the wait fails.
    if (!service.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the test service did not start (is ORV_SOURCE_DIR set?)\n");
        return 1;
    }
    const int port = service.readLine().trimmed().toInt();
    qputenv("ORV_EXTRA_CA_CERTS", dir.filePath("service.pem").toUtf8());
    // Qt's temporary path follows TMPDIR on Unix, so temporary files placed through it from here
    // on land in the folder that is removed at the end.
    qputenv("TMPDIR", dir.path().toUtf8());

    const long rssBefore = peakRssKilobytes();
    QElapsedTimer clock;
    clock.start();
    QString saved;
    {
        AutoUpdater updater(publicKey);
        // The closing message box is answered at once.
        QTimer answer;
        // A modal box runs its own event loop inside processEvents, where the deadline below is
        // not checked. The timer still fires there and closes the box, while the download dialog
        // itself is spared.
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !qobject_cast<DownloadDialog*>(modal))
                modal->close();
        });
        answer.start(20);
        updater.startDownload(QStringLiteral("https://127.0.0.1:%1/installer.msi").arg(port), signatureText);
        // QPointer turns null when the dialog is deleted, which is what ends the wait below.
        QPointer<DownloadDialog> dialog;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<DownloadDialog*>(widget))
                dialog = found;
        if (dialog)
            QObject::connect(dialog, &DownloadDialog::downloadFinished, [&saved](const QString& path) { saved = path; });
        const QDeadlineTimer deadline(300000);
        while (dialog && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // processEvents does not deliver deferred deletes, so a dialog released with
            // deleteLater would otherwise stay alive until the deadline.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    const double downloadSeconds = clock.elapsed() / 1000.0;
    const long rssPeak = peakRssKilobytes();
    // Ends the service's standard input and allows it 3 seconds to exit; a process still running
    // is killed when the QProcess is destroyed.
    service.closeWriteChannel();
    service.waitForFinished(3000);
    if (saved.isEmpty() || QFile(saved).size() != size) {
        std::fprintf(stderr, "download failed\n");
        return 1;
    }

    QFile file(installer);
    file.open(QIODevice::ReadOnly);
    // Read only after rssPeak was taken, so this second copy of the body does not count as the
    // download's memory.
    const QByteArray body = file.readAll();
    clock.restart();
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha512);
    const double hashSeconds = clock.nsecsElapsed() / 1e9;
    clock.restart();
    const bool verified = ed25519Verify(body, publicKey, signatureText);
    const double verifySeconds = clock.nsecsElapsed() / 1e9;

    std::printf("body                      %10.1f MB\n", size / 1e6);
    std::printf("download + verify + save  %10.3f s\n", downloadSeconds);
    std::printf("peak RSS before download  %10.1f MB\n", rssBefore / 1024.0);
    // Growth is converted from kilobytes to bytes before the division: 97656 KB more than before
    // is about 100000000 bytes, printed as 1.00 x body.
    std::printf("peak RSS after download   %10.1f MB  (growth %.2f x body)\n", rssPeak / 1024.0,
                (rssPeak - rssBefore) * 1024.0 / size);
    std::printf("SHA-512 baseline          %10.3f s   (%d)\n", hashSeconds, int(digest.size()));
    std::printf("ed25519Verify             %10.3f s   %.2f x baseline, %s\n", verifySeconds, verifySeconds / hashSeconds,
                verified ? "valid" : "INVALID");
    // The figures are printed even when the signature does not verify; only the exit code and the
    // last word differ.
    return verified ? 0 : 1;
}
