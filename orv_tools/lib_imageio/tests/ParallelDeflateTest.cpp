/*
 * Holds the parallel deflate to the exact bytes of ZopfliDeflate, and the ParallelRunner beneath
 * it to its scheduling rules. The deflate tests build reproducible input, compress it both ways
 * and compare the results for several thread counts, with sizes below, at and just above 1000000
 * bytes. One test inflates the result with Python's zlib instead. The runner tests call
 * forEachIndex directly and check item counts, exceptions, order and the cancellation hook.
 */
#include "ParallelDeflate.h"
#include "ParallelRunner.h"
#include "TestImages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

using namespace ZopfliOnSteroids;

namespace {

// Each megabyte opens with filtered-image-like bytes (noisy repeats, random bytes) and goes
// on with long runs, which zopfli handles quickly.
std::vector<unsigned char> mixedBytes(size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // The first 2000 bytes have nothing to copy, so they are random. A later megabyte starts
        // by copying the tail of the one before: byte 1000000 takes byte 998000, a 1 from the
        // runs, with its lowest bit flipped about one time in nine.
        const size_t r = i % 1000000;
        if (r < 20000 && i >= 2000)
            bytes[i] = static_cast<unsigned char>(bytes[i - 2000] ^ (rng() % 9 == 0 ? 1 : 0));
        else if (r < 30000)
            bytes[i] = static_cast<unsigned char>(rng());
        else
            bytes[i] = static_cast<unsigned char>(i / 100000 % 2);
    }
    return bytes;
}

ZopfliOptions zopfliOptions(int iterations)
{
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    options.numiterations = iterations;
    return options;
}

// ZopfliDeflate after a few prefix bits, so that block boundaries fall inside bytes.
std::vector<unsigned char> reference(const ZopfliOptions& options, const std::vector<unsigned char>& in)
{
    unsigned char bp = 3;
    // ZopfliDeflate grows this buffer with realloc, so it has to come from malloc and go back
    // through free.
    unsigned char* out = static_cast<unsigned char*>(std::malloc(1));
    // 5 is binary 101, which fills the three bits that bp counts as used. The parallel side must
    // start from the same byte and bit position for the outputs to match.
    out[0] = 5;
    size_t outSize = 1;
    ZopfliDeflate(&options, 2, 1, in.data(), in.size(), &bp, &out, &outSize);
    std::vector<unsigned char> result(out, out + outSize);
    std::free(out);
    return result;
}

std::vector<unsigned char> ours(const ZopfliOptions& options, const std::vector<unsigned char>& in, int threads)
{
    // The pool is declared before the runner that points to it, so it is destroyed later. Zero
    // threads stands for no pool at all, not for an empty one.
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    ParallelRunner runner(threads > 0 ? &pool : nullptr, ParallelRunner::NoLimit, [] { return false; });
    unsigned char bp = 3;
    std::vector<unsigned char> out{5};
    deflate(options, &runner.hooks(), 2, true, in.data(), in.size(), &bp, &out);
    return out;
}

bool pythonInflates(const std::vector<unsigned char>& in, const std::vector<unsigned char>& deflated)
{
    QTemporaryDir dir;
    QFile raw(dir.filePath("raw")), packed(dir.filePath("packed"));
    raw.open(QIODevice::WriteOnly);
    raw.write(reinterpret_cast<const char*>(in.data()), qint64(in.size()));
    raw.close();
    packed.open(QIODevice::WriteOnly);
    packed.write(reinterpret_cast<const char*>(deflated.data()), qint64(deflated.size()));
    // Closing flushes the data, which Python then reads through the file name.
    packed.close();
    const QString script = QStringLiteral(
        "import sys, zlib; d = open(sys.argv[1], 'rb').read(); "
        "sys.exit(0 if zlib.decompress(d, -15) == open(sys.argv[2], 'rb').read() else 1)");
    return TestImages::runProgram("python3", {"-c", script, packed.fileName(), raw.fileName()}) == 0;
}

void expectZopfliBytes(size_t size, int iterations, std::initializer_list<int> threadCounts)
{
    SCOPED_TRACE(size);
    const std::vector<unsigned char> in = mixedBytes(size, unsigned(size));
    const ZopfliOptions options = zopfliOptions(iterations);
    const std::vector<unsigned char> expected = reference(options, in);
    for (int threads : threadCounts)
        EXPECT_EQ(ours(options, in, threads), expected) << threads << " threads";
}

TEST(ParallelDeflate, equalsZopfliBelowOneMasterBlock)
{
    for (size_t size : {0, 1, 3000, 40000})
        expectZopfliBytes(size, 3, {0, 1, 2, 8});
}

TEST(ParallelDeflate, equalsZopfliOnExactlyOneMasterBlock)
{
    expectZopfliBytes(1000000, 1, {1, 2, 8});
}

TEST(ParallelDeflate, equalsZopfliAcrossTheMasterBlockBoundary)
{
    // A single byte spills over into the second master block, the smallest input that needs two
    // results joined.
    expectZopfliBytes(1000001, 1, {1, 2, 8});
}

TEST(ParallelDeflate, splicedStoredBlockInflates)
{
    // The second master block is random, hence stored, and lands inside a byte.
    std::vector<unsigned char> in = mixedBytes(1000000 + 25000, 4);
    std::mt19937 rng(5);
    for (size_t i = 1000000; i < in.size(); ++i)
        in[i] = static_cast<unsigned char>(rng());
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    ParallelRunner runner(&pool, ParallelRunner::NoLimit, {});
    // There are no prefix bits here, because Python has to read the stream from its first bit.
    unsigned char bp = 0;
    std::vector<unsigned char> deflated;
    deflate(zopfliOptions(1), &runner.hooks(), 2, true, in.data(), in.size(), &bp, &deflated);
    EXPECT_TRUE(pythonInflates(in, deflated));
}

TEST(ParallelRunner, runsEveryItemOnceInAnyPoolState)
{
    QThreadPool busy;
    // Both threads of this pool stay occupied until release is set, so the items cannot count on
    // help from it.
    busy.setMaxThreadCount(2);
    std::atomic<bool> release{false};
    for (int i = 0; i < 2; ++i)
        busy.start([&release] {
            while (!release)
                QThread::msleep(1);
        });
    QThreadPool wide;
    wide.setMaxThreadCount(8);
    for (QThreadPool* pool : {static_cast<QThreadPool*>(nullptr), &busy, &wide}) {
        ParallelRunner runner(pool, ParallelRunner::NoLimit, {});
        EXPECT_EQ(runner.hooks().isCancelled, nullptr);
        for (size_t count : {size_t(0), size_t(1), size_t(37)}) {
            std::vector<std::atomic<int>> hits(count);
            forEachIndex(&runner.hooks(), count, [&](size_t i) {
                // nesting must not deadlock even on a full pool
                forEachIndex(&runner.hooks(), 3, [&](size_t) {});
                ++hits[i];
            });
            for (auto& hit : hits)
                EXPECT_EQ(hit.load(), 1);
        }
    }
    // The blocked tasks hold a reference to release, which is destroyed before busy, so they must
    // end while it still exists.
    release = true;
    busy.waitForDone();
}

TEST(ParallelRunner, anItemsExceptionReachesTheCallerAfterAllItems)
{
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    ParallelRunner runner(&pool, ParallelRunner::NoLimit, {});
    std::atomic<int> ran{0};
    EXPECT_THROW(forEachIndex(&runner.hooks(), 20,
                              [&](size_t i) {
                                  // Items 3, 10 and 17 throw. The count goes up before the throw,
                                  // so 20 means that the other items ran in spite of them.
                                  ++ran;
                                  if (i % 7 == 3)
                                      throw std::bad_alloc();
                              }),
                 std::bad_alloc);
    EXPECT_EQ(ran.load(), 20);
}

TEST(ParallelRunner, withoutPoolRunsInIndexOrderOnTheCaller)
{
    // The callback reports cancellation from the start, yet all five items must run, so
    // forEachIndex does not stop for it here. The plain vector needs no lock because the items run
    // on the calling thread.
    ParallelRunner runner(nullptr, 4, [] { return true; });
    std::vector<size_t> order;
    forEachIndex(&runner.hooks(), 5, [&](size_t i) { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(isCancelled(&runner.hooks()));
}

} // namespace
