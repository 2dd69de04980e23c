/*
 * Builds and fills a QToolBar that it holds by guarded pointer. Each action passes through
 * iconTextFor before it is added, and its button is adjusted afterwards.
 */
#include "GToolBar.h"

#include "StyleSheets.h"
#include "Theme.h"
#include "WidgetHelpers.h"

#include <QAction>
#include <QMainWindow>
#include <QRegularExpression>
#include <QToolBar>

GToolBar::GToolBar(const QString& title, QWidget* parent) : m_toolBar(new QToolBar(title, parent))
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    m_toolBar->setObjectName(QStringLiteral("GToolBar"));
    // Registered although the sheet holds no hex colour: its overlays differ by scheme.
    setThemedStyleSheet(m_toolBar, toolBarStyleSheet, true);
    m_toolBar->setIconSize(QSize(24, 24));
}

GToolBar::~GToolBar()
{
    // Null if the widget is already gone, and deleting null does nothing.
    delete m_toolBar.data();
}

QString GToolBar::iconTextFor(const QString& text)
{
    // Matches one character after "(&" and before ")": "Save(&S)..." becomes "Save", while
    // "&Save..." does not match and gives a null string.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&[^&)]\\)"));
    if (!text.contains(mnemonic))
        return QString();
    QString caption = text;
    caption.remove(mnemonic);
    caption.remove(QStringLiteral("..."));
    caption.remove(QLatin1Char('&'));
    return caption.trimmed();
}

void GToolBar::addAction(QAction* action)
{
    const QString caption = iconTextFor(action->text());
    // Tests for null, not empty: null means the action keeps its own icon text.
    if (!caption.isNull())
        action->setIconText(caption);
    m_toolBar->addAction(action);
    // The button exists only once the action has been added, so this must follow addAction.
    if (QWidget* button = m_toolBar->widgetForAction(action))
        ignoreToolTips(button);
}

void GToolBar::addSpacer(bool expanding)
{
    auto* spacer = new QWidget(m_toolBar);
    if (expanding)
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    else
        spacer->setFixedWidth(50);
    m_toolBar->addWidget(spacer);
}

void GToolBar::addToMainWindow(QMainWindow* window)
{
    window->addToolBar(m_toolBar);
}

void GToolBar::setIconSize(const QSize& size)
{
    m_toolBar->setIconSize(size);
}
