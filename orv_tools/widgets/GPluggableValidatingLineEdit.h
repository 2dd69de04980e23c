#pragma once

#include "GPluggableValidator.h"
#include "GValidatingLineEdit.h"

// A validating line edit whose states come from the checks plugged in from outside.
class GPluggableValidatingLineEdit : public GValidatingLineEdit, public GPluggableValidator<QString>
{
    Q_OBJECT
public:
    explicit GPluggableValidatingLineEdit(QWidget* parent);

protected slots:
    GValidationStateList validate(const QString& text) override;
};
