/*
 * Implements the help item and its solutions. Both ways to build a solution end in one stored
 * callback, so trigger() need not know whether it runs a function or sets a property.
 */
#include "GHelpItem.h"

#include <QObject>
#include <QVariant>

GHelpItem::Solution::Solution(const QString& text, std::function<void()> action) : m_text(text), m_action(std::move(action)) {}

// The property name is captured as a QByteArray the callback owns, so constData() is still valid
// when the button is clicked much later. The receiver is a plain pointer.
GHelpItem::Solution::Solution(const QString& text, QObject* receiver, const QString& propertyName, const QVariant& value)
    : m_text(text), m_action([receiver, name = propertyName.toUtf8(), value] { receiver->setProperty(name.constData(), value); })
{
}

void GHelpItem::Solution::trigger() const
{
    // Calling an empty std::function throws, so a solution without an action does nothing instead.
    if (m_action)
        m_action();
}

GHelpItem::GHelpItem(int type, const QString& id, const QString& message, const QList<Solution>& solutions, int ignoreAction)
    : m_type(type), m_id(id), m_message(message), m_solutions(solutions), m_ignoreAction(ignoreAction)
{
}

bool GHelpItem::isValid() const
{
    return !m_id.isEmpty() && !m_message.isEmpty();
}

QString GHelpItem::toText() const
{
    QString text;
    switch (m_type) {
    case Info:
        text = QStringLiteral("Info: ");
        break;
    case Warning:
        text = QStringLiteral("Warning: ");
        break;
    case Error:
        text = QStringLiteral("Error: ");
        break;
    // An unknown type gets no prefix.
    default:
        break;
    }
    text += m_message;
    // Only this exact spelling of the break is replaced; other markup stays. Solution texts are
    // appended afterwards and remain untouched.
    text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    for (const Solution& solution : m_solutions)
        text += QStringLiteral("\n - Solution: ") + solution.text();
    return text;
}
