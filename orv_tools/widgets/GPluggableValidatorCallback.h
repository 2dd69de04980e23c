#pragma once

#include "GPluggableValidatorCallbackBase.h"

// A member function of W and the object to call it on; the object is not owned.
template <typename T, typename W>
class GPluggableValidatorCallback : public GPluggableValidatorCallbackBase<T>
{
public:
    using Member = GValidationStateList (W::*)(QObject* source, T value);

    GPluggableValidatorCallback(W* object, Member member) : m_object(object), m_member(member) {}

    GValidationStateList evaluate(QObject* source, T value) override { return (m_object->*m_member)(source, value); }

private:
    W* m_object;
    Member m_member;
};
