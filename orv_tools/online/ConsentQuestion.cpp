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
    buttons->addButton(tr("Send statistics"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("accept"));
    buttons->addButton(tr("Don't send"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("decline"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

bool ConsentQuestion::isNeeded(const MetricsSender& sender)
{
    if (!sender.consentQuestionEnabled())
        return false;
    return !(sender.wasConsentPresented() && sender.isTrackingEnabled());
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
