/*
 * Puts its widgets into a splitter or a plain layout inside the scroll area. The constructor sets
 * exactly one of m_splitter and m_layout, and the other methods test which one it is. Boxes are
 * also listed in m_boxes, which saving and restoring walk, so add them before calling
 * restoreState.
 */
#include "GSideBar.h"

#include "GSettingsBase.h"
#include "GSideBarBox.h"

#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

GSideBar::GSideBar(QWidget* parent, bool splitterMode) : QScrollArea(parent)
{
    setWidgetResizable(true);
    if (splitterMode) {
        m_splitter = new QSplitter(Qt::Vertical);
        m_splitter->setChildrenCollapsible(false);
        setWidget(m_splitter);
        return;
    }
    auto* content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setWidget(content);
}

void GSideBar::addBox(GSideBarBox* box)
{
    m_boxes.append(box);
    if (m_splitter)
        m_splitter->addWidget(box);
    else
        m_layout->addWidget(box, 0);
}

void GSideBar::addWidget(QWidget* widget)
{
    if (m_splitter)
        m_splitter->addWidget(widget);
    else
        m_layout->addWidget(widget, 0, Qt::AlignBottom);
}

void GSideBar::addStretch()
{
    if (m_layout)
        m_layout->addStretch(100);
}

void GSideBar::saveState(GSettingsBase& settings)
{
    for (GSideBarBox* box : m_boxes) {
        // A box that cannot fold writes nothing, so a value stored for it earlier stays.
        if (box->isCollapsible())
            settings.setValue(box->objectName() + QStringLiteral("-expanded"), box->isExpanded());
    }
    // Without an object name, several bars would share the key "Splitter".
    if (m_splitter && !objectName().isEmpty())
        settings.setValue(objectName() + QStringLiteral("Splitter"), m_splitter->saveState());
}

void GSideBar::restoreState(GSettingsBase& settings)
{
    for (GSideBarBox* box : m_boxes)
        box->setExpanded(settings.value(box->objectName() + QStringLiteral("-expanded"), true).toBool());
    // With nothing stored, the byte array is empty; QSplitter rejects it and keeps its present
    // sizes.
    if (m_splitter && !objectName().isEmpty())
        m_splitter->restoreState(settings.value(objectName() + QStringLiteral("Splitter")).toByteArray());
}

QSize GSideBar::minimumSizeHint() const
{
    // If the scroll bar may appear, its width is reserved and the height may shrink, since the
    // content can scroll: 180 plus a bar of 15 gives 195. With the bar always off, the content's
    // full minimum height is required.
    const QSize hint = m_splitter ? m_splitter->minimumSizeHint() : m_layout->minimumSize();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return hint;
    return QSize(hint.width() + verticalScrollBar()->sizeHint().width(), minimumHeight());
}
