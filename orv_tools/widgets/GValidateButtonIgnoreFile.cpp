/*
 * Records an ignored id on the object it was given, then emits revalidate.
 */
#include "GValidateButtonIgnoreFile.h"

#include <QCoreApplication>
#include <QVariant>

GValidateButtonIgnoreFile::GValidateButtonIgnoreFile(QObject* target, const QString& id)
    : GValidateButton(QCoreApplication::translate("GValidateButtonIgnoreFile", "Ignore in file")), m_target(target), m_id(id)
{
}

void GValidateButtonIgnoreFile::exec()
{
    if (!m_target)
        return;
    // The property is read as a copy, so the extended list must be written back.
    QStringList ids = m_target->property("ignoredWarnings").toStringList();
    ids.append(m_id);
    m_target->setProperty("ignoredWarnings", ids);
    emit revalidate();
}
