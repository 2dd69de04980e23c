#pragma once

#include "Error.h"

#include <QString>
#include <gtest/gtest.h>

// The message of the Error the statement throws, for tests whose message is part of the
// behaviour; a test failure and a null string when it throws none.
template <typename Statement>
QString thrownMessage(Statement&& statement)
{
    try {
        statement();
    } catch (const Error& error) {
        return error.message();
    }
    ADD_FAILURE() << "no Error was thrown";
    return QString();
}
