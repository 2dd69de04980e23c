#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTextBrowser;
class UpdateFeed;

// Offers the version an update check found, with its release notes from the update service:
// skip this version for good, be reminded at the next check, or download it. Not modal; every
// button closes it, and so does the window's close button, which acts as "Remind Me Later".
class UpdaterDialog : public QDialog
{
    Q_OBJECT
public:
    UpdaterDialog(const UpdateFeed& feed, QWidget* parent);
    ~UpdaterDialog() override;

signals:
    void installUpdateClicked(const QString& downloadUrl, const QString& downloadSignature);

private slots:
    void replyFinished(QNetworkReply* reply);
    void onSkipVersionButtonClicked();
    void onRemindMeLaterButtonClicked();
    void onInstallUpdateButtonClicked();

private:
    void setupUi();
    void requestReleaseNotes(const QString& address);

    QNetworkAccessManager* m_network = nullptr;
    QString m_downloadUrl;
    QString m_version;
    QString m_signature;

    QLabel* m_iconLabel = nullptr;
    QLabel* m_headerLabel = nullptr;
    QLabel* m_detailLabel = nullptr;
    QTextBrowser* m_textBrowser = nullptr;
    QPushButton* m_skipVersionButton = nullptr;
    QPushButton* m_remindMeLaterButton = nullptr;
    QPushButton* m_installUpdateButton = nullptr;
};
