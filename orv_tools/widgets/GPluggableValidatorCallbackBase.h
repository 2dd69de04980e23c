#pragma once

#include "GValidationState.h"

class QObject;

// One check of a widget's value registered from outside the widget.
template <typename T>
class GPluggableValidatorCallbackBase
{
public:
    virtual ~GPluggableValidatorCallbackBase() = default;
    virtual GValidationStateList evaluate(QObject* source, T value) = 0;
};
