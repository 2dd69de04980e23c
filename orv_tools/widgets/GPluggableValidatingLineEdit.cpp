/*
 * Runs the registered checks with the edit itself as their source.
 */
#include "GPluggableValidatingLineEdit.h"

GPluggableValidatingLineEdit::GPluggableValidatingLineEdit(QWidget* parent) : GValidatingLineEdit(parent) {}

GValidationStateList GPluggableValidatingLineEdit::validate(const QString& text)
{
    return runValidators(this, text);
}
