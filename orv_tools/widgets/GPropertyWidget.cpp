/*
 * Ties a widget to a property of another object by name, through Qt's meta-object system. Binding
 * first invokes the slot with the current value and then connects the notify signal to that slot,
 * so later changes arrive the same way. Edits travel back through writeProperty. The connection
 * handle is kept so that the next binding or the destructor cuts exactly that connection.
 */
#include "GPropertyWidget.h"

#include "GLogStream.h"

namespace {

QMetaMethod findSlot(QObject* receiver, const char* slotSignature)
{
    if (!receiver || !slotSignature)
        return QMetaMethod();
    const QMetaObject* meta = receiver->metaObject();
    // Normalizing lets spellings such as "setValue( int )" match the stored "setValue(int)".
    const int index = meta->indexOfSlot(QMetaObject::normalizedSignature(slotSignature).constData());
    return index < 0 ? QMetaMethod() : meta->method(index);
}

QMetaMethod findNotifySignal(QObject* object, const char* propertyName)
{
    if (!object || !propertyName)
        return QMetaMethod();
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(propertyName);
    return index < 0 ? QMetaMethod() : meta->property(index).notifySignal();
}

} // namespace

void connectPropertyToSlot(QObject* object, const char* propertyName, QObject* receiver, const char* slotSignature)
{
    GPropertyWidget::connectTo(object, propertyName, receiver, slotSignature);
}

GPropertyWidget::~GPropertyWidget()
{
    // This class is no QObject, so Qt does not cut the connection when it goes; the receiver may
    // outlive it.
    dropConnection();
}

void GPropertyWidget::writeProperty(const QVariant& value)
{
    if (m_boundObject)
        m_boundObject->setProperty(m_propertyName.constData(), value);
}

void GPropertyWidget::invokeSlot(QObject* receiver, const char* slotSignature, const QVariant& value)
{
    const QMetaMethod slot = findSlot(receiver, slotSignature);
    // A missing slot is passed over silently here because bindToSlot calls connectTo next, which
    // logs it.
    if (!slot.isValid() || slot.parameterCount() != 1)
        return;
    QVariant argument = value;
    // The slot needs an argument of exactly its own type. For an int slot the text "12" arrives as
    // 12, while "abc" does not convert and arrives as 0.
    if (!argument.convert(slot.parameterMetaType(0)))
        argument = QVariant(slot.parameterMetaType(0));
    slot.invoke(receiver, Qt::DirectConnection, QGenericArgument(argument.typeName(), argument.constData()));
}

QMetaObject::Connection GPropertyWidget::connectTo(QObject* object, const char* propertyName, QObject* receiver, const char* slotSignature)
{
    const QMetaMethod signal = findNotifySignal(object, propertyName);
    const QMetaMethod slot = findSlot(receiver, slotSignature);
    // A slot may take fewer arguments than the signal sends, never more: a notify signal without
    // arguments cannot feed setValue(int).
    if (!signal.isValid() || !slot.isValid()
        || !QMetaObject::checkConnectArgs(signal.methodSignature().constData(), slot.methodSignature().constData())) {
        gCriticalAs("connectPropertyToSlot") << "connection to property" << propertyName << "failed.";
        return QMetaObject::Connection();
    }
    return QObject::connect(object, signal, receiver, slot, Qt::UniqueConnection);
}

void GPropertyWidget::dropConnection()
{
    QObject::disconnect(m_connection);
    m_connection = QMetaObject::Connection();
}
