#include "UpdaterDialog.h"

#include "OnlineRequests.h"
#include "ReleaseNotesBrowser.h"
#include "UpdateFeed.h"

#include <ApplicationEnvironment.h>
#include <GSettings.h>
#include <Theme.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

UpdaterDialog::UpdaterDialog(const UpdateFeed& feed, QWidget* parent)
    : QDialog(parent), m_downloadUrl(feed.downloadUrl()), m_version(feed.version()), m_signature(feed.signature())
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setupUi();
    setThemedStyleSheet(m_textBrowser, [] { return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }"); });

    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &UpdaterDialog::replyFinished);
    requestReleaseNotes(feed.releaseNotesUrl());

    m_iconLabel->setPixmap(applicationPixmap().scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QString name = QGuiApplication::applicationDisplayName();
    m_headerLabel->setText(tr("A newer version of %1 is available!").arg(name));
    m_detailLabel->setText(tr("%1 %2 is now available - you have %3. Would you like to download it now?")
                               .arg(name, m_version, QCoreApplication::applicationVersion()));

    connect(m_skipVersionButton, &QPushButton::clicked, this, &UpdaterDialog::onSkipVersionButtonClicked);
    connect(m_remindMeLaterButton, &QPushButton::clicked, this, &UpdaterDialog::onRemindMeLaterButtonClicked);
    connect(m_installUpdateButton, &QPushButton::clicked, this, &UpdaterDialog::onInstallUpdateButtonClicked);
}

UpdaterDialog::~UpdaterDialog() = default;

void UpdaterDialog::setupUi()
{
    setObjectName(QStringLiteral("UpdaterDialog"));
    resize(580, 439);
    setWindowTitle(tr("New version available"));

    auto* horizontalLayout2 = new QHBoxLayout(this);
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSizeConstraint(QLayout::SetMinimumSize);
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_iconLabel = new QLabel(QStringLiteral("TextLabel"), this);
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    verticalLayout->addWidget(m_iconLabel);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout2->addLayout(verticalLayout);

    auto* verticalLayout2 = new QVBoxLayout;
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    QFont bold = font();
    bold.setBold(true);
    m_headerLabel = new QLabel(tr("A newer version of XXX is available!"), this);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_headerLabel->setFont(bold);
    verticalLayout2->addWidget(m_headerLabel);
    m_detailLabel = new QLabel(tr("XXX 1.1.1 is now available - you have -. Would you like to download it now?"), this);
    m_detailLabel->setObjectName(QStringLiteral("detailLabel"));
    m_detailLabel->setMargin(0);
    // Names the version the update feed gave: outside text, never read as markup.
    m_detailLabel->setTextFormat(Qt::PlainText);
    verticalLayout2->addWidget(m_detailLabel);
    auto* label = new QLabel(tr("Release Notes:"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(bold);
    verticalLayout2->addWidget(label);
    m_textBrowser = new ReleaseNotesBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setMinimumSize(0, 300);
    verticalLayout2->addWidget(m_textBrowser);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_skipVersionButton = new QPushButton(tr("Skip This Version"), this);
    m_skipVersionButton->setObjectName(QStringLiteral("skipVersionButton"));
    horizontalLayout->addWidget(m_skipVersionButton);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_remindMeLaterButton = new QPushButton(tr("Remind Me Later"), this);
    m_remindMeLaterButton->setObjectName(QStringLiteral("remindMeLaterButton"));
    horizontalLayout->addWidget(m_remindMeLaterButton);
    m_installUpdateButton = new QPushButton(tr("Install Update"), this);
    m_installUpdateButton->setObjectName(QStringLiteral("installUpdateButton"));
    horizontalLayout->addWidget(m_installUpdateButton);
    verticalLayout2->addLayout(horizontalLayout);
    horizontalLayout2->addLayout(verticalLayout2);

    setTabOrder(m_installUpdateButton, m_remindMeLaterButton);
    setTabOrder(m_remindMeLaterButton, m_skipVersionButton);
}

void UpdaterDialog::requestReleaseNotes(const QString& address)
{
    // The address comes from the feed; the request rules take https addresses only.
    if (address.isEmpty())
        return;
    std::optional<QNetworkRequest> request = OnlineRequests::create(QUrl(address, QUrl::StrictMode));
    if (!request)
        return;
    request->setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    OnlineRequests::send(*m_network, *request, "POST");
}

void UpdaterDialog::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    m_textBrowser->setText(QString::fromUtf8(reply->readAll()));
}

void UpdaterDialog::onSkipVersionButtonClicked()
{
    GSettings().addSkippedVersion(m_version);
    done(QDialog::Rejected);
}

void UpdaterDialog::onRemindMeLaterButtonClicked()
{
    done(QDialog::Rejected);
}

void UpdaterDialog::onInstallUpdateButtonClicked()
{
    emit installUpdateClicked(m_downloadUrl, m_signature);
    done(QDialog::Accepted);
}
