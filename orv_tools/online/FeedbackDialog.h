#pragma once

#include <QDialog>
#include <QList>
#include <QSslError>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class QBoxLayout;
class GLinkDispatcher;
class SimpleXmlWriter;

// The form through which the user writes to the maker: quick feedback, a support question, a
// feature request or a bug report, one tab each; or, given a crash dump, the crash report with
// an optional description. Send posts one XML document to the feedback endpoint; the form
// closes only when the service answers "OK" (or nothing), and keeps everything typed otherwise.
class FeedbackDialog : public QDialog
{
    Q_OBJECT
public:
    enum Tab { QuickFeedback, SupportQuestion, FeatureRequest, BugReport };

    // A null crash dump gives the feedback form, any other (even an empty one) the crash report.
    // The dump is the collector's encoded text and goes out unchanged.
    FeedbackDialog(QWidget* parent, const QVariantMap& additionalItems, const QStringList& consentNames,
                   const QString& crashDump);
    FeedbackDialog(QWidget* parent, const QVariantMap& additionalItems, const QStringList& consentNames);
    explicit FeedbackDialog(QWidget* parent);
    ~FeedbackDialog() override;

    bool isCrashReport() const { return !m_tabWidget; }
    // The document the next send posts, from the form as it stands.
    QByteArray uploadDocument() const;

public slots:
    // Sends; the form stays open until the answer is judged.
    void accept() override;

private slots:
    void replyFinished(QNetworkReply* reply);
    void sendFeedback(const QUrl& url);
    void updateSendButton();
    void currentTabChanged(int current);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    void buildFeedbackPages(QBoxLayout* mainLayout);
    // Returns the page's content layout, where the e-mail row goes.
    QBoxLayout* buildCrashPage(QBoxLayout* mainLayout);
    void addConsentNotice(QBoxLayout* mainLayout);
    void updateMailHints();
    void addMailWidgets(QBoxLayout* layout);
    void showSendingDialog();
    bool sendingBlockedByContent() const;
    bool isSameOrigin(const QUrl& url) const;
    // The answer is judged: the sending window goes and Send is evaluated again.
    void endSending();
    // Ends the send with the failure box, which has no parent window: it names what failed
    // (the reason, a clause in lower case), says that the text stays while the form is open
    // and, for a crash report, where the crash record stays.
    void sendingFailed(const QString& reason);
    void writeMessage(SimpleXmlWriter& writer) const;

    QNetworkAccessManager* m_networkAccessManager = nullptr;
    // The links of the knowledge base and the privacy policy.
    GLinkDispatcher* m_links = nullptr;
    QVariantMap m_additionalItems;
    QStringList m_consentNames;
    QString m_crashDump;
    QTabWidget* m_tabWidget = nullptr;
    QLineEdit* m_mailEdit = nullptr;
    QLabel* m_mailErrorLabel = nullptr;
    QTimer* m_mailErrorTimer = nullptr;
    QTextEdit* m_quickText = nullptr;
    QLineEdit* m_supportTopic = nullptr;
    QTextEdit* m_supportQuestion = nullptr;
    QComboBox* m_importance = nullptr;
    QTextEdit* m_featureText = nullptr;
    QLineEdit* m_featureTopic = nullptr;
    QLineEdit* m_bugTopic = nullptr;
    QTextEdit* m_expectedText = nullptr;
    QTextEdit* m_stepsText = nullptr;
    QCheckBox* m_criticalBox = nullptr;
    QTextEdit* m_crashDescription = nullptr;
    QTextEdit* m_crashInformation = nullptr;
    QPushButton* m_sendButton = nullptr;
    QString m_replyAddress;
    QDialog* m_sendingWindow = nullptr;
    // Set from the first post until its answer is judged; a second click must not post again.
    bool m_sending = false;
    // Redirects are followed only within the origin of the first post, and only a few in a row.
    QUrl m_origin;
    int m_redirects = 0;
};
