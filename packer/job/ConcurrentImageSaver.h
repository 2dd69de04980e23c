#pragma once

#include "ExportSettings.h"
#include "PackedTextureImage.h"

#include <OutputTextureSlot.h>
#include <PackedSheet.h>

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>
#include <future>

// Paints, finishes and writes the textures of packed sheets on a pool of its own, one task per
// texture, so that the caller only queues them. Pending saves (queued or running) are bounded in
// count by the thread count and in bytes by a budget of painting and finishing memory, so that
// large sheets on many threads cannot exhaust memory; one save alone may exceed the budget, else
// it could never run. A save's image exists only inside its task.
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

    // Paints the sheet's texture of the slot, then saves it. Blocks while the bound is reached.
    // The settings must outlive the save. Run inline, an exception of the save reaches the
    // caller here.
    void save(const PackedSheet& sheet, const OutputTextureSlot& slot, const QString& path,
              const ExportSettings* settings);
    // Waits in queueing order. An exception thrown by painting (Error for a texture that cannot
    // be read) or by a save (OutOfMemoryError while bleeding) is thrown again, as itself, when
    // its save is reached; later saves stay pending.
    void waitForDone();
    // A save failed with a message.
    bool hasErrors() const;
    // A save failed with a message or an exception: queueing more is wasted work.
    bool hasFailed() const;
    // The messages joined by line feeds, in the order the failures happened.
    QString errorText() const;

    // A quarter of the installed memory, at most 2 GiB: the run's memory budget.
    static qint64 defaultByteBudget();

private:
    void paintAndSave(const PackedSheet& sheet, const OutputTextureSlot& slot, const QString& path,
                      const ExportSettings& settings);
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
    std::atomic<bool> m_failed = false;
    // Touched by the caller's thread only.
    std::deque<std::future<void>> m_futures;
    // Declared last: destroyed first, after its tasks are waited for.
    QThreadPool m_pool;
};
