#pragma once

#include "GValidateButton.h"

// "Ignore always": puts the id on the global ignore list, then asks for revalidation even
// when the id was already there.
class GValidateButtonIgnoreGlobal : public GValidateButton
{
public:
    explicit GValidateButtonIgnoreGlobal(const QString& id);

private:
    void exec() override;

    QString m_id;
};
