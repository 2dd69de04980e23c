#include <ConcurrentImageSaver.h>
#include <Error.h>
#include <OutOfMemoryError.h>

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

PackedTextureImage smallImage()
{
    return PackedTextureImage(OutputTextureSlot(QStringLiteral("Albedo"), QSize(8, 8)));
}

// Saves that wait at a gate until the test opens it, counting starts and ends.
class GatedSaves
{
public:
    ConcurrentImageSaver::SaveFunction function()
    {
        return [this](PackedTextureImage&, const QString&, const ExportSettings&) {
            ++started;
            gate.acquire();
            ++finished;
        };
    }

    QSemaphore gate;
    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
};

// Runs the call on a thread of its own; returned() tells whether it came back.
class BlockingCall
{
public:
    explicit BlockingCall(std::function<void()> call)
        : m_thread([this, call]() {
            call();
            m_returned = true;
        })
    {
    }
    ~BlockingCall() { m_thread.join(); }
    bool returned() const { return m_returned; }
    // Polls up to two seconds; a blocked call is only ever given the short time.
    bool returnsWithin(std::chrono::milliseconds time) const
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (!m_returned && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return m_returned;
    }

private:
    std::atomic<bool> m_returned = false;
    std::thread m_thread;
};

const ExportSettings settings;

TEST(ConcurrentImageSaver, TheCallAfterThreadCountPendingSavesBlocksUntilOneEnds)
{
    GatedSaves saves;
    ConcurrentImageSaver saver(4, qint64(1) << 40, saves.function());
    for (int i = 0; i < 4; ++i)
        saver.save(smallImage(), QStringLiteral("file%1").arg(i), &settings);
    {
        BlockingCall fifth([&]() { saver.save(smallImage(), QStringLiteral("file4"), &settings); });
        EXPECT_FALSE(fifth.returnsWithin(150ms));
        EXPECT_EQ(saves.finished, 0);
        saves.gate.release();
        EXPECT_TRUE(fifth.returnsWithin(2000ms));
    }
    saves.gate.release(5);
    saver.waitForDone();
    EXPECT_EQ(saves.finished, 5);
    EXPECT_FALSE(saver.hasErrors());
    EXPECT_EQ(saver.errorText(), QString());
}

TEST(ConcurrentImageSaver, TheByteBudgetHoldsBackASaveThatWouldExceedIt)
{
    GatedSaves saves;
    const qint64 oneImage = smallImage().finishingBytes();
    ConcurrentImageSaver saver(4, oneImage + oneImage / 2, saves.function());
    saver.save(smallImage(), QStringLiteral("first"), &settings);
    {
        BlockingCall second([&]() { saver.save(smallImage(), QStringLiteral("second"), &settings); });
        EXPECT_FALSE(second.returnsWithin(150ms));
        saves.gate.release();
        EXPECT_TRUE(second.returnsWithin(2000ms));
    }
    saves.gate.release();
    saver.waitForDone();
    EXPECT_EQ(saves.finished, 2);
}

TEST(ConcurrentImageSaver, AnImageLargerThanTheBudgetStillSavesAlone)
{
    GatedSaves saves;
    saves.gate.release(3);
    ConcurrentImageSaver saver(4, 1, saves.function());
    for (int i = 0; i < 3; ++i)
        saver.save(smallImage(), QStringLiteral("file%1").arg(i), &settings);
    saver.waitForDone();
    EXPECT_EQ(saves.finished, 3);
}

TEST(ConcurrentImageSaver, ZeroThreadsSaveInsideTheCallOnTheCallersThread)
{
    std::thread::id savingThread;
    ConcurrentImageSaver saver(0, 1, [&](PackedTextureImage&, const QString&, const ExportSettings&) {
        savingThread = std::this_thread::get_id();
    });
    saver.save(smallImage(), QStringLiteral("file"), &settings);
    EXPECT_EQ(savingThread, std::this_thread::get_id());
}

TEST(ConcurrentImageSaver, FailuresAreReportedOneLineEachInTheOrderTheyHappened)
{
    for (const int threads : {0, 1}) {
        SCOPED_TRACE(threads);
        ConcurrentImageSaver saver(threads, qint64(1) << 40,
                                   [](PackedTextureImage&, const QString& path, const ExportSettings&) {
                                       if (path.startsWith(QLatin1String("bad")))
                                           throw Error("Failed to write file: No space left on device",
                                                       "/work/.staging/" + path);
                                   });
        for (const QString path : {"bad/one.png", "good.png", "bad/two.png"})
            saver.save(smallImage(), path, &settings);
        saver.waitForDone();
        EXPECT_TRUE(saver.hasErrors());
        EXPECT_EQ(saver.errorText(),
                  "Failed to save texture file bad/one.png: No space left on device\n"
                  "Failed to save texture file bad/two.png: No space left on device");
    }
}

TEST(ConcurrentImageSaver, AnExceptionOfASaveReachesTheWaiterAsItself)
{
    ConcurrentImageSaver saver(2, qint64(1) << 40, [](PackedTextureImage&, const QString& path, const ExportSettings&) {
        if (path == QLatin1String("huge"))
            throw OutOfMemoryError();
    });
    saver.save(smallImage(), QStringLiteral("fine"), &settings);
    saver.save(smallImage(), QStringLiteral("huge"), &settings);
    EXPECT_THROW(saver.waitForDone(), OutOfMemoryError);
    // The failed save gave its place back.
    saver.save(smallImage(), QStringLiteral("after"), &settings);
    saver.save(smallImage(), QStringLiteral("after2"), &settings);
    saver.waitForDone();
}

TEST(ConcurrentImageSaver, DestroyingWithoutWaitingStillWaitsForEverySave)
{
    GatedSaves saves;
    {
        ConcurrentImageSaver saver(3, qint64(1) << 40, saves.function());
        for (int i = 0; i < 3; ++i)
            saver.save(smallImage(), QStringLiteral("file%1").arg(i), &settings);
        saves.gate.release(3);
    }
    EXPECT_EQ(saves.finished, 3);
}

} // namespace
