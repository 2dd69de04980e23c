#pragma once

// Write face of a cancellable job, kept by its owner.
class IAbortJob
{
public:
    virtual ~IAbortJob() = default;
    // Returns the state before the call: 0 when this call aborted the job.
    virtual int abort() = 0;
    virtual void finish() = 0;
};
