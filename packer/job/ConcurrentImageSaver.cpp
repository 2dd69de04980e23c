/*
 * Paints and writes sheet textures away from the caller's thread while bounding what is pending.
 * save() reserves room with acquire(), keeps the future of the task and starts it on the pool; the
 * task gives the room back as it ends. Failures go two ways: an Error of the save function, other
 * than OutOfMemoryError, becomes a line in m_errors, while other exceptions travel through the
 * future to waitForDone(). Both kinds set m_failed.
 */
#include "ConcurrentImageSaver.h"

#include <Error.h>
#include <GroupSheetPacker.h>
#include <OutOfMemoryError.h>
#include <SystemInquiry.h>

#include <QMutexLocker>

#include <memory>

ConcurrentImageSaver::ConcurrentImageSaver(int threadCount, qint64 byteBudget, SaveFunction saveFunction)
    : m_threadCount(qMax(0, threadCount))
    , m_byteBudget(byteBudget)
    , m_saveFunction(saveFunction ? std::move(saveFunction)
                                  : [](PackedTextureImage& image, const QString& path, const ExportSettings& settings) {
                                        image.save(path, settings);
                                    })
{
    // The pool gets at least one thread even in inline mode, where save() never uses it.
    m_pool.setMaxThreadCount(qMax(1, m_threadCount));
}

ConcurrentImageSaver::~ConcurrentImageSaver()
{
    // wait() does not rethrow a stored exception as get() would. A future can be ready before its
    // pool thread has let go of the task, hence the second wait on the pool.
    for (std::future<void>& future : m_futures)
        future.wait();
    m_pool.waitForDone();
}

void ConcurrentImageSaver::save(const PackedSheet& sheet, const OutputTextureSlot& slot, const QString& path,
                                const ExportSettings* settings)
{
    if (m_threadCount == 0) {
        paintAndSave(sheet, slot, path, *settings);
        return;
    }
    const qint64 bytes = PackedTextureImage::finishingBytes(slot.originalSize());
    acquire(bytes);
    // The bound is given back however the task ends.
    struct PendingSave
    {
        ConcurrentImageSaver* saver;
        qint64 bytes;
        ~PendingSave() { saver->release(bytes); }
    };
    // A packaged_task can only be moved, while the pool's function has to be copyable, so both
    // share it by pointer. Sheet, slot and path are captured by value; of the settings only the
    // pointer is.
    auto task = std::make_shared<std::packaged_task<void()>>([this, sheet, slot, path, settings, bytes]() {
        const PendingSave pending{this, bytes};
        paintAndSave(sheet, slot, path, *settings);
    });
    m_futures.push_back(task->get_future());
    m_pool.start([task]() { (*task)(); });
}

void ConcurrentImageSaver::waitForDone()
{
    while (!m_futures.empty()) {
        std::future<void> future = std::move(m_futures.front());
        // Taken off the queue before get(), so that after an exception the next call goes on with
        // the following save.
        m_futures.pop_front();
        future.get();
    }
}

bool ConcurrentImageSaver::hasErrors() const
{
    const QMutexLocker locker(&m_errorMutex);
    return !m_errors.isEmpty();
}

bool ConcurrentImageSaver::hasFailed() const
{
    return m_failed;
}

QString ConcurrentImageSaver::errorText() const
{
    const QMutexLocker locker(&m_errorMutex);
    return m_errors.join(QLatin1Char('\n'));
}

qint64 ConcurrentImageSaver::defaultByteBudget()
{
    return GroupSheetPacker::trialMemoryBudget(SystemInquiry::instance()->physicalMemory());
}

void ConcurrentImageSaver::paintAndSave(const PackedSheet& sheet, const OutputTextureSlot& slot, const QString& path,
                                        const ExportSettings& settings)
{
    try {
        PackedTextureImage image(slot);
        image.paint(sheet);
        runSave(image, path, settings);
    } catch (...) {
        m_failed = true;
        throw;
    }
}

// For the path "out/a.png", the message "Cannot write tmp1: Disk full" is recorded as "Failed to
// save texture file out/a.png: Disk full". A message without ": " is kept whole.
void ConcurrentImageSaver::runSave(PackedTextureImage& image, const QString& path, const ExportSettings& settings)
{
    try {
        m_saveFunction(image, path, settings);
    } catch (const OutOfMemoryError&) {
        throw;
    } catch (const Error& error) {
        // Writers end their messages with the reason, often the system's ("No space left on
        // device"); what comes before names the file they wrote, which may be a staging name.
        const QString reason = error.message().section(QStringLiteral(": "), -1);
        const QMutexLocker locker(&m_errorMutex);
        m_errors.append(QStringLiteral("Failed to save texture file %1: %2").arg(path, reason));
        m_failed = true;
    }
}

void ConcurrentImageSaver::acquire(qint64 bytes)
{
    QMutexLocker locker(&m_boundMutex);
    // With a budget of 100 and 60 pending, a save of 50 waits, as 110 > 100. With nothing pending,
    // one of 150 goes through.
    while (m_pendingCount >= m_threadCount || (m_pendingCount > 0 && m_pendingBytes + bytes > m_byteBudget))
        m_released.wait(&m_boundMutex);
    ++m_pendingCount;
    m_pendingBytes += bytes;
}

void ConcurrentImageSaver::release(qint64 bytes)
{
    const QMutexLocker locker(&m_boundMutex);
    --m_pendingCount;
    m_pendingBytes -= bytes;
    m_released.wakeAll();
}
