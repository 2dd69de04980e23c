#pragma once

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

class GProject;
class PropertyDescription;
class PropertyEdit;
class PropertyStruct;
class QWidget;

// A form of one row per member: the display name, then the member's editor. Members of a
// kind without an editor (sizes, and any unknown kind) get no row and leave no gap. Rows are
// fixed at construction and only bound, shown or hidden later. A form without a project is
// bound to one struct at a time. A reference member needs a project with its preset
// collection, else construction throws ErrorDoesNotExist.
class PropertyStructEdit
{
public:
    PropertyStructEdit(QWidget* parent, QList<PropertyDescription*> members, GProject* project);
    PropertyStructEdit(const PropertyStructEdit&) = delete;
    PropertyStructEdit& operator=(const PropertyStructEdit&) = delete;
    virtual ~PropertyStructEdit();

    // Null once the widget's parent has deleted it.
    virtual QWidget* widget() const;

    // Binds every row to its member of every struct. A struct without a member throws
    // ErrorDoesNotExist; the rows before it are then bound anew, the rest keep their binding.
    void setStructs(QList<PropertyStruct*> structs);
    void setStruct(PropertyStruct* s);
    // The first row of that member; a name without a row changes nothing.
    void setMemberVisible(const QString& name, bool visible);

private:
    void addRows(const QList<PropertyDescription*>& members, GProject* project);

    QStringList m_memberNames;
    QPointer<QWidget> m_formWidget;
    QList<QSharedPointer<PropertyEdit>> m_editors;
    QList<QWidget*> m_labels;
};
