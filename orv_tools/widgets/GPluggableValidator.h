#pragma once

#include "GPluggableValidatorCallback.h"

#include <QList>

#include <memory>
#include <vector>

// Lets code outside a widget add checks of its value. The widget runs them after its own
// type check, in registration order; every check runs, whatever an earlier one returned.
// Checks are never removed, so their objects must outlive the widget.
template <typename T>
class GPluggableValidator
{
public:
    virtual ~GPluggableValidator() = default;

    template <typename W>
    void addValidator(W* object, GValidationStateList (W::*member)(QObject* source, T value))
    {
        m_callbacks.push_back(std::make_unique<GPluggableValidatorCallback<T, W>>(object, member));
    }

    GValidationStateList runValidators(QObject* source, T value)
    {
        GValidationStateList states;
        for (const auto& callback : m_callbacks)
            states.append(callback->evaluate(source, value));
        return states;
    }

private:
    std::vector<std::unique_ptr<GPluggableValidatorCallbackBase<T>>> m_callbacks;
};
