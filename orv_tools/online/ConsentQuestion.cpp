#include "ConsentQuestion.h"

#include "MetricsSender.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

ConsentQuestion::ConsentQuestion(MetricsSender& sender, bool firstRun, QWidget* parent)
    : QDialog(parent), m_sender(sender), m_firstRun(firstRun)
{
    setWindowTitle(tr("Usage statistics"));
    setModal(true);
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("consentText"));
    text->setOpenExternalLinks(false);
    text->setHtml(sender.consentDocument(false));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* accept = buttons->addButton(tr("Send statistics"), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("accept"));
    QPushButton* decline = buttons->addButton(tr("Don't send"), QDialogButtonBox::RejectRole);
    decline->setObjectName(QStringLiteral("decline"));
    // Consent takes a click on its button: Enter declines, even with the focus on the accepting
    // button. Without a default of our own, the button box would make that one the default.
    accept->setAutoDefault(false);
    decline->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

bool ConsentQuestion::isNeeded(const MetricsSender& sender)
{
    // A declined question is a decision as well: only another consent text asks again.
    return sender.consentQuestionEnabled() && !sender.wasConsentPresented();
}

void ConsentQuestion::done(int result)
{
    MetricsSender::markConsentPresented();
    const bool accepted = result == QDialog::Accepted;
    m_sender.setTrackingEnabled(accepted);
    if (accepted && m_firstRun)
        m_sender.trackFirstStart();
    QDialog::done(result);
}
