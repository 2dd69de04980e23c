/*
 * Stacks a title above an exchangeable content widget. The title holds the expanded state and the
 * content's visibility follows it: a click arrives through toggleExpanded, while setExpanded sets
 * both sides itself.
 */
#include "GSideBarBox.h"

#include "GExpandingTitle.h"
#include "StyleSheets.h"
#include "Theme.h"

#include <QVBoxLayout>

GSideBarBox::GSideBarBox(const QString& title, QWidget* parent, int topLine) : QWidget(parent)
{
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setLayout(m_layout);
    m_title = new GExpandingTitle(title, this, topLine);
    m_layout->addWidget(m_title, 0);
    connect(m_title, &GExpandingTitle::toggleExpanded, this, [this](bool show) { setContentVisible(show); });
    // The empty widget keeps m_content from being null before the caller supplies content. It has
    // no layout, so contentLayout() returns null until then.
    setContentWidget(new QWidget);
    setThemedStyleSheet(this, comboBoxPopupStyleSheet);
}

void GSideBarBox::setContentWidget(QWidget* widget)
{
    // The old content is deleted before the new one goes in, so widget must not be the current
    // content, and pointers into the old one become invalid.
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
    }
    m_content = widget;
    m_content->setParent(this);
    m_layout->addWidget(m_content, 0);
}

QLayout* GSideBarBox::contentLayout() const
{
    return m_content->layout();
}

void GSideBarBox::addTitleAction(QAction* action)
{
    m_title->addAction(action);
}

void GSideBarBox::setCollapsible(bool collapsible)
{
    m_title->setCollapsible(collapsible);
}

bool GSideBarBox::isCollapsible() const
{
    return m_title->isCollapsible();
}

void GSideBarBox::setExpanded(bool expanded)
{
    m_title->setExpanded(expanded);
    m_content->setVisible(expanded);
}

bool GSideBarBox::isExpanded() const
{
    return m_title->isExpanded();
}

void GSideBarBox::setContentVisible(bool visible)
{
    m_content->setVisible(visible);
}

void GSideBarBox::setWidgetVisible(QWidget* widget, bool visible)
{
    widget->setVisible(visible);
    // The inner layout goes first because the outer one takes its sizes from it. Without these
    // calls the new size would wait for the event loop.
    m_content->layout()->activate();
    m_layout->activate();
}
