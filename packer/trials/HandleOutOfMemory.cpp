/*
 * Runs work, strips the QUnhandledException layers from whatever it throws and rethrows the inner
 * exception, with std::bad_alloc turned into a translated Error.
 */
#include "HandleOutOfMemory.h"

#include "Error.h"

#include <QCoreApplication>
#include <QUnhandledException>

#include <exception>
#include <new>

namespace Polyvane {

namespace {

std::exception_ptr unwrapped(std::exception_ptr error)
{
    for (;;) {
        try {
            std::rethrow_exception(error);
        } catch (const QUnhandledException& wrapper) {
            // A wrapper that holds no exception is itself the error to report.
            if (!wrapper.exception())
                return error;
            error = wrapper.exception();
        } catch (...) {
            return error;
        }
    }
}

} // namespace

void handleOutOfMemory(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        const std::exception_ptr error = unwrapped(std::current_exception());
        try {
            // Rethrown so that its type picks the handler: anything but std::bad_alloc matches
            // nothing here and leaves from this line.
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            throw Error(QCoreApplication::translate(
                "Polyvane::TrialRunner",
                "Packing ran out of memory. Reduce the maximum texture size or the shape padding."));
        }
    }
}

} // namespace Polyvane
