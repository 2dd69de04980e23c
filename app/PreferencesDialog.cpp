#include "PreferencesDialog.h"

#include <DesktopInteraction.h>
#include <Error.h>
#include <GLinkDispatcher.h>
#include <GLogStream.h>
#include <GSettings.h>
#include <MetricsSender.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

PreferencesDialog::PreferencesDialog(QWidget* parent) : QDialog(parent, Qt::Sheet)
{
    setUpForm();
    loadSettings();
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::setUpForm()
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowModality(Qt::ApplicationModal);
    resize(573, 568);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_updatesAndPrivacyTab = new QWidget();
    m_updatesAndPrivacyTab->setObjectName(QStringLiteral("updatesAndPrivacyTab"));
    auto* verticalLayout8 = new QVBoxLayout(m_updatesAndPrivacyTab);
    verticalLayout8->setObjectName(QStringLiteral("verticalLayout_8"));
    verticalLayout8->setSpacing(30);

    auto* verticalLayout6 = new QVBoxLayout();
    verticalLayout6->setObjectName(QStringLiteral("verticalLayout_6"));
    verticalLayout6->setSpacing(10);
    m_updatesTitle = new QLabel(m_updatesAndPrivacyTab);
    m_updatesTitle->setObjectName(QStringLiteral("label_17"));
    verticalLayout6->addWidget(m_updatesTitle);
    auto* verticalLayout9 = new QVBoxLayout();
    verticalLayout9->setObjectName(QStringLiteral("verticalLayout_9"));
    m_autoUpdatesCheckBox = new QCheckBox(m_updatesAndPrivacyTab);
    m_autoUpdatesCheckBox->setObjectName(QStringLiteral("autoUpdatesCheckBox"));
    m_autoUpdatesCheckBox->setFocusPolicy(Qt::StrongFocus);
    verticalLayout9->addWidget(m_autoUpdatesCheckBox);
    m_includeBetaUpdatesCheckBox = new QCheckBox(m_updatesAndPrivacyTab);
    m_includeBetaUpdatesCheckBox->setObjectName(QStringLiteral("includeBetaUpdatesCheckBox"));
    m_includeBetaUpdatesCheckBox->setFocusPolicy(Qt::StrongFocus);
    verticalLayout9->addWidget(m_includeBetaUpdatesCheckBox);
    verticalLayout6->addLayout(verticalLayout9);
    verticalLayout8->addLayout(verticalLayout6);

    auto* verticalLayout5 = new QVBoxLayout();
    verticalLayout5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout5->setSpacing(15);
    m_trackingDescriptionLabel = new QLabel(m_updatesAndPrivacyTab);
    m_trackingDescriptionLabel->setObjectName(QStringLiteral("trackingDescriptionLabel"));
    m_trackingDescriptionLabel->setWordWrap(true);
    m_trackingDescriptionLabel->setTextFormat(Qt::RichText);
    // Links go to the browser through the dispatcher, which refuses anything but web and mail
    // addresses.
    auto* links = new GLinkDispatcher(&DesktopInteraction::openUrl, this);
    connect(m_trackingDescriptionLabel, &QLabel::linkActivated, links, &GLinkDispatcher::linkActivated);
    verticalLayout5->addWidget(m_trackingDescriptionLabel);
    m_sendStatisticsCheckBox = new QCheckBox(m_updatesAndPrivacyTab);
    m_sendStatisticsCheckBox->setObjectName(QStringLiteral("sendStatisticsCheckBox"));
    m_sendStatisticsCheckBox->setFocusPolicy(Qt::StrongFocus);
    verticalLayout5->addWidget(m_sendStatisticsCheckBox);
    verticalLayout5->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout8->addLayout(verticalLayout5);
    m_tabWidget->addTab(m_updatesAndPrivacyTab, QString());
    verticalLayout->addWidget(m_tabWidget);

    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setMinimumSize(100, 0);
    horizontalLayout->addWidget(m_okButton, 0, Qt::AlignBottom);
    verticalLayout->addLayout(horizontalLayout);

    retranslateForm();
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    m_tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(this);
}

void PreferencesDialog::retranslateForm()
{
    setWindowTitle(tr("Preferences"));
    m_updatesTitle->setText(tr("<b>Orvanta updates</b>"));
    m_autoUpdatesCheckBox->setText(tr("Automatically check for updates"));
    m_includeBetaUpdatesCheckBox->setText(tr("Include beta updates (always enabled for beta versions)"));
    m_sendStatisticsCheckBox->setText(tr("Enable data collection"));
    m_tabWidget->setTabText(m_tabWidget->indexOf(m_updatesAndPrivacyTab), tr("Updates && Privacy"));
    m_okButton->setText(tr("Ok"));
}

QString PreferencesDialog::consentDocument()
{
    const MetricsSender* sender = MetricsSender::instance();
    if (!sender)
        return QString();
    try {
        return sender->consentDocument(false);
    } catch (const Error& error) {
        gWarning() << "no consent text:" << error.toString();
        return QString();
    }
}

void PreferencesDialog::loadSettings()
{
    GSettings settings;
    const QString userId = settings.statisticsUUID();
    QString text = consentDocument();
    text.replace(QStringLiteral("h3>"), QStringLiteral("b>"));
    text.replace(QStringLiteral("user identifier"), QStringLiteral("user identifier (%1)").arg(userId.toHtmlEscaped()));
    m_trackingDescriptionLabel->setText(text);
    m_autoUpdatesCheckBox->setChecked(settings.autoUpdatesEnabled());
    m_includeBetaUpdatesCheckBox->setChecked(settings.enableBetaUpdates());
    const MetricsSender* sender = MetricsSender::instance();
    m_sendStatisticsCheckBox->setChecked(sender && sender->isTrackingEnabled());
}

void PreferencesDialog::on_autoUpdatesCheckBox_clicked(bool checked)
{
    GSettings().setAutoUpdatesEnabled(checked);
}

void PreferencesDialog::on_includeBetaUpdatesCheckBox_clicked(bool checked)
{
    GSettings().setEnableBetaUpdates(checked);
}

void PreferencesDialog::on_sendStatisticsCheckBox_clicked(bool checked)
{
    if (MetricsSender* sender = MetricsSender::instance())
        sender->setTrackingEnabled(checked);
}
