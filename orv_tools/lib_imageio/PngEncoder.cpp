#include "PngEncoder.h"

#include "Error.h"
#include "LibdeflateAdapter.h"
#include "PngStream.h"
#include "RowFilter.h"

#include <QColorSpace>
#include <QFuture>
#include <QtConcurrent>

#include <zlib.h>

#include <algorithm>
#include <new>
#include <vector>

namespace QtUniversalImageLoader {

namespace {

constexpr int BandBytes = 0x100000;

struct PngSourceImage
{
    explicit PngSourceImage(const QImage& source) : image(source)
    {
        switch (image.format()) {
        case QImage::Format_Indexed8:
            colorType = 3;
            bytesPerPixel = 1;
            break;
        case QImage::Format_RGB32:
        case QImage::Format_RGB888:
        case QImage::Format_RGBX8888:
            colorType = 2;
            bytesPerPixel = 3;
            break;
        default:
            colorType = 6;
            bytesPerPixel = 4;
            break;
        }
    }

    // The row's pixel bytes as PNG stores them (index, RGB or RGBA): the scan line itself
    // when the image holds them in that order, else converted into buffer.
    const unsigned char* rowBytes(int y, unsigned char* buffer) const
    {
        const QImage::Format format = image.format();
        if (format == QImage::Format_Indexed8 || format == QImage::Format_RGB888 || format == QImage::Format_RGBA8888)
            return image.constScanLine(y);
        const int width = image.width();
        if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
            emitArgb(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, buffer);
            return buffer;
        }
        const QImage row(image.constScanLine(y), width, 1, image.bytesPerLine(), format);
        const QImage converted = row.convertToFormat(QImage::Format_ARGB32);
        if (converted.isNull())
            throw std::bad_alloc();
        emitArgb(reinterpret_cast<const QRgb*>(converted.constScanLine(0)), width, buffer);
        return buffer;
    }

    void emitArgb(const QRgb* pixels, int width, unsigned char* out) const
    {
        if (colorType == 6) {
            for (int x = 0; x < width; ++x, out += 4) {
                out[0] = static_cast<unsigned char>(qRed(pixels[x]));
                out[1] = static_cast<unsigned char>(qGreen(pixels[x]));
                out[2] = static_cast<unsigned char>(qBlue(pixels[x]));
                out[3] = static_cast<unsigned char>(qAlpha(pixels[x]));
            }
            return;
        }
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<unsigned char>(qRed(pixels[x]));
            out[1] = static_cast<unsigned char>(qGreen(pixels[x]));
            out[2] = static_cast<unsigned char>(qBlue(pixels[x]));
        }
    }

    QImage image;
    unsigned char colorType = 6;
    int bytesPerPixel = 4;
};

struct BandLayout
{
    BandLayout(int rows, int rowLength)
        : rowCount(rows), rowBytes(rowLength + 1), rowsPerBand(std::max(1, BandBytes / rowBytes))
    {
    }
    int bandCount() const { return (rowCount + rowsPerBand - 1) / rowsPerBand; }
    int firstRow(int band) const { return band * rowsPerBand; }
    int rowsInBand(int band) const { return std::min(rowsPerBand, rowCount - firstRow(band)); }

    int rowCount;
    int rowBytes;
    int rowsPerBand;
};

struct PngCompressedBand
{
    QByteArray data;
    uLong adler = 1;
    qint64 rawLength = 0;
    bool ok = false;
};

class BandSource
{
public:
    BandSource(const PngSourceImage& source, const BandLayout& layout, int level)
        : m_source(source), m_layout(layout), m_level(level)
    {
    }

    PngCompressedBand compressBand(int band) const
    {
        try {
            return deflateBand(band);
        } catch (const std::bad_alloc&) {
            return PngCompressedBand();
        }
    }

private:
    // Rows [start, end) filtered exactly as one stream would filter them.
    QByteArray filteredRows(int start, int end) const
    {
        const int length = m_layout.rowBytes - 1;
        QByteArray out(qsizetype(end - start) * m_layout.rowBytes, Qt::Uninitialized);
        // Converted rows alternate between the two buffers, so that the row above stays.
        std::vector<unsigned char> buffers[2] = {std::vector<unsigned char>(size_t(length)),
                                                 std::vector<unsigned char>(size_t(length))};
        const RowFilter filter(m_source.bytesPerPixel, length, m_source.colorType != 3);
        const unsigned char* previous = start > 0 ? m_source.rowBytes(start - 1, buffers[0].data()) : nullptr;
        auto* target = reinterpret_cast<unsigned char*>(out.data());
        for (int y = start; y < end; ++y) {
            const unsigned char* current = m_source.rowBytes(y, buffers[(y - start + 1) % 2].data());
            filter.filter(current, previous, target);
            target += m_layout.rowBytes;
            previous = current;
        }
        return out;
    }

    PngCompressedBand deflateBand(int band) const
    {
        const int first = m_layout.firstRow(band);
        const QByteArray data = filteredRows(first, first + m_layout.rowsInBand(band));
        PngCompressedBand result;
        result.data = Libdeflate::deflateBand(m_level, data, band == m_layout.bandCount() - 1);
        if (result.data.isNull())
            return result;
        result.adler = Libdeflate::adler32(1, data);
        result.rawLength = data.size();
        result.ok = true;
        return result;
    }

    const PngSourceImage& m_source;
    const BandLayout& m_layout;
    int m_level;
};

// Keeps at most ringSize bands queued, running or unwritten; never lets a task outlive it.
class BandPipeline
{
public:
    BandPipeline(const BandSource& source, int bandCount, int threadCount, int priority)
        : m_source(source), m_bandCount(bandCount), m_priority(priority),
          m_ring(size_t(std::max(1, std::min(threadCount, bandCount))))
    {
    }

    ~BandPipeline()
    {
        for (int band = m_consumed; band < m_spawned; ++band)
            slot(band).cancel();
        for (int band = m_consumed; band < m_spawned; ++band)
            slot(band).waitForFinished();
    }

    PngCompressedBand next()
    {
        spawnBands();
        QFuture<PngCompressedBand> future = slot(m_consumed);
        ++m_consumed;
        return future.result();
    }

private:
    QFuture<PngCompressedBand>& slot(int band) { return m_ring[size_t(band) % m_ring.size()]; }

    void spawnBands()
    {
        while (m_spawned - m_consumed < int(m_ring.size()) && m_spawned < m_bandCount) {
            const int band = m_spawned;
            const BandSource* source = &m_source;
            slot(band) = QtConcurrent::task([source, band] { return source->compressBand(band); })
                             .onThreadPool(*loaderThreadPool())
                             .withPriority(m_priority)
                             .spawn();
            ++m_spawned;
        }
    }

    const BandSource& m_source;
    int m_bandCount;
    int m_priority;
    int m_consumed = 0;
    int m_spawned = 0;
    std::vector<QFuture<PngCompressedBand>> m_ring;
};

QByteArray zlibHeader(int level)
{
    const int flevel = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
    int value = 0x7800 | (flevel << 6);
    value = (value / 31) * 31 + 31;
    QByteArray header;
    header.append(char(value >> 8));
    header.append(char(value & 0xff));
    return header;
}

void writeHeaderChunks(const PngSourceImage& source, QIODevice* device)
{
    const QImage& image = source.image;
    QByteArray ihdr;
    appendBigEndian32(ihdr, uint32_t(image.width()));
    appendBigEndian32(ihdr, uint32_t(image.height()));
    ihdr.append(char(8));
    ihdr.append(char(source.colorType));
    ihdr.append(3, '\0');
    writeChunk(device, "IHDR", ihdr);

    if (source.colorType == 3) {
        const QList<QRgb> table = image.colorTable();
        QByteArray palette;
        QByteArray alphas;
        int lastTranslucent = 0;
        for (int i = 0; i < table.size(); ++i) {
            palette.append(char(qRed(table[i])));
            palette.append(char(qGreen(table[i])));
            palette.append(char(qBlue(table[i])));
            alphas.append(char(qAlpha(table[i])));
            if (qAlpha(table[i]) < 255)
                lastTranslucent = i + 1;
        }
        writeChunk(device, "PLTE", palette);
        if (lastTranslucent > 0)
            writeChunk(device, "tRNS", alphas.left(lastTranslucent));
    }

    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        QByteArray phys;
        appendBigEndian32(phys, uint32_t(std::max(0, image.dotsPerMeterX())));
        appendBigEndian32(phys, uint32_t(std::max(0, image.dotsPerMeterY())));
        phys.append(char(1));
        writeChunk(device, "pHYs", phys);
    }
}

} // namespace

bool hasPngFastPath(const QImage& image)
{
    if (image.isNull())
        return false;
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        break;
    default:
        return false;
    }
    // A PLTE chunk holds 1 to 256 entries; any other table would make an invalid file.
    const bool paletteFits = image.format() != QImage::Format_Indexed8
        || (image.colorCount() >= 1 && image.colorCount() <= 256);
    return paletteFits && !image.colorSpace().isValid() && image.textKeys().isEmpty() && image.offset() == QPoint(0, 0)
        && !(image.format() == QImage::Format_Indexed8 && image.isGrayscale());
}

QThreadPool* loaderThreadPool()
{
    static QThreadPool* const pool = new QThreadPool;
    return pool;
}

void PngEncoder::encode(const PngEncoderOptions& options, const QImage& image, QIODevice* device)
{
    if (unsigned(options.compressionLevel) > 9)
        throw Error(QStringLiteral("PNG compression error"));
    if (!hasPngFastPath(image))
        throw Error(QStringLiteral("PngEncoder: image has no fast path"));

    const PngSourceImage source(image);
    const BandLayout layout(image.height(), image.width() * source.bytesPerPixel);
    const BandSource bands(source, layout, options.compressionLevel);
    const int threadCount = options.threadCount > 0 ? options.threadCount : loaderThreadPool()->maxThreadCount() + 2;

    writeSignature(device);
    writeHeaderChunks(source, device);

    BandPipeline pipeline(bands, layout.bandCount(), threadCount, options.priority);
    uLong checksum = 1;
    for (int band = 0; band < layout.bandCount(); ++band) {
        const PngCompressedBand compressed = pipeline.next();
        if (!compressed.ok)
            throw Error(QStringLiteral("PNG compression error"));
        QByteArray payload;
        if (band == 0) {
            payload = zlibHeader(options.compressionLevel);
            checksum = compressed.adler;
        } else {
            checksum = adler32_combine64(checksum, compressed.adler, compressed.rawLength);
        }
        payload.append(compressed.data);
        if (band == layout.bandCount() - 1)
            appendBigEndian32(payload, uint32_t(checksum));
        writeChunk(device, "IDAT", payload);
    }
    writeChunk(device, "IEND", QByteArray());
}

} // namespace QtUniversalImageLoader
