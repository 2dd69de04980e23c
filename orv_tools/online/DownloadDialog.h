#pragma once

#include <QDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QUrl>

class QLabel;
class QProgressBar;
class QPushButton;

// Downloads an installer with a progress bar and keeps it only when its Ed25519 signature
// holds under the update public key; then emits downloadFinished with the saved file. The
// whole body stays in memory until it is verified, so only verified bytes reach the disk.
// Redirects are followed by requesting the target anew, https targets only and at most five
// in a row; bodies above 1 GiB are refused. Every failure shows its message and closes the
// dialog with Rejected. Modal from construction on.
class DownloadDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int maximumRedirects = 5;
    static constexpr qint64 maximumBodySize = qint64(1) << 30;

    DownloadDialog(const QString& url, const QString& publicKey, const QString& signature, QWidget* parent = nullptr);
    ~DownloadDialog() override;

signals:
    void downloadFinished(const QString& installerFile);

private slots:
    void replyFinished(QNetworkReply* reply);
    void error(QNetworkReply::NetworkError code);
    void downloadProgress(qint64 received, qint64 total);
    void download(const QUrl& fileToLoad);
    void abortClicked();

private:
    void setupUi();
    // Stops the current download with the reason that the "Download failed" box shows.
    void fail(const QString& reason);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QString m_url;
    QString m_publicKey;
    QString m_signature;
    int m_redirects = 0;
    QString m_failure;
    bool m_reported = false;

    QLabel* m_iconLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressLabel = nullptr;
    QPushButton* m_abortButton = nullptr;
};
