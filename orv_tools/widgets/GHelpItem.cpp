#include "GHelpItem.h"

GHelpItem::Solution::Solution(const QString& text, std::function<void()> action) : m_text(text), m_action(std::move(action)) {}

void GHelpItem::Solution::trigger() const
{
    if (m_action)
        m_action();
}

GHelpItem::GHelpItem(int type, const QString& id, const QString& message, const QList<Solution>& solutions, int ignoreAction)
    : m_type(type), m_id(id), m_message(message), m_solutions(solutions), m_ignoreAction(ignoreAction)
{
}
