#pragma once

#include <QWidget>

class GExpandingTitle;
class QAction;
class QLayout;
class QVBoxLayout;

// A titled box of the side bar whose content folds away with a click on the title text.
// Starts unfolded and foldable.
class GSideBarBox : public QWidget
{
public:
    GSideBarBox(const QString& title, QWidget* parent = nullptr, int topLine = 0);

    // The previous content is deleted at once.
    void setContentWidget(QWidget* widget);
    QWidget* contentWidget() const { return m_content; }
    QLayout* contentLayout() const;
    void addTitleAction(QAction* action);
    void setCollapsible(bool collapsible);
    bool isCollapsible() const;
    // No signal: shows or hides the content directly.
    void setExpanded(bool expanded);
    bool isExpanded() const;
    void setContentVisible(bool visible);
    // The content widget must have a layout; the box's size follows at once.
    void setWidgetVisible(QWidget* widget, bool visible);
    GExpandingTitle* title() const { return m_title; }

private:
    QVBoxLayout* m_layout;
    GExpandingTitle* m_title;
    QWidget* m_content = nullptr;
};
