#pragma once

#include "Observable.h"

#include <QString>

class GProject;
class PropertyVisitor;

// The base of every model value: it knows its project, the container holding it and a serial
// number, and fixes the operations by which containers visit, compare and order their contents.
class Property : public Observable
{
public:
    explicit Property(GProject* project);
    ~Property() override;

    virtual void accept(PropertyVisitor& visitor) = 0;
    // True when the other property is of the same value class and holds an equal value.
    virtual bool valueEquals(const Property& other) const = 0;
    virtual bool isComparable() const;
    virtual bool isSerializable() const;
    // The text by which lists find and sort their items.
    virtual QString toString() const;
    virtual bool isLessThan(const QString& text) const;

    GProject* project() const { return m_project; }
    Property* parent() const { return m_parent; }
    void setParent(Property* parent) { m_parent = parent; }
    // Serial number for diagnostics; unique within the process.
    int id() const { return m_id; }

private:
    GProject* m_project;
    Property* m_parent = nullptr;
    int m_id;
};
