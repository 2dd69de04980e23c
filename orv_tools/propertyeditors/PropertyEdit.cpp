/*
 * Holds what the property editors share: it observes the bound properties, decides what to show
 * and reports failed edits. A change or the destruction of a property only schedules a refresh,
 * which later picks one of the three show methods of the concrete editor.
 */
#include "PropertyEdit.h"

#include "GProject.h"
#include "Property.h"
#include "MessageBoxes.h"
#include "PropertyDescription.h"

#include <Error.h>
#include <GLogStream.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

PropertyEdit::PropertyEdit(const PropertyDescription* description, GProject* project)
    : m_project(project), m_description(description),
      m_multipleValuesText(QCoreApplication::translate("PropertyEdit", "multiple values"))
{
}

PropertyEdit::~PropertyEdit() = default;

void PropertyEdit::setProperties(QList<Property*> properties)
{
    // The old bindings go first. In the other order, a property in both lists could lose the
    // observer just added.
    for (Property* property : std::as_const(m_properties))
        property->removeObserver(this);
    for (Property* property : std::as_const(properties))
        property->addObserver(this);
    m_properties = properties;
    refresh();
}

void PropertyEdit::refresh()
{
    // Cleared before any work, so that a throw or a change during the refresh cannot block later
    // ones.
    m_refreshPending = false;
    if (!widget())
        return;
    if (m_properties.isEmpty())
        showNoProperty();
    else if (allValuesEqual())
        showValue();
    else
        showMultipleValues();
}

void PropertyEdit::observableChanged(Observable*)
{
    scheduleRefresh();
}

void PropertyEdit::observableDestroyed(Observable* destroyed)
{
    // Compared as addresses only: the dynamic type is already gone.
    m_properties.removeIf([destroyed](Property* property) { return static_cast<Observable*>(property) == destroyed; });
    scheduleRefresh();
}

void PropertyEdit::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Several changes in a row lead to one refresh, run once control is back in the event loop.
    // Passing this as context cancels the call if the editor is deleted before then.
    QTimer::singleShot(0, this, [this] {
        // A property that cannot be shown (a preset lacking a member) is logged, not thrown
        // into the event loop.
        try {
            refresh();
        } catch (const Error& error) {
            gCritical() << "refresh failed:" << error.toString();
        }
    });
}

void PropertyEdit::reportErrors(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const Error& error) {
        gCritical() << "edit failed:" << error.toString();
        showCriticalMessage(error.message(), QString());
    }
}

void PropertyEdit::applyToolTip()
{
    // widget() is virtual, so the concrete constructors call this themselves after creating their
    // widget.
    QWidget* target = widget();
    if (target && m_description && !m_description->toolTip().isEmpty())
        target->setToolTip(m_description->toolTip());
}

QUndoStack* PropertyEdit::writeStack() const
{
    // The editor's own project goes first, then that of the first property; with neither the
    // result is null.
    if (m_project)
        return m_project->undoStack();
    if (!m_properties.isEmpty() && m_properties.first()->project())
        return m_properties.first()->project()->undoStack();
    return nullptr;
}

QString PropertyEdit::changeText() const
{
    return QStringLiteral("'%1' change").arg(m_description->displayName());
}
