#include "PackerDialog.h"

#include <DesktopInteraction.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The log shows text only: a message must not make it fetch images, style sheets or pages.
class LogBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

PackerDialog::PackerDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PackerDialog"));
    setWindowModality(Qt::WindowModal);
    resize(789, 385);
    setModal(true);
    setWindowTitle(tr("Packer output"));

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto* verticalLayout2 = new QVBoxLayout();
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_label = new QLabel(tr("Packing..."), this);
    m_label->setObjectName(QStringLiteral("label"));
    verticalLayout2->addWidget(m_label);
    m_textBrowser = new LogBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setLineWrapMode(QTextEdit::NoWrap);
    m_textBrowser->setOpenLinks(false);
    verticalLayout2->addWidget(m_textBrowser);
    verticalLayout->addLayout(verticalLayout2);

    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins margins = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(6, margins.top(), 6, margins.bottom());
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_progressBar->setMinimumSize(120, 0);
    horizontalLayout->addWidget(m_progressBar);
    m_progressLabel = new QLabel(tr("initializing packer..."), this);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    horizontalLayout->addWidget(m_progressLabel);
    m_abortCloseButton = new QPushButton(tr("Abort"), this);
    m_abortCloseButton->setObjectName(QStringLiteral("abortCloseButton"));
    m_abortCloseButton->setMinimumSize(100, 0);
    horizontalLayout->addWidget(m_abortCloseButton);
    verticalLayout->addLayout(horizontalLayout);

    connect(m_textBrowser, &QTextBrowser::anchorClicked, this, &PackerDialog::openLink);
    m_abortConnection = connect(m_abortCloseButton, &QPushButton::clicked, this, &PackerDialog::abort);
}

PackerDialog::~PackerDialog() = default;

void PackerDialog::showInfoMessage(const QString& message)
{
    m_textBrowser->setTextColor(palette().color(QPalette::Text));
    m_textBrowser->append(message);
}

void PackerDialog::showErrorMessage(const QString& message)
{
    m_textBrowser->setTextColor(Qt::red);
    // As plain text: append() would read text that looks like markup as rich text.
    QTextCursor cursor(m_textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_textBrowser->document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextCharFormat format;
    format.setForeground(QColor(Qt::red));
    cursor.insertText(message, format);
}

void PackerDialog::setProgress(int value, const QString& currentTask)
{
    m_progressBar->setValue(value);
    m_progressLabel->setText(currentTask);
}

void PackerDialog::setFinished()
{
    m_label->setText(tr("Packer summary:"));
    m_progressBar->hide();
    m_progressLabel->clear();
    m_runFinished = true;
    disconnect(m_abortConnection);
    connect(m_abortCloseButton, &QPushButton::clicked, this, &QDialog::accept);
    m_abortCloseButton->setText(tr("Close"));
}

void PackerDialog::reject()
{
    if (m_runFinished)
        QDialog::reject();
    else
        abort();
}

void PackerDialog::abort()
{
    m_abortCloseButton->setText(tr("Aborting..."));
    emit abortPacker();
}

void PackerDialog::openLink(const QUrl& link)
{
    if (link.isLocalFile())
        DesktopInteraction::revealInExplorer(this, link.toLocalFile());
}
