/*
 * Hands its id to the shared GGlobalIgnoreList before emitting revalidate, so that listeners check
 * against the updated list.
 */
#include "GValidateButtonIgnoreGlobal.h"

#include "GGlobalIgnoreList.h"

#include <QCoreApplication>

GValidateButtonIgnoreGlobal::GValidateButtonIgnoreGlobal(const QString& id)
    : GValidateButton(QCoreApplication::translate("GValidateButtonIgnoreGlobal", "Ignore always")), m_id(id)
{
}

void GValidateButtonIgnoreGlobal::exec()
{
    GGlobalIgnoreList::instance()->ignoreGlobally(m_id);
    emit revalidate();
}
