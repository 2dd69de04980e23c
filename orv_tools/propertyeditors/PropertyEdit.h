#pragma once

#include "Observer.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class GProject;
class Property;
class PropertyDescription;
class QUndoStack;
class QWidget;

// Shows and edits one member of every selected struct at once. The display follows only the
// change notices of the bound properties, coalesced into one refresh per event-loop pass; the
// editor never updates its widget from its own writes. Not parented: its owner deletes it.
class PropertyEdit : public QObject, public Observer
{
public:
    // The description must outlive the editor; the project may be null.
    PropertyEdit(const PropertyDescription* description, GProject* project);
    ~PropertyEdit() override;

    // Replaces the binding and refreshes at once. The properties are not owned; one that is
    // deleted while bound drops out of the binding.
    virtual void setProperties(QList<Property*> properties);
    virtual QWidget* widget() const = 0;
    virtual bool allValuesEqual() const = 0;
    virtual void showNoProperty() = 0;
    virtual void showMultipleValues() = 0;
    virtual void showValue() = 0;
    // Does nothing once the widget has gone with its parent.
    virtual void refresh();

    void observableChanged(Observable* changed) override;
    // The property is already half destroyed: it is only dropped, never called.
    void observableDestroyed(Observable* destroyed) override;

    QList<Property*> boundProperties() const { return m_properties; }

protected:
    void applyToolTip();
    // The undo stack for a write to several properties: the editor's project, else the first
    // bound property's; null when neither has one.
    QUndoStack* writeStack() const;
    // "'<display name>' change"
    QString changeText() const;
    // For handlers of the widget's signals: an Error must not leave through Qt's event loop,
    // so it is logged and shown to the user, and the edit ends there.
    static void reportErrors(const std::function<void()>& edit);

    GProject* m_project;
    QList<Property*> m_properties;
    const PropertyDescription* m_description;
    bool m_refreshPending = false;
    QString m_multipleValuesText;

private:
    void scheduleRefresh();
};
