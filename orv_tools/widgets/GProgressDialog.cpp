/*
 * Stacks a text, a bar and a button, and keeps range and value nowhere but in the bar, to which
 * the getters and setters pass straight through. A click on Cancel is only reported as
 * cancelClicked, so the dialog stays open until its owner acts.
 */
#include "GProgressDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

GProgressDialog::GProgressDialog(const QString& text, int minimum, int maximum, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_progressBar(new QProgressBar(this)), m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setMinimumWidth(200);
    // Done after the base constructor, so the close button also goes when the caller's flags or
    // the dialog defaults ask for it.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(minimum, maximum);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this), 0, Qt::AlignCenter);
    layout->addWidget(m_progressBar, 100, Qt::AlignCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignRight);
    connect(m_cancelButton, &QPushButton::clicked, this, &GProgressDialog::cancelClicked);
}

int GProgressDialog::minimum() const
{
    return m_progressBar->minimum();
}

int GProgressDialog::maximum() const
{
    return m_progressBar->maximum();
}

int GProgressDialog::value() const
{
    return m_progressBar->value();
}

void GProgressDialog::setCancelEnabled(bool enabled)
{
    m_cancelButton->setEnabled(enabled);
}

void GProgressDialog::setCancelText(const QString& text)
{
    m_cancelButton->setText(text);
}

void GProgressDialog::setMinimum(int minimum)
{
    m_progressBar->setMinimum(minimum);
}

void GProgressDialog::setMaximum(int maximum)
{
    m_progressBar->setMaximum(maximum);
}

void GProgressDialog::setValue(int progress)
{
    // QProgressBar ignores a value outside its range: with 0 to 100, setting 120 changes nothing.
    // Set the range before the value.
    m_progressBar->setValue(progress);
}

void GProgressDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would answer Escape with reject() and hide the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GProgressDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QMargins margins = layout()->contentsMargins();
    // A centred bar keeps its own preferred width instead of filling the row, so it is widened by
    // hand: a dialog 300 wide with side margins of 10 gets a bar of 280.
    m_progressBar->setFixedWidth(width() - margins.left() - margins.right());
}
