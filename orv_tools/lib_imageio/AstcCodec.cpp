/*
 * Converts between 8-bit RGBA images and bare ASTC blocks, without any file header. Both
 * directions check the processor first, create an astcenc context for that one call and turn a
 * failing astcenc status into an Error. Compression splits the work over several threads that
 * share the context, the input and the output buffer; decompression runs on the calling thread and
 * writes straight into the image. compressedSize ties the two together: it sizes the output buffer
 * and is the exact length demanded of the input.
 */
#include "AstcCodec.h"

#include "Error.h"

#include <QCoreApplication>
#include <QThread>

#include <astcenc.h>

#include <memory>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace QtUniversalImageLoader {

namespace {

// Largest image the codec accepts (1 GiB of RGBA pixels).
constexpr qint64 MaxPixels = qint64(1) << 28;

// Asks the processor step by step, since each query is valid only if the one before succeeded.
// Processors other than x86 pass, as AVX2 does not apply to them.
bool processorHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_max(0, nullptr) < 1)
        return false;
    __cpuid(1, a, b, c, d);
    // Bits 27 to 29 of ECX are OSXSAVE, AVX and F16C. OSXSAVE must be known to be set before
    // xgetbv runs, because that instruction faults without it.
    const unsigned needed = (1u << 27) | (1u << 28) | (1u << 29);
    if ((c & needed) != needed)
        return false;
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    // Bits 1 and 2 say that the operating system saves the SSE and AVX registers on a task switch.
    // Without that, AVX code cannot run even on a capable processor.
    if ((low & 6u) != 6u)
        return false;
    if (__get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    // Bit 5 of EBX in leaf 7, subleaf 0 is AVX2.
    return (b & (1u << 5)) != 0;
#else
    return true;
#endif
}

// Lets unique_ptr release the context through astcenc, also when an Error leaves compress or
// decompress.
struct ContextDeleter
{
    void operator()(astcenc_context* context) const { astcenc_context_free(context); }
};
using Context = std::unique_ptr<astcenc_context, ContextDeleter>;

// The thread count is fixed at allocation: later calls may use only thread indexes from 0 to
// threads - 1. The block depth is 1, for 2D blocks.
Context makeContext(int blockWidth, int blockHeight, float quality, bool srgb, unsigned flags, int threads)
{
    astcenc_config config;
    const astcenc_profile profile = srgb ? ASTCENC_PRF_LDR_SRGB : ASTCENC_PRF_LDR;
    astcenc_error status = astcenc_config_init(profile, unsigned(blockWidth), unsigned(blockHeight), 1, quality,
                                               flags, &config);
    if (status != ASTCENC_SUCCESS)
        throw Error(QString::fromUtf8(astcenc_get_error_string(status)));
    astcenc_context* context = nullptr;
    status = astcenc_context_alloc(&config, unsigned(threads), &context);
    if (status != ASTCENC_SUCCESS)
        throw Error(QString::fromUtf8(astcenc_get_error_string(status)));
    return Context(context);
}

} // namespace

void AstcCodec::requireCpuSupport()
{
    // The environment variable is read first and on each call, so it works even after the
    // processor test has been cached. The static inside the lambda is initialized once, also with
    // concurrent callers.
    if (qEnvironmentVariableIntValue("ORV_ASTC_SIMULATE_UNSUPPORTED_CPU") != 0 || !([] {
            static const bool supported = processorHasAvx2();
            return supported;
        })())
        throw Error(QCoreApplication::translate("AstcCpuSupport",
                                                "The CPU of this computer does not support the AVX2 instruction set, "
                                                "which is required for reading and writing ASTC textures."));
}

qint64 AstcCodec::compressedSize(int width, int height, int blockWidth, int blockHeight)
{
    // Rounds up to whole blocks of 16 bytes each. 100 x 50 pixels in 6 x 6 blocks give 105 / 6 =
    // 17 by 55 / 6 = 9 blocks, so 2448 bytes. The 64-bit casts keep large sizes from overflowing
    // int.
    return ((qint64(width) + blockWidth - 1) / blockWidth) * ((qint64(height) + blockHeight - 1) / blockHeight) * 16;
}

QByteArray AstcCodec::compress(const QImage& image, int blockWidth, int blockHeight, float quality, bool srgb,
                               int threads)
{
    requireCpuSupport();
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    // A null source image and a failed conversion both end here, as both leave rgba null.
    if (rgba.isNull() || qint64(rgba.width()) * rgba.height() > MaxPixels)
        throw Error(QStringLiteral("Out of memory"));
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    Context context = makeContext(blockWidth, blockHeight, quality, srgb, 0, threads);
    // astcenc reads tightly packed rows.
    std::vector<uint8_t> pixels(size_t(rgba.width()) * rgba.height() * 4);
    for (int y = 0; y < rgba.height(); ++y)
        std::copy_n(rgba.constScanLine(y), rgba.width() * 4, pixels.begin() + ptrdiff_t(y) * rgba.width() * 4);
    void* slices[] = {pixels.data()};
    astcenc_image input{unsigned(rgba.width()), unsigned(rgba.height()), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    QByteArray out(compressedSize(rgba.width(), rgba.height(), blockWidth, blockHeight), Qt::Uninitialized);
    // One slot per thread, so the workers can store their status without a lock.
    std::vector<astcenc_error> results(size_t(threads), ASTCENC_SUCCESS);
    std::vector<std::thread> workers;
    // The calling thread does share 0 itself, so only threads - 1 workers start. i is captured by
    // value because the loop changes it; the references stay valid because all workers are joined
    // before the function ends.
    for (int i = 1; i < threads; ++i)
        workers.emplace_back([&, i] {
            results[size_t(i)] = astcenc_compress_image(context.get(), &input, &swizzle,
                                                        reinterpret_cast<uint8_t*>(out.data()), size_t(out.size()),
                                                        unsigned(i));
        });
    results[0] = astcenc_compress_image(context.get(), &input, &swizzle, reinterpret_cast<uint8_t*>(out.data()),
                                        size_t(out.size()), 0);
    for (std::thread& worker : workers)
        worker.join();
    // Checked only after joining: a throw while workers are still joinable would end the program.
    for (astcenc_error result : results)
        if (result != ASTCENC_SUCCESS)
            throw Error(QString::fromUtf8(astcenc_get_error_string(result)));
    return out;
}

QImage AstcCodec::decompress(const QByteArray& blocks, int width, int height, int blockWidth, int blockHeight,
                             bool srgb)
{
    requireCpuSupport();
    // The size must match exactly, and it is checked before anything is allocated.
    if (width <= 0 || height <= 0 || blocks.size() != compressedSize(width, height, blockWidth, blockHeight))
        throw Error(QStringLiteral("ASTC data does not match the image size"));
    if (qint64(width) * height > MaxPixels)
        throw Error(QStringLiteral("Out of memory"));
    // The context serves one thread and decoding only, so the quality value 0 has no bearing on
    // the result.
    Context context = makeContext(blockWidth, blockHeight, 0.0f, srgb, ASTCENC_FLG_DECOMPRESS_ONLY, 1);
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw Error(QStringLiteral("Out of memory"));
    // Rows of 32-bit pixels lie back to back: astcenc writes straight into the image.
    void* slices[] = {image.bits()};
    astcenc_image output{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const astcenc_error status = astcenc_decompress_image(
        context.get(), reinterpret_cast<const uint8_t*>(blocks.constData()), size_t(blocks.size()), &output, &swizzle, 0);
    if (status != ASTCENC_SUCCESS)
        throw Error(QString::fromUtf8(astcenc_get_error_string(status)));
    return image;
}

} // namespace QtUniversalImageLoader
