#pragma once

#include <QWidget>

class QLabel;

// An icon beside a rich-text message, in the error or information colours of the theme.
// Visible with an empty text until the first setMessage or clearMessage.
class MessagePanel : public QWidget
{
public:
    // spacing: the fixed gap kept below the panel.
    MessagePanel(QWidget* parent, bool error, int spacing);

    // Rich text: callers escape every name they put into it.
    void setMessage(const QString& message);
    void clearMessage();

    // As given: the label's text has break opportunities added.
    QString message() const;

private:
    QLabel* m_icon;
    QLabel* m_text;
    QString m_message;
};
