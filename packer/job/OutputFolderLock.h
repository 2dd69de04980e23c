#pragma once

#include <QString>

// Keeps other runs out of an output folder while a run writes into it: a second run would take
// the first one's journal for a stopped run's and undo it. The lock is an flock on a file of
// the run's own working names in the folder, which the lock removes when it ends.
class OutputFolderLock
{
public:
    // Throws Error when another run holds the folder ("another run is writing into ..."), when
    // the lock file belongs to another account that keeps this one from opening it (naming the
    // account), or when the lock file's name holds a link or anything else that is not a lock
    // file.
    explicit OutputFolderLock(const QString& outputFolder);
    ~OutputFolderLock();
    OutputFolderLock(const OutputFolderLock&) = delete;
    OutputFolderLock& operator=(const OutputFolderLock&) = delete;

    static const QString fileName;

private:
    QString m_path;
    int m_descriptor = -1;
};
