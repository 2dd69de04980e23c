#pragma once

#include <QObject>
#include <QString>

// An action offered beside a validation message. Owned by the state that offers it and
// deleted later than the state, so an action may destroy the pop-up showing its button.
class GValidateButton : public QObject
{
    Q_OBJECT
public:
    explicit GValidateButton(const QString& text);
    QString text() const { return m_text; }

public slots:
    // Runs the action on the next pass of the event loop, after the click is fully handled.
    void triggerExecution();

signals:
    // The action changed something that affects validation.
    void revalidate();

private slots:
    virtual void exec() = 0;

private:
    QString m_text;
};
