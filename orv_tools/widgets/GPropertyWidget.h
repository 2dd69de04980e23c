#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QVariant>

// Connects the property's notify signal to the receiver's slot (a signature such as
// "setValue(int)"), once. A property without a notify signal, a missing
// slot or unfitting arguments write one critical log line "connection to property <name>
// failed."; nothing is connected then.
void connectPropertyToSlot(QObject* object, const char* propertyName, QObject* receiver, const char* slotSignature);

// Mix-in of the widgets that show a property of a QObject and write user edits back.
class GPropertyWidget
{
public:
    virtual void bindProperty(QObject* object, const char* propertyName, bool writeOnly) = 0;

protected:
    ~GPropertyWidget();

    // Binding another object drops the notify connection to the previous one, so the widget
    // never follows one object while writing into another. writeOnly: the widget neither
    // shows nor follows the property. A value that does not convert shows T's default.
    template <typename T>
    void bindToSlot(QObject* object, const char* propertyName, QObject* receiver, const char* slotSignature, bool writeOnly)
    {
        dropConnection();
        m_boundObject = object;
        m_propertyName = QByteArray(propertyName);
        if (writeOnly || !object)
            return;
        const QVariant current = object->property(propertyName);
        const T value = current.canConvert<T>() ? current.value<T>() : T();
        invokeSlot(receiver, slotSignature, QVariant::fromValue(value));
        m_connection = connectTo(object, propertyName, receiver, slotSignature);
    }

    // Null once the bound object is destroyed: then nothing is written.
    QObject* boundObject() const { return m_boundObject; }
    QByteArray propertyName() const { return m_propertyName; }
    // Writes through the meta-object (a dynamic property when the class declares none).
    void writeProperty(const QVariant& value);

public:
    // connectPropertyToSlot with the connection made, invalid when none was made.
    static QMetaObject::Connection connectTo(QObject* object, const char* propertyName, QObject* receiver, const char* slotSignature);

private:
    static void invokeSlot(QObject* receiver, const char* slotSignature, const QVariant& value);
    void dropConnection();

    QPointer<QObject> m_boundObject;
    QByteArray m_propertyName;
    QMetaObject::Connection m_connection;
};
