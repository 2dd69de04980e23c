#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

// A text, a progress bar and a Cancel button that Escape and the window's close button
// cannot bypass. The dialog never closes itself: its owner listens to cancelClicked.
class GProgressDialog : public QDialog
{
    Q_OBJECT
public:
    GProgressDialog(const QString& text, int minimum, int maximum, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    int minimum() const;
    int maximum() const;
    int value() const;
    void setCancelEnabled(bool enabled);
    void setCancelText(const QString& text);

signals:
    void cancelClicked();

public slots:
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int progress);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QProgressBar* m_progressBar;
    QPushButton* m_cancelButton;
};
