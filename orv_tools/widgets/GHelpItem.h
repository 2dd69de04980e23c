#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

class QObject;
class QVariant;

// One help item as a provider publishes it: a message with optional solutions, identified by
// an id that every ignore list uses. The message comes from outside (a web feed): it is shown
// only after HelpMessageSanitizer has reduced it.
class GHelpItem
{
public:
    enum Type { Info = 0, Warning = 1, Error = 2 };
    enum IgnoreAction { IgnoreGlobally = 0, IgnoreGloballyOrInProject = 1, IgnoreGloballyOrRemindMeLater = 2 };

    // A button text and what the button does; the action runs on the calling thread.
    class Solution
    {
    public:
        Solution(const QString& text, std::function<void()> action);
        // Sets the named Qt property of the receiver, which must outlive every copy; a name the
        // receiver does not declare becomes a dynamic property.
        Solution(const QString& text, QObject* receiver, const QString& propertyName, const QVariant& value);

        QString text() const { return m_text; }
        void trigger() const;

    private:
        QString m_text;
        std::function<void()> m_action;
    };

    GHelpItem() = default;
    GHelpItem(int type, const QString& id, const QString& message, const QList<Solution>& solutions, int ignoreAction);

    int type() const { return m_type; }
    QString id() const { return m_id; }
    QString message() const { return m_message; }
    QList<Solution> solutions() const { return m_solutions; }
    int ignoreAction() const { return m_ignoreAction; }

    // Providers publish only items with an id and a message.
    bool isValid() const;
    // A type prefix, the message with its "<br/>" breaks as line feeds, one line per solution.
    QString toText() const;

private:
    int m_type = Info;
    QString m_id;
    QString m_message;
    QList<Solution> m_solutions;
    int m_ignoreAction = IgnoreGloballyOrInProject;
};

Q_DECLARE_METATYPE(GHelpItem)
