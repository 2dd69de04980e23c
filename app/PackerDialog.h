#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QUrl;

// Follows one packing run in a log with a progress bar. It cannot close while the run goes:
// Escape and the window's close button ask for an abort as the Abort button does, and the
// dialog stays to show how the run ended. It knows neither the job nor the abort protocol; the
// caller wires both.
class PackerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PackerDialog(QWidget* parent);
    ~PackerDialog() override;

    QTextBrowser* log() const { return m_textBrowser; }
    QPushButton* abortCloseButton() const { return m_abortCloseButton; }

    // While the run goes: asks for an abort, like the Abort button.
    void reject() override;

public slots:
    // Rich text: the run's own messages, which escape what they quote.
    void showInfoMessage(const QString& message);
    // Plain text: errors quote file names and other outside text.
    void showErrorMessage(const QString& message);
    void setProgress(int value, const QString& currentTask);
    void setFinished();

signals:
    void abortPacker();

private:
    void abort();
    void openLink(const QUrl& link);

    QLabel* m_label;
    QTextBrowser* m_textBrowser;
    QProgressBar* m_progressBar;
    QLabel* m_progressLabel;
    QPushButton* m_abortCloseButton;
    QMetaObject::Connection m_abortConnection;
    bool m_runFinished = false;
};
