/*
 * Describes one kind of document and creates its window through Qt's meta-object, so the window
 * classes need not be known here at compile time.
 */
#include "GDocumentType.h"

#include "GMainWindow.h"

#include <QMetaObject>

GDocumentType::GDocumentType(const QString& progId, const QString& description, const QString& extension,
                             const QString& iconFile, bool canOpen, bool canSave, const QMetaObject* mainWindowClass)
    : m_progId(progId),
      m_description(description),
      m_extension(extension),
      m_iconFile(iconFile),
      m_canOpen(canOpen),
      m_canSave(canSave),
      m_mainWindowClass(mainWindowClass)
{
}

QString GDocumentType::mainWindowClassName() const
{
    return QString::fromLatin1(m_mainWindowClass->className());
}

GMainWindow* GDocumentType::createMainWindow() const
{
    // Gives null when the class has no invokable constructor that fits.
    QObject* object = m_mainWindowClass->newInstance();
    if (!object)
        return nullptr;
    auto* window = qobject_cast<GMainWindow*>(object);
    // Nothing else holds the object, so one of a foreign class is deleted here before null is
    // returned.
    if (!window)
        delete object;
    return window;
}
