#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// While it lives, hands the active modal widget to `answer` every few milliseconds and counts
// the calls; `answer` closes what it does not want to see again.
class ModalCatcher
{
public:
    explicit ModalCatcher(std::function<void(QWidget*)> answer);
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

// A message box as it was shown: title, text, whether it had a parent window and showed its
// text as plain text, and whether it was wide enough for its title bar to show the whole title.
struct ShownBox
{
    QString title;
    QString text;
    bool hasParent = false;
    bool plainText = false;
    bool wholeTitle = false;
};

// Closes message boxes with OK and records them; other modal widgets are left alone.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    const QList<ShownBox>& boxes() const { return m_boxes; }

private:
    QList<ShownBox> m_boxes;
    ModalCatcher m_catcher;
};

// Runs python3 with the script and the input on standard input; "<python failed: ...>" on
// failure.
QByteArray runPython(const QString& script, const QByteArray& input, const QStringList& arguments = {});

// xmllint's verdict on the document against the upload schema; empty when it validates.
QString uploadSchemaErrors(const QByteArray& document);
