/*
 * Keeps the document types in a list whose order matters: the first match serves a file and the
 * first entry is the default. The lists for the file dialogs are built anew on each call, so they
 * include types registered since. The registry owns the types, and callers get plain pointers that
 * they must not delete.
 */
#include "GDocumentTypeRegistry.h"

#include "GApplication.h"
#include "GDocumentType.h"
#include "GMainWindow.h"

#include <GFileAssociationHandler.h>

GDocumentTypeRegistry::GDocumentTypeRegistry() = default;

GDocumentTypeRegistry::~GDocumentTypeRegistry() = default;

GDocumentTypeRegistry* GDocumentTypeRegistry::instance()
{
    static auto* registry = new GDocumentTypeRegistry;
    return registry;
}

void GDocumentTypeRegistry::registerDocumentType(const QString& progId, const QString& description,
                                                 const QString& extension, const QString& iconFile, bool canOpen,
                                                 bool registerWithShell, bool canSave,
                                                 const QMetaObject* mainWindowClass)
{
    // The list holds shared pointers, so when it grows the types stay where they are and pointers
    // handed out earlier remain valid.
    m_types.append(
        std::make_shared<GDocumentType>(progId, description, extension, iconFile, canOpen, canSave, mainWindowClass));
    if (registerWithShell) {
        // Without a running GApplication the shell step is skipped; the type is registered here
        // all the same.
        if (GApplication* application = GApplication::instance())
            application->associationHandler()->registerFileType(progId, description, extension, iconFile, 0, true,
                                                                GFileAssociationHandler::Open);
    }
}

GDocumentType* GDocumentTypeRegistry::documentTypeForFile(const QString& fileName) const
{
    const QString name = fileName.toUpper();
    for (const auto& type : m_types) {
        // "Report.ORV" matches ".orv", as both become ".ORV". Where two extensions fit, order
        // decides: with ".gz" registered before ".tar.gz", "a.tar.gz" gets the ".gz" type.
        if (name.endsWith(type->extension().toUpper()))
            return type.get();
    }
    return nullptr;
}

GDocumentType* GDocumentTypeRegistry::defaultDocumentType() const
{
    return m_types.isEmpty() ? nullptr : m_types.first().get();
}

GFileTypeList GDocumentTypeRegistry::openFileTypes() const
{
    GFileTypeList list;
    for (const auto& type : m_types) {
        if (type->canOpen())
            list.add(type->extension(), type->description());
    }
    return list;
}

GFileTypeList GDocumentTypeRegistry::saveFileTypes(const GMainWindow* window) const
{
    GFileTypeList list;
    // metaObject() is virtual, so this is the name of the window's real class, not of the
    // pointer's type. The window must not be null.
    const QString windowClass = QString::fromLatin1(window->metaObject()->className());
    for (const auto& type : m_types) {
        if (type->canSave() && type->mainWindowClassName() == windowClass)
            list.add(type->extension(), type->description());
    }
    return list;
}
