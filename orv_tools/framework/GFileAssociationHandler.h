#pragma once

#include <QByteArray>
#include <QString>

// Registers document types with the desktop shell and serves the shell's requests to open
// documents in the running instance. This platform has no such shell interface, so every
// operation does nothing; the document-type registry and the application object still call
// it on every platform.
class GFileAssociationHandler
{
public:
    // Bit flags of the verbs a registered type offers.
    enum Verb { Open = 1, New = 2, Print = 4 };

    virtual ~GFileAssociationHandler() = default;

    virtual void registerFileType(const QString& progId, const QString& description, const QString& extension,
                                  const QString& iconFile, int iconIndex, bool useDde, int verbs);
    virtual void registerVerb(const QString& verb, const QString& progId, const QString& arguments,
                              const QString& ddeCommand);
    // False: the message was not handled.
    virtual bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result);
};
