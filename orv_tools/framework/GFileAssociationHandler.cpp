/*
 * Implements the handler as empty operations, so that callers need not ask whether the platform
 * has a shell interface.
 */
#include "GFileAssociationHandler.h"

void GFileAssociationHandler::registerFileType(const QString&, const QString&, const QString&, const QString&, int,
                                               bool, int)
{
}

void GFileAssociationHandler::registerVerb(const QString&, const QString&, const QString&, const QString&)
{
}

bool GFileAssociationHandler::nativeEventFilter(const QByteArray&, void*, qintptr*)
{
    return false;
}
