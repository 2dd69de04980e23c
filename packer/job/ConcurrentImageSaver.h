#pragma once

#include "ExportSettings.h"
#include "PackedTextureImage.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <future>

// Finishes and writes packed texture images on a pool of its own while the caller paints the
// next ones. Pending saves (queued or running) are bounded in count by the thread count and in
// bytes by a budget of finishing memory, so that large sheets on many threads cannot exhaust
// memory; one save alone may exceed the budget, else it could never run.
class ConcurrentImageSaver
{
public:
    // Writes one image; an Error adds "Failed to save texture file <path>: <reason>" to the
    // errors.
    using SaveFunction = std::function<void(PackedTextureImage& image, const QString& path, const ExportSettings&)>;

    // A thread count of 0 saves on the caller's thread inside save(). An empty save function
    // stands for PackedTextureImage::save.
    ConcurrentImageSaver(int threadCount, qint64 byteBudget, SaveFunction saveFunction = {});
    // Waits for every pending save and lets no exception out.
    virtual ~ConcurrentImageSaver();
    ConcurrentImageSaver(const ConcurrentImageSaver&) = delete;
    ConcurrentImageSaver& operator=(const ConcurrentImageSaver&) = delete;

    // Blocks while the bound is reached. The settings must outlive the save. Run inline, an
    // exception of the save reaches the caller here.
    void save(PackedTextureImage image, const QString& path, const ExportSettings* settings);
    // Waits in queueing order. An exception thrown by a save (OutOfMemoryError while bleeding)
    // is thrown again, as itself, when its save is reached; later saves stay pending.
    void waitForDone();
    bool hasErrors() const;
    // The messages joined by line feeds, in the order the failures happened.
    QString errorText() const;

    // A quarter of the installed memory, at most 2 GiB: the run's memory budget.
    static qint64 defaultByteBudget();

private:
    void runSave(PackedTextureImage& image, const QString& path, const ExportSettings& settings);
    void acquire(qint64 bytes);
    void release(qint64 bytes);

    const int m_threadCount;
    const qint64 m_byteBudget;
    const SaveFunction m_saveFunction;
    QMutex m_boundMutex;
    QWaitCondition m_released;
    int m_pendingCount = 0;
    qint64 m_pendingBytes = 0;
    mutable QMutex m_errorMutex;
    QStringList m_errors;
    // Touched by the caller's thread only.
    std::deque<std::future<void>> m_futures;
    // Declared last: destroyed first, after its tasks are waited for.
    QThreadPool m_pool;
};
