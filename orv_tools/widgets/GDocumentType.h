#pragma once

#include <QString>

class GMainWindow;
struct QMetaObject;

// One kind of document the application serves: how its files are named and described, how
// the desktop shell knows it, and which main-window class shows it. Made and owned by the
// GDocumentTypeRegistry; never changed after registration.
class GDocumentType
{
public:
    // The window class must derive from GMainWindow and have a Q_INVOKABLE constructor
    // without arguments.
    GDocumentType(const QString& progId, const QString& description, const QString& extension, const QString& iconFile,
                  bool canOpen, bool canSave, const QMetaObject* mainWindowClass);

    QString progId() const { return m_progId; }
    QString description() const { return m_description; }
    // With its leading dot; file names match it ignoring case.
    QString extension() const { return m_extension; }
    QString iconFile() const { return m_iconFile; }
    bool canOpen() const { return m_canOpen; }
    bool canSave() const { return m_canSave; }
    const QMetaObject* mainWindowClass() const { return m_mainWindowClass; }
    QString mainWindowClassName() const;

    // A new, hidden window without a file; null when the class cannot be made without
    // arguments or is no GMainWindow.
    GMainWindow* createMainWindow() const;

private:
    QString m_progId;
    QString m_description;
    QString m_extension;
    QString m_iconFile;
    bool m_canOpen;
    bool m_canSave;
    const QMetaObject* m_mainWindowClass;
};
