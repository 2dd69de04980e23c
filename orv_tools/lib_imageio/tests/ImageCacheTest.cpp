/*
 * Exercises the process-wide image cache through its static functions: files are written to a
 * temporary directory, read through the cache, then changed or deleted behind its back. Deleting a
 * file is a frequent probe, as a later answer can then come from memory alone. Changes on disk are
 * picked up by the check that activate() runs, so tests call it at the point where a change should
 * count. The later tests cover the instance's thread, concurrent use and eviction.
 */
#include "Error.h"
#include "ImageCache.h"
#include "TestImages.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// The change check is private: the application runs it on activation.
void activate()
{
    // The check is looked up by name, and the direct connection runs it in the calling thread, so
    // its effects are complete when this returns.
    QMetaObject::invokeMethod(ImageCache::instance(), "checkForChanges", Qt::DirectConnection);
}

// ReadWrite keeps the content, where WriteOnly would empty the file, but it creates a missing one.
// A time some seconds ahead differs from the old one even if the file system stores times
// coarsely.
void touch(const QString& path, int secondsLater)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater), QFileDevice::FileModificationTime));
}

class ImageCacheTest : public ::testing::Test
{
protected:
    // The cache outlives a single test, so its entries are dropped both before and after.
    void SetUp() override { ImageCache::clear(); }
    void TearDown() override { ImageCache::clear(); }

    QString write(const QString& name, const QImage& image, const char* format = "PNG")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(ImageCacheTest, readsAFileOnceAndSharesItsPixels)
{
    const QString path = write("a.png", TestImages::pattern(20, 10, QImage::Format_ARGB32));
    const QImage first = ImageCache::image(path);
    QFile::remove(path);
    const QImage second = ImageCache::image(path);
    ASSERT_FALSE(second.isNull());
    // The same address means one shared pixel buffer and not an equal copy.
    EXPECT_EQ(second.constBits(), first.constBits());
    EXPECT_EQ(ImageCache::imageSize(path), QSize(20, 10));
    EXPECT_GT(ImageCache::fileSize(path), 0);
    EXPECT_TRUE(ImageCache::image(path.toUpper()).isNull());  // another spelling is another entry
}

TEST_F(ImageCacheTest, failedReadsAreReportedAndTriedAgain)
{
    const QString path = dir.filePath("late.png");
    EXPECT_TRUE(ImageCache::image(path).isNull());
    EXPECT_EQ(ImageCache::fileSize(path), 0);
    try {
        ImageCache::imageSize(path);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Failed to read image data from " + path + ": " + QString::fromLocal8Bit(strerror(ENOENT)));
    }
    write("late.png", TestImages::pattern(3, 4, QImage::Format_RGB32));
    // No clear or activation comes between, so the failed read must not have been remembered.
    EXPECT_EQ(ImageCache::imageSize(path), QSize(3, 4));
}

TEST_F(ImageCacheTest, unreadableImagesAreReportedWithTheReason)
{
    // 18 zero bytes are a complete TGA header, so the fault found is the size 0 x 0, whereas 4
    // bytes are too few for a PSD header.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"broken.png", "not a png", "the file is damaged: not a PNG file"},
        {"broken.tga", QByteArray(18, '\0'), "the file is damaged: the header declares 0 x 0 pixels"},
        {"broken.psd", "8BPS", "the file is truncated: the file ends within its 26-byte header"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        try {
            ImageCache::imageSize(path);
            ADD_FAILURE() << c.name;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "Failed to read image data from " + path + ": " + c.reason);
        }
    }
}

TEST_F(ImageCacheTest, activationDropsChangedFilesAndSignalsOnce)
{
    const QString a = write("a.png", TestImages::pattern(6, 6, QImage::Format_RGB32));
    const QString b = write("b.png", TestImages::pattern(7, 7, QImage::Format_RGB32));
    ImageCache::image(a);
    ImageCache::image(b);
    QSignalSpy spy(ImageCache::instance(), &ImageCache::imagesChangedOnDisk);
    activate();
    EXPECT_EQ(spy.count(), 0);

    // Two changed files give one signal. The next check stays silent, as the changed entries are
    // already gone.
    touch(a, 10);
    touch(b, 20);
    activate();
    EXPECT_EQ(spy.count(), 1);
    activate();
    EXPECT_EQ(spy.count(), 1);

    // Reading the new file puts a back into the cache, so its removal counts as a change; b was
    // not read again and plays no part.
    write("a.png", TestImages::pattern(9, 2, QImage::Format_RGB32));
    EXPECT_EQ(ImageCache::imageSize(a), QSize(9, 2));
    QFile::remove(a);
    activate();
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(ImageCacheTest, preloadCountsWhatIsAvailableAndReadsThroughThePlugins)
{
    const QString png = write("p.png", TestImages::pattern(5, 5, QImage::Format_RGB32));
    const QString tga = dir.filePath("t.tga");
    ASSERT_TRUE(QFile::copy(png, dir.filePath("copy.png")));
    QImage targa = TestImages::pattern(4, 4, QImage::Format_ARGB32);
    {
        // Qt's TGA reader is not used: only our plug-in knows this file.
        QFile file(tga);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray header(18, '\0');
        // An uncompressed true-colour image of 4 x 4 pixels with 32 bits each. 0x28 is 0x20 for
        // rows from the top down plus 8 alpha bits, which matches the order in which the loop
        // writes.
        header[2] = 2;
        header[12] = header[14] = 4;
        header[16] = 32;
        header[17] = 0x28;
        file.write(header);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const QRgb p = targa.pixel(x, y);
                const char bgra[4] = {char(qBlue(p)), char(qGreen(p)), char(qRed(p)), char(qAlpha(p))};
                file.write(bgra, 4);
            }
    }
    // The result counts list entries: png twice and tga once, without the missing file. The later
    // call finds both files deleted, so cached images count as available too.
    EXPECT_EQ(ImageCache::preload({png, tga, dir.filePath("missing.png"), png}), 3);
    EXPECT_EQ(ImageCache::image(tga), targa);
    QFile::remove(png);
    QFile::remove(tga);
    EXPECT_EQ(ImageCache::preload({png, tga}), 2);
    EXPECT_FALSE(ImageCache::supportedFormats().isEmpty());
}

TEST(ImageCacheInstanceDeathTest, livesInTheGuiThreadWhoeverCreatesIt)
{
    // A fresh process runs only this test, so a worker thread really is the first to ask.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // result() blocks the GUI thread without running its event loop, so creating the instance must
    // not wait for that thread. _Exit ends the child process at once, with 0 if the threads match.
    EXPECT_EXIT(
        {
            QThreadPool pool;
            const ImageCache* cache = QtConcurrent::run(&pool, [] { return ImageCache::instance(); }).result();
            std::_Exit(cache->thread() == QCoreApplication::instance()->thread() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The GUI thread checks for changes while eight workers read, query and preload.
TEST_F(ImageCacheTest, staysConsistentUnderConcurrentUse)
{
    QStringList paths;
    // Image i is 8 + i pixels wide, so the width tells whether an answer belongs to its path:
    // s3.png must give 11.
    for (int i = 0; i < 12; ++i)
        paths.append(write(QString("s%1.png").arg(i), TestImages::pattern(8 + i, 8, QImage::Format_ARGB32, quint32(i))));
    paths.append(dir.filePath("missing.png"));
    // Workers go on until the GUI thread has checked for changes a few times, and the GUI thread
    // goes on until the workers end, so the two really overlap.
    std::atomic<int> activations{0};
    std::atomic<int> wrongSizes{0};
    // Declared after the counters and paths that the workers use by reference: the pool's
    // destructor waits for the workers before those go.
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    QList<QFuture<void>> workers;
    for (int w = 0; w < 8; ++w) {
        workers.append(QtConcurrent::run(&pool, [&, w] {
            for (int round = 0; round < 300 || activations < 10; ++round) {
                // 7 and the 13 paths have no common factor, so a worker visits each path within 13
                // rounds; w shifts where it starts.
                const int i = (round * 7 + w) % paths.size();
                const QImage image = ImageCache::image(paths[i]);
                if (i < 12 && !image.isNull() && image.width() != 8 + i)
                    ++wrongSizes;
                try {
                    // Index 12 is the missing file, for which the exception is the right answer;
                    // for the others it counts as an error.
                    if (ImageCache::imageSize(paths[i]).width() != 8 + i)
                        ++wrongSizes;
                } catch (const Error&) {
                    if (i < 12)
                        ++wrongSizes;
                }
                ImageCache::fileSize(paths[i]);
                if (round % 50 == w)
                    ImageCache::preload(paths.mid(i, 3));
                if (round % 97 == 0)
                    ImageCache::clear();
            }
        }));
    }
    const auto working = [&workers] {
        return std::any_of(workers.begin(), workers.end(), [](const QFuture<void>& w) { return !w.isFinished(); });
    };
    for (int round = 0; working(); ++round) {
        // round % 12 leaves out the missing file, which touch would create. The growing offset
        // gives a file a new time whenever its turn comes again.
        touch(paths[round % 12], round + 1);
        activate();
        ++activations;
        QCoreApplication::processEvents();
    }
    EXPECT_GE(activations, 10);
    EXPECT_EQ(wrongSizes, 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ImageCache::imageSize(paths[i]), QSize(8 + i, 8));
}

TEST_F(ImageCacheTest, evenSmallImagesCostSomething)
{
    // With a cost of at least 1 a full cache evicts instead of growing without bound.
    const QString source = write("small.png", TestImages::pattern(4, 4, QImage::Format_RGB32));
    QStringList paths;
    // The loop includes MaxCost, so MaxCost + 1 images come in and at least one has to go. Once
    // the files are deleted only a cached image can be returned: the first must be gone and the
    // last still there.
    for (int i = 0; i <= ImageCache::MaxCost; ++i) {
        paths.append(dir.filePath(QString("c%1.png").arg(i)));
        ASSERT_TRUE(QFile::copy(source, paths.last()));
        ImageCache::image(paths.last());
    }
    QFile::remove(paths.first());
    QFile::remove(paths.last());
    EXPECT_TRUE(ImageCache::image(paths.first()).isNull());
    EXPECT_FALSE(ImageCache::image(paths.last()).isNull());
}

} // namespace
