#pragma once

#include "CountingObserver.h"

#include <gtest/gtest.h>

// The rule of P decides valueEquals, and setValueNoUndo must agree with it: it stores and
// notifies exactly when the values differ.
template <typename P>
bool equalByRule(const typename P::ValueType& a, const typename P::ValueType& b)
{
    P first(nullptr, a);
    P second(nullptr, b);
    const bool equal = first.valueEquals(second);
    CountingObserver observer;
    first.addObserver(&observer);
    first.setValueNoUndo(b);
    EXPECT_EQ(observer.changes, equal ? 0 : 1);
    return equal;
}
