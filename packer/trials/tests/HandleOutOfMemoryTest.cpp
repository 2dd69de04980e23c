/*
 * Checks that handleOutOfMemory turns a failed allocation into an Error with a text for the user,
 * whether it arrives bare or wrapped, and lets other exceptions through with their own type.
 */
#include "HandleOutOfMemory.h"

#include "AbortException.h"
#include "Error.h"

#include <QThreadPool>
#include <QUnhandledException>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace Polyvane;

namespace {

const QString outOfMemoryText = "Packing ran out of memory. Reduce the maximum texture size or the shape padding.";

TEST(HandleOutOfMemory, badAllocBecomesErrorEvenWhenWrapped)
{
    const std::function<void()> cases[] = {
        [] { throw std::bad_alloc(); },
        [] { throw QUnhandledException(std::make_exception_ptr(std::bad_alloc())); },
        [] {
            // The exception is thrown on a pool thread; QtConcurrent stores it and
            // waitForFinished() rethrows it here, wrapped in a QUnhandledException.
            QThreadPool pool;
            QList<int> items{1, 2, 3};
            QtConcurrent::map(&pool, items, [](int) { throw std::bad_alloc(); }).waitForFinished();
        },
    };
    for (const auto& work : cases) {
        try {
            handleOutOfMemory(work);
            // Returns from the test at once, so later cases do not run.
            FAIL() << "no exception";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), outOfMemoryText);
            // A null file and line -1 mean the error names no source position.
            EXPECT_TRUE(error.file().isNull());
            EXPECT_EQ(error.line(), -1);
        }
    }
}

TEST(HandleOutOfMemory, otherExceptionsPassUnwrapped)
{
    EXPECT_NO_THROW(handleOutOfMemory([] {}));
    EXPECT_THROW(handleOutOfMemory([] { throw AbortException(); }), AbortException);
    // The wrapper must be gone: the caller sees the AbortException itself.
    EXPECT_THROW(handleOutOfMemory([] { throw QUnhandledException(std::make_exception_ptr(AbortException())); }),
                 AbortException);
    EXPECT_THROW(handleOutOfMemory([] { throw std::runtime_error("x"); }), std::runtime_error);
    try {
        handleOutOfMemory([] { throw Error("kept"); });
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "kept");
    }
}

} // namespace
