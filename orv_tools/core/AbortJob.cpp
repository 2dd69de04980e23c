/*
 * Holds a job's state in one atomic integer, so that one thread can request a stop while another
 * polls for it.
 */
#include "AbortJob.h"

#include "AbortException.h"

int AbortJob::abort()
{
    // A failed exchange loads the current state into expected: 0 means this call aborted the job,
    // 1 or 2 that it was already aborted or finished.
    int expected = Running;
    m_state.compare_exchange_strong(expected, Aborted);
    return expected;
}

void AbortJob::finish()
{
    m_state.store(Finished);
}

int AbortJob::isAborted() const
{
    return m_state.load();
}

void AbortJob::throwIfAborted(const IAbortCheck* check)
{
    if (check && check->isAborted() != 0)
        throw AbortException();
}
