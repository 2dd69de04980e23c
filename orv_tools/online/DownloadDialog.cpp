/*
 * Runs one download from the constructor to a saved installer, driven by network signals.
 * download() starts a request, and replyFinished() either sends a redirect target back through
 * download() or verifies and saves the body. Failures found here go through fail(), which records
 * the reason, and network errors arrive at error() directly; error() shows the message and closes
 * the dialog. m_reply is the request in progress and is null between requests, which decides the
 * path fail() takes.
 */
#include "DownloadDialog.h"

#include "OnlineRequests.h"
#include "UpdateInstallerFile.h"

#include <ApplicationEnvironment.h>
#include <Ed25519.h>
#include <Error.h>
#include <MessageBoxes.h>
#include <SupportContact.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

DownloadDialog::DownloadDialog(const QString& url, const QString& publicKey, const QString& signature, QWidget* parent)
    : QDialog(parent), m_url(url), m_publicKey(publicKey), m_signature(signature)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setupUi();
    m_iconLabel->setPixmap(applicationPixmap().scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_progressLabel->clear();
    connect(m_abortButton, &QPushButton::clicked, this, &DownloadDialog::abortClicked);
    // Connected once on the manager, this covers the reply of every redirect step as well; the
    // other reply signals are connected anew in download().
    connect(&m_network, &QNetworkAccessManager::finished, this, &DownloadDialog::replyFinished);
    setWindowTitle(tr("Downloading %1").arg(QGuiApplication::applicationDisplayName()));
    download(QUrl(url));
}

DownloadDialog::~DownloadDialog()
{
    // A download cut short by closing reports nothing more.
    m_network.disconnect(this);
    // abort() emits its signals at once, so both disconnects have to come first; otherwise error()
    // would open a message box from a dialog that is being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void DownloadDialog::setupUi()
{
    setObjectName(QStringLiteral("DownloadDialog"));
    resize(511, 112);
    setWindowTitle(tr("Downloading update"));
    auto* verticalLayout2 = new QVBoxLayout(this);
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_iconLabel = new QLabel(tr("ICON"), this);
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    m_iconLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    horizontalLayout->addWidget(m_iconLabel);
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto* label = new QLabel(tr("Downloading"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    verticalLayout->addWidget(label);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // Shown until the first progress report replaces it.
    m_progressBar->setValue(24);
    verticalLayout->addWidget(m_progressBar);
    auto* horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->addItem(new QSpacerItem(293, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_progressLabel = new QLabel(tr("ProgressLabel"), this);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout2->addWidget(m_progressLabel);
    m_abortButton = new QPushButton(tr("Abort"), this);
    m_abortButton->setObjectName(QStringLiteral("abortButton"));
    horizontalLayout2->addWidget(m_abortButton);
    verticalLayout->addLayout(horizontalLayout2);
    horizontalLayout->addLayout(verticalLayout);
    verticalLayout2->addLayout(horizontalLayout);
}

// Called by the constructor for the first address and by replyFinished() for each redirect target.
// In both cases m_reply is null, so a refused address reaches error() directly through fail().
void DownloadDialog::download(const QUrl& fileToLoad)
{
    std::optional<QNetworkRequest> request = OnlineRequests::create(fileToLoad);
    if (!request) {
        fail(tr("The download address %1 is not a secure (https) address.").arg(fileToLoad.toDisplayString()));
        return;
    }
    // Redirects are followed here, each target requested anew through the same checks.
    request->setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = OnlineRequests::send(m_network, *request, "GET");
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadDialog::downloadProgress);
    // A declared size above the limit is refused before any of the body is read.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // A missing length header converts to 0 and passes; downloadProgress() then enforces the
        // limit on the bytes received.
        if (m_reply && m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maximumBodySize)
            fail(tr("The download is larger than 1 GiB."));
    });
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownloadDialog::error);
}

void DownloadDialog::downloadProgress(qint64 received, qint64 total)
{
    // The received count catches a server that declares no size. Exactly 1 GiB is still accepted.
    if (received > maximumBodySize || total > maximumBodySize) {
        fail(tr("The download is larger than 1 GiB."));
        return;
    }
    const auto size = [this](qint64 bytes) { return locale().formattedDataSize(bytes, 2, QLocale::DataSizeIecFormat); };
    // A negative total means the size is unknown; the range 0 to 0 turns the bar into a busy
    // indicator.
    if (total < 0) {
        m_progressBar->setRange(0, 0);
        m_progressLabel->setText(size(received));
        return;
    }
    // The bar counts in KiB so that sizes beyond the int range still fit.
    m_progressBar->setRange(0, int(total / 1024));
    // With 2.5 MiB of 10 MiB received, the value is 2560 in a range of 10240, a quarter of the
    // bar.
    m_progressBar->setValue(int(received / 1024));
    m_progressLabel->setText(QStringLiteral("%1 / %2").arg(size(received), size(total)));
}

void DownloadDialog::fail(const QString& reason)
{
    // The first reason wins; later calls, such as further progress reports, change nothing.
    if (!m_failure.isEmpty())
        return;
    m_failure = reason;
    // Aborting a running reply makes it emit errorOccurred, which brings control to error() with
    // m_failure already set. Without a running reply no such signal would come, so error() is
    // called below; its code argument is ignored.
    if (m_reply && m_reply->isRunning()) {
        m_reply->abort();
        return;
    }
    error(QNetworkReply::UnknownNetworkError);
}

void DownloadDialog::error(QNetworkReply::NetworkError)
{
    // Aborting reports the cancellation too; one failure gets one message.
    if (m_reported)
        return;
    // Set before the message box opens, because signals can still arrive while the box is showing.
    m_reported = true;
    const QString text =
        !m_failure.isEmpty() ? m_failure : m_reply ? OnlineRequests::failureReason(*m_reply) : QString();
    // The error text quotes the address and the server's reason: outside text.
    showCriticalMessage(tr("Download failed"), text);
    done(QDialog::Rejected);
}

void DownloadDialog::abortClicked()
{
    if (m_reply)
        m_reply->abort();
    done(QDialog::Rejected);
}

void DownloadDialog::replyFinished(QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply != m_reply)
        return;
    // Cleared before anything below can fail, so that fail() reports directly and download() can
    // store the next reply.
    m_reply = nullptr;
    // The manager also signals finished for failed replies; error() has dealt with those.
    if (reply->error() != QNetworkReply::NoError || !m_failure.isEmpty())
        return;
    // Under the manual policy a redirect finishes without an error, so without this check its body
    // would be taken for the installer.
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isEmpty()) {
        // The counter runs for the life of the dialog: the fifth redirect makes it 5 and is
        // followed, the sixth makes it 6 and fails. A relative target is completed from the
        // address just requested.
        if (++m_redirects > maximumRedirects)
            fail(tr("The download was redirected more than %1 times.").arg(maximumRedirects));
        else
            download(reply->url().resolved(target));
        return;
    }

    // The same byte array is verified and then saved, so the signature covers exactly what is
    // written.
    const QByteArray body = reply->readAll();
    // Without a key nothing can be verified; trying again would not help, so the box says so.
    if (m_publicKey.trimmed().isEmpty()) {
        showCriticalMessage(tr("Failed to verify download"),
                            tr("This build has no update key, so downloaded installers cannot be verified."));
        done(QDialog::Rejected);
        return;
    }
    bool verified = false;
    try {
        verified = ed25519Verify(body, m_publicKey, m_signature);
    } catch (const Error&) {
        // A key or signature of the wrong size verifies nothing.
    }
    if (!verified) {
        showCriticalMessage(tr("Failed to verify download"),
                            tr("Please try again later. If it continues to fail please contact %1.")
                                .arg(QString::fromLatin1(supportEmailAddress)));
        done(QDialog::Rejected);
        return;
    }
    QString path;
    // Passes the address first given, not the last redirect target. The path is filled in by
    // save() and also appears in the failure message.
    if (!UpdateInstallerFile::save(QUrl(m_url), body, path)) {
        showCriticalMessage(tr("Failed to save update"), tr("Failed to write update to %1").arg(path));
        done(QDialog::Rejected);
        return;
    }
    // Receivers in this thread run during the emit, before the dialog closes.
    emit downloadFinished(path);
    done(QDialog::Accepted);
}
