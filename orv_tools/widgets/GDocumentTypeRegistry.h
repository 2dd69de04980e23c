#pragma once

#include "GFileTypeList.h"

#include <QList>
#include <QString>

#include <memory>

class GDocumentType;
class GMainWindow;
struct QMetaObject;

// The kinds of document the application serves, in registration order: which window class
// opens a file, which type a new document gets, and which types the file dialogs offer.
// Types are only appended. GUI thread only.
class GDocumentTypeRegistry
{
public:
    // The program uses the instance, created empty on first use and never destroyed; a
    // separately built registry lets tests start from nothing.
    GDocumentTypeRegistry();
    ~GDocumentTypeRegistry();
    GDocumentTypeRegistry(const GDocumentTypeRegistry&) = delete;
    GDocumentTypeRegistry& operator=(const GDocumentTypeRegistry&) = delete;
    static GDocumentTypeRegistry* instance();

    // With registerWithShell the type is also handed to the running GApplication's
    // file-association handler (document icon index 0, DDE on, the Open verb alone).
    void registerDocumentType(const QString& progId, const QString& description, const QString& extension,
                              const QString& iconFile, bool canOpen, bool registerWithShell, bool canSave,
                              const QMetaObject* mainWindowClass);

    // The first type whose extension ends the name, both in upper case; an empty extension
    // therefore matches every name. Null when none does.
    GDocumentType* documentTypeForFile(const QString& fileName) const;
    // The first registered type; null when there is none.
    GDocumentType* defaultDocumentType() const;
    GFileTypeList openFileTypes() const;
    // The savable types whose window class name is exactly the window's own most derived
    // class name: a window of a derived class gets none.
    GFileTypeList saveFileTypes(const GMainWindow* window) const;

private:
    QList<std::shared_ptr<GDocumentType>> m_types;
};
