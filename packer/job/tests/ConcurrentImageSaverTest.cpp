/*
 * Checks how ConcurrentImageSaver limits, orders and ends its saves. The first tests replace the
 * saving step with a function of their own, so blocking, errors and the thread used can be
 * observed without writing files; GatedSaves holds those saves back while BlockingCall tells
 * whether a further save call came back. The PaintingSaves tests use the saver's built-in step on
 * a real sheet and compare the files it writes. Objects that a save function refers to are
 * declared before the saver, whose destructor waits for saves that may still use them.
 */
#include "JobTestScene.h"

#include <ConcurrentImageSaver.h>
#include <Error.h>
#include <ImageCache.h>
#include <OutOfMemoryError.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace JobTesting;

namespace {

using namespace std::chrono_literals;

// The slot, the sheet and the settings live at namespace scope, so references and addresses handed
// to save stay valid while worker threads run.
const OutputTextureSlot smallSlot(QStringLiteral("Albedo"), QSize(8, 8));
// No group: painting leaves the image empty.
const PackedSheet emptySheet;

// Saves that wait at a gate until the test opens it, counting starts and ends.
class GatedSaves
{
public:
    // The returned function keeps a pointer to this object, so the object has to outlive the saver
    // that holds the function.
    ConcurrentImageSaver::SaveFunction function()
    {
        return [this](PackedTextureImage&, const QString&, const ExportSettings&) {
            ++started;
            gate.acquire();
            ++finished;
        };
    }

    // Starts without permits, so a save waits until the test releases one. Permits released before
    // a save starts are kept, and that save then passes straight through.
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
    // Joining waits for the call to return. A test must therefore release what the call waits for
    // before the scope ends, or the test hangs here.
    ~BlockingCall() { m_thread.join(); }
    bool returned() const { return m_returned; }
    // Polls up to two seconds; a blocked call is only ever given the short time.
    bool returnsWithin(std::chrono::milliseconds time) const
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (!m_returned && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        // Reads the flag once more, so a call that came back during the last sleep still counts as
        // returned.
        return m_returned;
    }

private:
    // Declared before the thread because members are initialised in this order: the thread may set
    // the flag as soon as it starts.
    std::atomic<bool> m_returned = false;
    std::thread m_thread;
};

const ExportSettings settings;

TEST(ConcurrentImageSaver, TheCallAfterThreadCountPendingSavesBlocksUntilOneEnds)
{
    GatedSaves saves;
    // A budget of 2^40 bytes is far above five 8 x 8 images, so only the thread count of 4 can
    // hold a call back.
    ConcurrentImageSaver saver(4, qint64(1) << 40, saves.function());
    for (int i = 0; i < 4; ++i)
        saver.save(emptySheet, smallSlot, QStringLiteral("file%1").arg(i), &settings);
    {
        BlockingCall fifth([&]() { saver.save(emptySheet, smallSlot, QStringLiteral("file4"), &settings); });
        EXPECT_FALSE(fifth.returnsWithin(150ms));
        EXPECT_EQ(saves.finished, 0);
        // One permit lets one of the four waiting saves end. That frees a single place, which is
        // enough for the fifth call to return.
        saves.gate.release();
        EXPECT_TRUE(fifth.returnsWithin(2000ms));
    }
    // Four saves are still waiting at the gate, so five permits cover them with one to spare.
    saves.gate.release(5);
    saver.waitForDone();
    EXPECT_EQ(saves.finished, 5);
    EXPECT_FALSE(saver.hasErrors());
    EXPECT_EQ(saver.errorText(), QString());
}

TEST(ConcurrentImageSaver, TheByteBudgetHoldsBackASaveThatWouldExceedIt)
{
    GatedSaves saves;
    const qint64 oneImage = PackedTextureImage::finishingBytes(smallSlot.originalSize());
    // The budget is one and a half images. The first save fits; a second would bring the total to
    // two images and has to wait, although three of the four threads are idle.
    ConcurrentImageSaver saver(4, oneImage + oneImage / 2, saves.function());
    saver.save(emptySheet, smallSlot, QStringLiteral("first"), &settings);
    {
        BlockingCall second([&]() { saver.save(emptySheet, smallSlot, QStringLiteral("second"), &settings); });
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
    // The permits are given in advance, since this test is about being admitted at all: a save
    // that could never fit the budget must not wait forever.
    saves.gate.release(3);
    ConcurrentImageSaver saver(4, 1, saves.function());
    for (int i = 0; i < 3; ++i)
        saver.save(emptySheet, smallSlot, QStringLiteral("file%1").arg(i), &settings);
    saver.waitForDone();
    EXPECT_EQ(saves.finished, 3);
}

TEST(ConcurrentImageSaver, ZeroThreadsSaveInsideTheCallOnTheCallersThread)
{
    // A default thread id equals that of no running thread, so the comparison below also fails
    // when the save function was never called.
    std::thread::id savingThread;
    ConcurrentImageSaver saver(0, 1, [&](PackedTextureImage&, const QString&, const ExportSettings&) {
        savingThread = std::this_thread::get_id();
    });
    saver.save(emptySheet, smallSlot, QStringLiteral("file"), &settings);
    EXPECT_EQ(savingThread, std::this_thread::get_id());
}

TEST(ConcurrentImageSaver, FailuresAreReportedOneLineEachInTheOrderTheyHappened)
{
    // Zero and one thread both run the saves one after another, which makes the order of the
    // failures predictable. With more threads the two bad files could fail in either order.
    for (const int threads : {0, 1}) {
        SCOPED_TRACE(threads);
        ConcurrentImageSaver saver(threads, qint64(1) << 40,
                                   [](PackedTextureImage&, const QString& path, const ExportSettings&) {
                                       // The error carries a staging path, while the expected text
                                       // names the path given to save:
                                       // "/work/.staging/bad/one.png" is reported as
                                       // "bad/one.png", followed by the system's reason alone.
                                       if (path.startsWith(QLatin1String("bad")))
                                           throw Error("Failed to write file: No space left on device",
                                                       "/work/.staging/" + path);
                                   });
        for (const QString path : {"bad/one.png", "good.png", "bad/two.png"})
            saver.save(emptySheet, smallSlot, path, &settings);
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
    saver.save(emptySheet, smallSlot, QStringLiteral("fine"), &settings);
    saver.save(emptySheet, smallSlot, QStringLiteral("huge"), &settings);
    // Unlike the write errors of the test above, which are collected as text, this exception has
    // to come out of the wait with its own type.
    EXPECT_THROW(saver.waitForDone(), OutOfMemoryError);
    // The failed save gave its place back.
    saver.save(emptySheet, smallSlot, QStringLiteral("after"), &settings);
    saver.save(emptySheet, smallSlot, QStringLiteral("after2"), &settings);
    // The exception was already delivered by the first wait. If this one threw it again, the test
    // would fail.
    saver.waitForDone();
}

TEST(ConcurrentImageSaver, DestroyingWithoutWaitingStillWaitsForEverySave)
{
    GatedSaves saves;
    {
        ConcurrentImageSaver saver(3, qint64(1) << 40, saves.function());
        for (int i = 0; i < 3; ++i)
            saver.save(emptySheet, smallSlot, QStringLiteral("file%1").arg(i), &settings);
        // Has to happen inside the scope: the saver's destructor waits for the three saves, and
        // they wait for these permits.
        saves.gate.release(3);
    }
    EXPECT_EQ(saves.finished, 3);
}

// Three textures of one sheet, turned, overlapping, transparent and missing, and a fourth
// whose source file holds no image.
class PaintingSaves : public testing::Test
{
protected:
    void SetUp() override
    {
        QImage albedo = noiseImage(QSize(40, 24), 21);
        albedo.setPixel(5, 5, qRgba(9, 8, 7, 100));
        const QString albedoPath = scene.writeTexture("albedo.png", albedo);
        const QString normalPath = scene.writeTexture("normal.png", noiseImage(QSize(20, 12), 22));
        // Written as a proper image first to obtain a path, then overwritten with text below, so
        // the file exists but cannot be decoded.
        brokenPath = scene.writeTexture("broken.png", noiseImage(QSize(40, 24), 23));
        QFile broken(brokenPath);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("no image");
        broken.close();
        // Comes after the overwriting, so the tests begin with no image held from an earlier read.
        ImageCache::clear();
        const auto group = scene.group({TextureSetEntry("Albedo", albedoPath, QSize(40, 24)),
                                        TextureSetEntry("NormalMap", normalPath, QSize(20, 12)),
                                        TextureSetEntry("Gloss", brokenPath, QSize(40, 24))},
                                       {uvRect(0.1, 0.1, 0.5, 0.6), QPolygonF({{0.7, 0.1}, {0.95, 0.5}, {0.7, 0.9}})});
        // The placements below refer to shapes 0 and 1, the rectangle and the triangle. A failed
        // assertion in SetUp keeps the test body from running.
        ASSERT_EQ(group->shapes().size(), 2);
        const QSize sheetSize(48, 48);
        // The group has no Emissive entry, which makes that texture the missing one. NormalMap is
        // painted at 24 x 24, half the sheet's size.
        textureSlots = {sheetSlot("Albedo", sheetSize, sheetSize), sheetSlot("NormalMap", QSize(24, 24), sheetSize),
                 sheetSlot("Emissive", sheetSize, sheetSize)};
        // Kept out of textureSlots so that the test comparing bytes does not paint it, yet still
        // part of the sheet.
        brokenSlot = sheetSlot("Gloss", sheetSize, sheetSize);
        sheet = handPackedSheet({{group, 0, QSize(40, 24), QPoint(30, 2), 90},
                                 {group, 1, QSize(40, 24), QPoint(20, 20), 180},
                                 {group, 0, QSize(40, 24), QPoint(2, 22), 0}},
                                textureSlots + QList<OutputTextureSlot>{brokenSlot}, sheetSize);
    }
    void TearDown() override { ImageCache::clear(); }

    PaintScene scene;
    QString brokenPath;
    QList<OutputTextureSlot> textureSlots;
    OutputTextureSlot brokenSlot;
    PackedSheet sheet;
    const ExportSettings pngSettings{QString(), "png", 100, 4, false};
};

TEST_F(PaintingSaves, EveryThreadCountWritesTheSameBytes)
{
    QList<QByteArray> firstDigests;
    // Zero threads comes first, so files painted on the calling thread are the reference for one
    // and three workers.
    for (const int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        const QString folder = scene.folder() + QStringLiteral("/threads%1").arg(threads);
        {
            ConcurrentImageSaver saver(threads, qint64(1) << 40);
            // Two rounds paint each texture twice under different names, so with three threads the
            // same sheet can be painted by several saves at once.
            for (int round = 0; round < 2; ++round)
                for (const OutputTextureSlot& slot : textureSlots)
                    saver.save(sheet, slot, QStringLiteral("%1/%2-%3.png").arg(folder, slot.textureType()).arg(round),
                               &pngSettings);
            saver.waitForDone();
            EXPECT_FALSE(saver.hasFailed());
        }
        // Digests are gathered by round and slot, not by the order in which saves finished, so the
        // lists can be compared between thread counts.
        QList<QByteArray> digests;
        for (int round = 0; round < 2; ++round) {
            for (const OutputTextureSlot& slot : textureSlots) {
                QFile file(QStringLiteral("%1/%2-%3.png").arg(folder, slot.textureType()).arg(round));
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
                digests.append(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
            }
        }
        if (firstDigests.isEmpty())
            firstDigests = digests;
        EXPECT_EQ(digests, firstDigests);
    }
}

TEST_F(PaintingSaves, ATextureThatCannotBeReadReachesTheWaiterAsItsOwnError)
{
    for (const int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        const QString folder = scene.folder() + QStringLiteral("/broken%1").arg(threads);
        ConcurrentImageSaver saver(threads, qint64(1) << 40);
        // Both calls to save and the wait are inside the try block, because without threads the
        // save runs in the call itself and the error may already surface there.
        try {
            saver.save(sheet, textureSlots[0], folder + "/albedo.png", &pngSettings);
            saver.save(sheet, brokenSlot, folder + "/gloss.png", &pngSettings);
            saver.waitForDone();
            FAIL() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.toString(), "Failed to read texture " + brokenPath + ": the file is damaged: not a PNG file");
        }
        // A texture that cannot be read marks the saver as failed but is not listed among the
        // collected save errors, so the two queries differ here.
        EXPECT_TRUE(saver.hasFailed());
        EXPECT_FALSE(saver.hasErrors());
        // The save queued before the broken one still has to complete. With two threads the wait
        // must not throw while it is unfinished, or this file might be absent.
        EXPECT_TRUE(QFileInfo(folder + "/albedo.png").isFile());
        EXPECT_FALSE(QFileInfo::exists(folder + "/gloss.png"));
    }
}

} // namespace
