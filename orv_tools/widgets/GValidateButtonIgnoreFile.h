#pragma once

#include "GValidateButton.h"

#include <QPointer>

// "Ignore in file": appends the id to the string-list property "ignoredWarnings" of the
// object that stands for the file. Does nothing once that object is gone.
class GValidateButtonIgnoreFile : public GValidateButton
{
public:
    GValidateButtonIgnoreFile(QObject* target, const QString& id);

private:
    void exec() override;

    QPointer<QObject> m_target;
    QString m_id;
};
