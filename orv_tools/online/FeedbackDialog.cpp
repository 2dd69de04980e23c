/*
 * Builds either the tabbed feedback form or the crash page, then runs one asynchronous send at a
 * time. Edits and tab changes lead to updateSendButton(), which alone enables Send, from the typed
 * content, the address and m_sending. accept() notes the origin and hands over to sendFeedback(),
 * which posts the XML; the result arrives in replyFinished(), which posts again after a permitted
 * redirect, reports a failure through sendingFailed() or closes the dialog after a good answer. A
 * null m_tabWidget marks the crash report, so code that touches the tabs or their inputs must test
 * isCrashReport() first.
 */
#include "FeedbackDialog.h"

#include "EmailAddress.h"
#include "FeedbackPage.h"
#include "OnlineRequests.h"

#include <CrashHandler.h>
#include <DesktopInteraction.h>
#include <GApplication.h>
#include <GFileDialog.h>
#include <GLanguageManager.h>
#include <GLinkDispatcher.h>
#include <GLogStream.h>
#include <GSettings.h>
#include <GSpinner.h>
#include <MessageBoxes.h>
#include <SimpleXmlWriter.h>
#include <SystemInquiry.h>
#include <WidgetHelpers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

// A template in which addConsentNotice() fills %1 with the additional names and %2 with the
// privacy policy address.
const QString consentNoticeFile = QStringLiteral(":/orv_tools/feedback/consent.html");

// The expanding height lets the text field, rather than the labels around it, take the space
// gained when the dialog grows.
QTextEdit* newTextEdit(QWidget* parent, const QString& objectName = QString())
{
    auto* edit = new QTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return edit;
}

// Spaces and line breaks alone count as blank, so they do not enable Send.
bool isBlank(const QTextEdit* edit)
{
    return edit->toPlainText().trimmed().isEmpty();
}

bool isBlank(const QLineEdit* edit)
{
    return edit->text().trimmed().isEmpty();
}

} // namespace

// The order matters: updateMailHints() needs the mail widgets and, in the feedback form, the tabs,
// and updateSendButton() needs the button as well, so it runs last.
FeedbackDialog::FeedbackDialog(QWidget* parent, const QVariantMap& additionalItems, const QStringList& consentNames,
                               const QString& crashDump)
    : QDialog(parent), m_additionalItems(additionalItems), m_consentNames(consentNames), m_crashDump(crashDump)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* mainLayout = new QVBoxLayout(this);
    setModal(true);
    setWindowModality(Qt::WindowModal);
    m_links = new GLinkDispatcher(&DesktopInteraction::openUrl, this);

    if (m_crashDump.isNull()) {
        buildFeedbackPages(mainLayout);
        addMailWidgets(mainLayout);
    } else {
        // In the crash report the address row sits inside the page's own column; in the feedback
        // form it lies below the tabs and is shared by all four.
        addMailWidgets(buildCrashPage(mainLayout));
    }
    updateMailHints();
    addConsentNotice(mainLayout);

    auto* buttons = new QDialogButtonBox(this);
    m_sendButton = buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &FeedbackDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mainLayout->addWidget(buttons);

    // Created without a parent because the destructor deletes it explicitly, while the members
    // used by the reply slots still exist.
    m_networkAccessManager = new QNetworkAccessManager;
    connect(m_networkAccessManager, &QNetworkAccessManager::finished, this, &FeedbackDialog::replyFinished);
    connect(m_networkAccessManager, &QNetworkAccessManager::sslErrors, this, &FeedbackDialog::sslErrors);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    // Measured after all widgets are in the layout, since the hint depends on them; the extra 100
    // pixels of height go to the expanding text fields.
    const QSize minimum = minimumSizeHint();
    resize(minimum.width(), minimum.height() + 100);
    updateSendButton();
}

// The null QString passed on here selects the feedback form.
FeedbackDialog::FeedbackDialog(QWidget* parent, const QVariantMap& additionalItems, const QStringList& consentNames)
    : FeedbackDialog(parent, additionalItems, consentNames, QString())
{
}

FeedbackDialog::FeedbackDialog(QWidget* parent) : FeedbackDialog(parent, QVariantMap(), QStringList(), QString())
{
}

FeedbackDialog::~FeedbackDialog()
{
    // Replies still under way go with their manager, so a late answer reaches no dead form.
    delete m_networkAccessManager;
}

// The tabs must be added in the order of the Tab enum, because the switches elsewhere compare
// currentIndex() with its values. A new page needs an enum value at the same position and a case
// in sendingBlockedByContent(), updateMailHints() and writeMessage(), whose default branches would
// otherwise take it for something else.
void FeedbackDialog::buildFeedbackPages(QBoxLayout* mainLayout)
{
    m_tabWidget = new QTabWidget(this);
    mainLayout->addWidget(m_tabWidget);
    installWheelEater(m_tabWidget->tabBar());

    auto* quick = new FeedbackPage(m_tabWidget, QStringLiteral("feedback.svg"));
    quick->contentLayout()->addWidget(new QLabel(tr("What do you like, what can we do better?"), quick));
    m_quickText = newTextEdit(quick, QStringLiteral("feedbackMessage"));
    quick->contentLayout()->addWidget(m_quickText);
    m_tabWidget->addTab(quick, tr("Quick Feedback"));

    auto* support = new FeedbackPage(m_tabWidget, QStringLiteral("question.svg"));
    support->contentLayout()->addWidget(new QLabel(tr("Topic:"), support));
    m_supportTopic = new QLineEdit(support);
    support->contentLayout()->addWidget(m_supportTopic);
    support->contentLayout()->addWidget(new QLabel(tr("Your question:"), support));
    m_supportQuestion = newTextEdit(support, QStringLiteral("supportQuestion"));
    support->contentLayout()->addWidget(m_supportQuestion);
    // Stays empty without an application object; the label is then still shown, with an empty link
    // target.
    QString supportUrl;
    if (GApplication* application = GApplication::instance())
        supportUrl = application->urlProvider()->supportUrl().toString();
    auto* knowledgeBase = new QLabel(
        tr("Have you checked our <a href='%1'>knowledge base</a>?").arg(supportUrl.toHtmlEscaped()), support);
    // QLabel emits linkActivated because it is not set to open external links itself.
    connect(knowledgeBase, &QLabel::linkActivated, m_links, &GLinkDispatcher::linkActivated);
    support->contentLayout()->addWidget(knowledgeBase);
    m_tabWidget->addTab(support, tr("Support Question"));

    auto* feature = new FeedbackPage(m_tabWidget, QStringLiteral("idea.svg"));
    feature->contentLayout()->addWidget(new QLabel(tr("Topic:"), feature));
    m_featureTopic = new QLineEdit(feature);
    feature->contentLayout()->addWidget(m_featureTopic);
    feature->contentLayout()->addWidget(
        new QLabel(tr("What feature would you like to see added or improved?"), feature));
    m_featureText = newTextEdit(feature, QStringLiteral("featureRequest"));
    feature->contentLayout()->addWidget(m_featureText);
    auto* importanceRow = new QHBoxLayout;
    importanceRow->addWidget(new QLabel(tr("How important is this to you?"), feature));
    m_importance = new QComboBox(feature);
    // The entry's text, not its index, goes out as the urgency, so rewording an entry changes what
    // is posted.
    m_importance->addItems({tr("Nice to have"), tr("Very important"), tr("Deal breaker")});
    importanceRow->addWidget(m_importance);
    feature->contentLayout()->addLayout(importanceRow);
    m_tabWidget->addTab(feature, tr("Feature Request"));

    auto* bug = new FeedbackPage(m_tabWidget, QStringLiteral("bug.svg"));
    bug->contentLayout()->addWidget(new QLabel(tr("Topic:"), bug));
    m_bugTopic = new QLineEdit(bug);
    bug->contentLayout()->addWidget(m_bugTopic);
    bug->contentLayout()->addWidget(new QLabel(tr("What did you expect to happen? What happened instead?"), bug));
    m_expectedText = newTextEdit(bug, QStringLiteral("bugExpected"));
    bug->contentLayout()->addWidget(m_expectedText);
    bug->contentLayout()->addWidget(new QLabel(tr("What steps will reproduce this problem?"), bug));
    m_stepsText = newTextEdit(bug);
    bug->contentLayout()->addWidget(m_stepsText);
    m_criticalBox = new QCheckBox(tr("This is a critical bug"), bug);
    bug->contentLayout()->addWidget(m_criticalBox);
    m_tabWidget->addTab(bug, tr("Bug Report"));

    // The inputs that decide whether a page is blank are all connected; the importance and the
    // critical box are left out because they do not affect Send.
    for (QTextEdit* edit : {m_quickText, m_supportQuestion, m_featureText, m_expectedText, m_stepsText})
        connect(edit, &QTextEdit::textChanged, this, &FeedbackDialog::updateSendButton);
    // textEdited reports typing but not setText(), so code that fills in a topic has to call
    // updateSendButton() itself.
    for (QLineEdit* edit : {m_supportTopic, m_featureTopic, m_bugTopic})
        connect(edit, &QLineEdit::textEdited, this, &FeedbackDialog::updateSendButton);
    // Connected last: adding the first tab already changes the current index, and the slot would
    // then use the mail field and the Send button before they exist.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &FeedbackDialog::currentTabChanged);
}

// Leaves m_tabWidget null, which is what makes isCrashReport() true from here on.
QBoxLayout* FeedbackDialog::buildCrashPage(QBoxLayout* mainLayout)
{
    const QString name = QGuiApplication::applicationDisplayName();
    setWindowTitle(tr("%1 crash reporter").arg(name));
    auto* page = new FeedbackPage(this, QStringLiteral("bug.svg"));
    mainLayout->addWidget(page);
    // The label is rich text, so the name is escaped here, while the window title above takes it
    // as it is.
    page->contentLayout()->addWidget(new QLabel(
        tr("<b>Sorry, %1 crashed!</b><br><br>Please describe what you did just before the crash. (optional)")
            .arg(name.toHtmlEscaped()),
        page));
    m_crashDescription = new QTextEdit(page);
    m_crashDescription->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    page->contentLayout()->addWidget(m_crashDescription);
    page->contentLayout()->addWidget(new QLabel(tr("You are sending the following information:"), page));
    m_crashInformation = new QTextEdit(page);
    // Of the two text fields this one expands, so additional height goes to the record's summary
    // rather than to the description.
    m_crashInformation->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_crashInformation->setReadOnly(true);
    m_crashInformation->setLineWrapMode(QTextEdit::NoWrap);
    // The list is fixed text and is not read from the dump. The size counts the characters of the
    // encoded dump and is rounded down: 5000 characters show as 4 kB, fewer than 1024 as 0 kB.
    m_crashInformation->setPlainText(tr("Compressed crash record (size %1 kB)\n\n"
                                        "Containing:\n"
                                        "  - signal and fault address\n"
                                        "  - processor registers\n"
                                        "  - call stack of the crashed thread\n"
                                        "  - mapped files and libraries\n")
                                         .arg(m_crashDump.size() / 1024));
    page->contentLayout()->addWidget(m_crashInformation);
    return page->contentLayout();
}

// If the notice cannot be opened, the template is empty and so is the label, but the form can
// still be used.
void FeedbackDialog::addConsentNotice(QBoxLayout* mainLayout)
{
    QString notice;
    QFile file(GLanguageManager::instance().localizedFileName(consentNoticeFile));
    if (file.open(QIODevice::ReadOnly))
        notice = QString::fromUtf8(file.readAll()).trimmed();
    QString names;
    // The leading comma continues the template's sentence: the names A and B become ", A, B", and
    // without names nothing is inserted.
    if (!m_consentNames.isEmpty())
        names = QStringLiteral(", ") + m_consentNames.join(QStringLiteral(", ")).toHtmlEscaped();
    QString privacyPolicy;
    if (GApplication* application = GApplication::instance())
        privacyPolicy = application->urlProvider()->privacyPolicyUrl().toString();
    // Both values go into one arg() call, which replaces the markers in a single pass; with
    // chained calls a name containing %2 would itself be filled with the address.
    auto* label = new QLabel(notice.arg(names, privacyPolicy.toHtmlEscaped()), this);
    label->setObjectName(QStringLiteral("feedbackConsent"));
    label->setWordWrap(true);
    connect(label, &QLabel::linkActivated, m_links, &GLinkDispatcher::linkActivated);
    mainLayout->addWidget(label);
}

// Both kinds of form call this before updateMailHints(), which sets the texts left open here, the
// placeholder and the warning.
void FeedbackDialog::addMailWidgets(QBoxLayout* layout)
{
    m_mailErrorLabel = new QLabel(this);
    m_mailErrorLabel->setObjectName(QStringLiteral("feedbackMailError"));
    m_mailErrorLabel->setStyleSheet(QStringLiteral("color:red"));
    m_mailErrorLabel->setWordWrap(true);
    // updateSendButton() reads this explicit hidden state to decide whether the warning is still
    // to come.
    m_mailErrorLabel->hide();
    layout->addWidget(m_mailErrorLabel);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("Your &email:"), this);
    // Starts with the address stored by an earlier send. It is passed to the constructor, before
    // textChanged is connected, so updateSendButton() does not run while m_sendButton is still
    // null.
    m_mailEdit = new QLineEdit(GSettings().feedbackMail(), this);
    m_mailEdit->setObjectName(QStringLiteral("feedbackMail"));
    label->setBuddy(m_mailEdit);
    row->addWidget(label);
    row->addWidget(m_mailEdit);
    layout->addItem(row);

    m_mailErrorTimer = new QTimer(this);
    m_mailErrorTimer->setObjectName(QStringLiteral("feedbackMailErrorTimer"));
    m_mailErrorTimer->setSingleShot(true);
    m_mailErrorTimer->setInterval(1500);
    // A coarse timer may fire 75 ms early; the warning promises a full pause.
    m_mailErrorTimer->setTimerType(Qt::PreciseTimer);
    // Judges the text as it stands at the timeout, so an address emptied or completed in the
    // meantime brings up no warning.
    connect(m_mailErrorTimer, &QTimer::timeout, this, [this] {
        const QString mail = m_mailEdit->text().trimmed();
        m_mailErrorLabel->setVisible(!mail.isEmpty() && !isValidEmailAddress(mail));
    });
    connect(m_mailEdit, &QLineEdit::textChanged, this, &FeedbackDialog::updateSendButton);
}

// Sets texts only; whether the warning is visible is left to updateSendButton() and the timer.
void FeedbackDialog::updateMailHints()
{
    // -1 matches no tab, so the crash report takes the default branch and its promise to tell the
    // user about a fix.
    const int tab = isCrashReport() ? -1 : m_tabWidget->currentIndex();
    QString placeholder;
    switch (tab) {
    case QuickFeedback:
        placeholder = tr("Optional");
        break;
    case SupportQuestion:
        placeholder = tr("Required: we answer by email");
        break;
    case FeatureRequest:
    case BugReport:
        placeholder = tr("Optional: so we can ask follow-up questions");
        break;
    default:
        placeholder = tr("Optional: so we can tell you when it's fixed");
        break;
    }
    m_mailEdit->setPlaceholderText(placeholder);
    // Only a support question cannot do without an address, so only there does the warning not
    // offer to leave the field empty.
    m_mailErrorLabel->setText(tab == SupportQuestion
                                  ? tr("Please enter a valid email address:")
                                  : tr("Please enter a valid email address or leave the field empty:"));
}

// One filled field is enough: a support question with a topic but no question text may be sent.
// The address is not looked at here.
bool FeedbackDialog::sendingBlockedByContent() const
{
    // The description is optional and the dump is sent in any case, so a crash report is never
    // held back for its content.
    if (isCrashReport())
        return false;
    switch (m_tabWidget->currentIndex()) {
    case QuickFeedback:
        return isBlank(m_quickText);
    case SupportQuestion:
        return isBlank(m_supportQuestion) && isBlank(m_supportTopic);
    case FeatureRequest:
        return isBlank(m_featureText) && isBlank(m_featureTopic);
    default:
        return isBlank(m_expectedText) && isBlank(m_stepsText) && isBlank(m_bugTopic);
    }
}

// Runs after edits, tab changes and each change of m_sending, and works everything out anew
// instead of keeping a state of its own.
void FeedbackDialog::updateSendButton()
{
    bool blocked = sendingBlockedByContent();
    const QString mail = m_mailEdit->text().trimmed();
    if (mail.isEmpty() || isValidEmailAddress(mail)) {
        m_mailErrorTimer->stop();
        m_mailErrorLabel->hide();
        // An empty address blocks a support question without a warning; the placeholder already
        // says that it is required.
        if (mail.isEmpty() && !isCrashReport() && m_tabWidget->currentIndex() == SupportQuestion)
            blocked = true;
    } else {
        // Restarting a running timer begins the pause again, so with keystrokes at 0 and 1000 ms
        // the warning appears at 2500 ms. Once it is visible it stays until the address becomes
        // valid or empty.
        if (m_mailErrorLabel->isHidden())
            m_mailErrorTimer->start();
        blocked = true;
    }
    m_sendButton->setEnabled(!blocked && !m_sending);
}

// The address is shared by the tabs but its rule is not: with an empty address, a filled quick
// feedback can be sent and a filled support question cannot.
void FeedbackDialog::currentTabChanged(int /*current*/)
{
    updateMailHints();
    updateSendButton();
}

// Reads the widgets directly and changes nothing, so it can be called before a send to see what
// would go out.
QByteArray FeedbackDialog::uploadDocument() const
{
    QByteArray document;
    SimpleXmlWriter writer(&document, QStringLiteral("feedback"), {{QStringLiteral("version"), QStringLiteral("1.0")}});
    writer.addTextElement(QStringLiteral("os"), SystemInquiry::instance()->osDescription());
    writer.addTextElement(QStringLiteral("mail"), m_mailEdit->text().trimmed());
    writer.addTextElement(QStringLiteral("appName"), QCoreApplication::applicationName());
    writer.addTextElement(QStringLiteral("appVersion"), QCoreApplication::applicationVersion());
    writer.startElement(QStringLiteral("additional"));
    // Each item becomes a key element followed by its value element, both directly inside
    // "additional"; the pairing rests on this order. QVariantMap delivers the keys sorted.
    for (auto it = m_additionalItems.cbegin(); it != m_additionalItems.cend(); ++it) {
        writer.addTextElement(QStringLiteral("key"), it.key());
        writer.addElement(QStringLiteral("value"), it.value());
    }
    writer.endElement();
    writeMessage(writer);
    // The writer fills the document through the pointer it was given, so it has to be finished
    // before the bytes are returned.
    writer.finish();
    return document;
}

// Writes the type element and then one element with the page's inputs. The two names agree except
// for a support question, whose type is "question" and whose element is "support".
void FeedbackDialog::writeMessage(SimpleXmlWriter& writer) const
{
    const auto type = [&writer](const QString& name) {
        writer.addTextElement(QStringLiteral("type"), name);
    };
    if (isCrashReport()) {
        type(QStringLiteral("crash"));
        writer.startElement(QStringLiteral("crash"));
        // The names of the overlay handlers are appended to the user's words, so this element has
        // text even if nothing was typed.
        writer.addTextElement(QStringLiteral("description"),
                              m_crashDescription->toPlainText() + QStringLiteral("\n\nOverlayIcons: ")
                                  + GFileDialog::shellIconOverlayHandlers().join(QStringLiteral(", ")));
        writer.addTextElement(QStringLiteral("log"), m_crashDump);
        writer.endElement();
        // The crash element is already closed; going on would reach the tabs, which do not exist
        // here.
        return;
    }
    switch (m_tabWidget->currentIndex()) {
    case QuickFeedback:
        type(QStringLiteral("feedback"));
        writer.startElement(QStringLiteral("feedback"));
        writer.addTextElement(QStringLiteral("message"), m_quickText->toPlainText());
        break;
    case SupportQuestion:
        type(QStringLiteral("question"));
        writer.startElement(QStringLiteral("support"));
        writer.addTextElement(QStringLiteral("question"), m_supportQuestion->toPlainText());
        writer.addTextElement(QStringLiteral("topic"), m_supportTopic->text());
        break;
    case FeatureRequest:
        type(QStringLiteral("feature"));
        writer.startElement(QStringLiteral("feature"));
        writer.addTextElement(QStringLiteral("request"), m_featureText->toPlainText());
        writer.addTextElement(QStringLiteral("urgency"), m_importance->currentText());
        writer.addTextElement(QStringLiteral("topic"), m_featureTopic->text());
        break;
    default:
        type(QStringLiteral("bug"));
        writer.startElement(QStringLiteral("bug"));
        writer.addTextElement(QStringLiteral("expected"), m_expectedText->toPlainText());
        writer.addTextElement(QStringLiteral("reproduce"), m_stepsText->toPlainText());
        writer.addTextElement(QStringLiteral("critical"),
                              m_criticalBox->isChecked() ? QStringLiteral("yes") : QStringLiteral("no"));
        writer.addTextElement(QStringLiteral("topic"), m_bugTopic->text());
        break;
    }
    // Closes the element opened by whichever case ran, so each case must open exactly one and
    // leave it open.
    writer.endElement();
}

// Overrides the dialog's usual accept so that pressing Send does not close the form;
// replyFinished() does that through QDialog::accept().
void FeedbackDialog::accept()
{
    if (m_sending)
        return;
    GApplication* application = GApplication::instance();
    if (!application)
        return;
    // Set here and not in sendFeedback(), which also runs for redirects: resetting there would
    // move the origin along with each redirect and never reach the limit.
    m_origin = application->urlProvider()->feedbackApiUrl();
    m_redirects = 0;
    sendFeedback(m_origin);
}

// Entered from accept() for the first post and from replyFinished() for each redirect that is
// followed.
void FeedbackDialog::sendFeedback(const QUrl& url)
{
    // Kept for the thank-you message, which names the address that was sent even if the field has
    // changed since.
    m_replyAddress = m_mailEdit->text().trimmed();
    // Saving an empty address too means that clearing the field also clears the address offered
    // next time.
    if (m_replyAddress.isEmpty() || isValidEmailAddress(m_replyAddress))
        GSettings().setFeedbackMail(m_replyAddress);
    const QByteArray document = uploadDocument();
    showSendingDialog();
    // Must precede updateSendButton(), which disables Send on account of this flag.
    m_sending = true;
    updateSendButton();
    std::optional<QNetworkRequest> request = OnlineRequests::create(url);
    // The sending window is already open and m_sending is set; sendingFailed() takes both back.
    if (!request) {
        sendingFailed(tr("the address %1 may not be contacted").arg(url.toString()));
        return;
    }
    request->setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    // The form judges each redirect itself: only then is the document posted again, and only
    // within the origin of the first post.
    request->setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    OnlineRequests::send(*m_networkAccessManager, *request, "POST", document);
}

// Tests for a redirect, then for an error, then reads the answer. With manual redirects a 3xx
// reply finishes without an error, so testing it later would let its body pass for the service's
// answer.
void FeedbackDialog::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isEmpty()) {
        // The target may be relative: "/v2" keeps the scheme and host of the address that replied.
        const QUrl resolved = reply->url().resolved(target);
        // The count is compared before it is raised, so exactly MaxRedirects redirects are
        // followed and the next one is refused.
        if (isSameOrigin(resolved) && m_redirects < OnlineRequests::MaxRedirects) {
            ++m_redirects;
            sendFeedback(resolved);
            // Leaves without endSending(): the send is still under way, so the window stays and
            // Send remains disabled.
            return;
        }
        gWarning() << "refused redirect" << resolved.toString();
        sendingFailed(tr("the service redirected it to %1, which is not contacted").arg(resolved.toString()));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const QString reason = OnlineRequests::failureReason(*reply);
        // Codes below the content range end before any answer: connection, TLS, proxy.
        sendingFailed(reply->error() < QNetworkReply::ContentAccessDenied
                          ? tr("the feedback service could not be reached (%1)").arg(reason)
                          : tr("the feedback service answered with an error (%1)").arg(reason));
        return;
    }
    // Comes before the message boxes, whose exec() blocks, so that the sending window does not
    // stay open behind them.
    endSending();
    const QString answer = QString::fromUtf8(reply->readAll()).trimmed();
    // The answer was trimmed, so "OK" with a line break after it counts as success too.
    if (answer == QStringLiteral("OK") || answer.isEmpty()) {
        const QString text = m_replyAddress.isEmpty()
                                 ? tr("Thank you! Your message has been sent.")
                                 : tr("Thank you! Your message has been sent.\n\nReplies will go to: %1")
                                       .arg(m_replyAddress);
        QMessageBox box(QMessageBox::Information, tr("Message sent"), text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        fitMessageBoxToTitle(box);
        box.exec();
        // The base class version closes the dialog; calling accept() unqualified would start
        // another send.
        QDialog::accept();
        return;
    }
    // The service's own words, never read as markup.
    QMessageBox box(QMessageBox::Critical, tr("Sending message failed"), answer, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    fitMessageBoxToTitle(box);
    // Afterwards the form is still open with its text, and Send was already evaluated again by
    // endSending().
    box.exec();
}

// Scheme, host and port must all agree, and the scheme must be https, so a first post over http
// follows no redirect. A missing port counts as 443: an address without a port matches one with
// :443 but not one with :8443.
bool FeedbackDialog::isSameOrigin(const QUrl& url) const
{
    return url.scheme() == QStringLiteral("https") && m_origin.scheme() == url.scheme() && url.host() == m_origin.host()
           && url.port(443) == m_origin.port(443);
}

void FeedbackDialog::endSending()
{
    if (m_sendingWindow)
        m_sendingWindow->hide();
    // Cleared before updateSendButton(), which would otherwise leave Send disabled.
    m_sending = false;
    updateSendButton();
}

void FeedbackDialog::sendingFailed(const QString& reason)
{
    // Done before the box opens, so the sending window is gone while the user reads the reason.
    endSending();
    // Nothing keeps the text once the form is closed, and a crash is offered only once.
    const QString text =
        isCrashReport()
            ? tr("The crash report could not be sent: %1. Your description stays in this form while it is open, "
                 "to be sent again from here; the crash record stays in %2.")
                  .arg(reason, QDir::toNativeSeparators(crashLogDirectory()))
            : tr("The feedback could not be sent: %1. Your text stays in this form while it is open, to be sent "
                 "again from here.")
                  .arg(reason);
    QMessageBox box(QMessageBox::Critical, tr("Sending message failed"), text, QMessageBox::Ok);
    // The reason can contain an address or text from the network, which must not be interpreted as
    // markup.
    box.setTextFormat(Qt::PlainText);
    fitMessageBoxToTitle(box);
    box.exec();
}

// Only logs. As ignoreSslErrors() is not called, the connection fails and the user hears of it
// through replyFinished().
void FeedbackDialog::sslErrors(QNetworkReply* /*reply*/, const QList<QSslError>& errors)
{
    for (const QSslError& error : errors)
        gWarningAs("FeedbackDialog::sslErrors").nospace() << "SSL-ERROR: " << error.errorString();
}

void FeedbackDialog::showSendingDialog()
{
    // Built at the first send and then only hidden and shown again, also when a redirect leads to
    // another post.
    if (!m_sendingWindow) {
        m_sendingWindow = new QDialog(this, Qt::Sheet);
        m_sendingWindow->setWindowTitle(tr("Sending feedback"));
        auto* row = new QHBoxLayout(m_sendingWindow);
        row->addWidget(new QLabel(tr("Sending feedback..."), m_sendingWindow));
        auto* spinner = new GSpinner(m_sendingWindow);
        row->addWidget(spinner);
        spinner->start();
    }
    // show() returns at once, unlike exec(), so sendFeedback() can go on and post.
    m_sendingWindow->show();
}
