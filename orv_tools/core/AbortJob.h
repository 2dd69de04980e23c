#pragma once

#include "IAbortCheck.h"
#include "IAbortJob.h"

#include <atomic>

// Lock-free job state: 0 running, 1 aborted, 2 finished.
class AbortJob : public IAbortJob, public IAbortCheck
{
public:
    enum State { Running = 0, Aborted = 1, Finished = 2 };

    int abort() override;
    void finish() override;
    int isAborted() const override;

    // Throws AbortException when the check (null means never) reads a stop.
    static void throwIfAborted(const IAbortCheck* check);

private:
    std::atomic<int> m_state{Running};
};
