#include "PsdCodec.h"

#include "ImageAllocationLimit.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

enum ColorMode { Grayscale = 1, Indexed = 2, Rgb = 3 };

class ByteReader
{
public:
    explicit ByteReader(const QByteArray& data)
        : m_p(reinterpret_cast<const uchar*>(data.constData())), m_end(m_p + data.size())
    {
    }
    qint64 left() const { return m_end - m_p; }
    bool skip(qint64 n)
    {
        if (n < 0 || n > left())
            return false;
        m_p += n;
        return true;
    }
    bool u16(int* value)
    {
        if (left() < 2)
            return false;
        *value = qFromBigEndian<quint16>(m_p);
        m_p += 2;
        return true;
    }
    bool u32(quint32* value)
    {
        if (left() < 4)
            return false;
        *value = qFromBigEndian<quint32>(m_p);
        m_p += 4;
        return true;
    }
    const uchar* position() const { return m_p; }

private:
    const uchar* m_p;
    const uchar* m_end;
};

// PackBits: n < 128 copies n + 1 bytes, n > 128 repeats the next byte 257 - n times.
bool unpackBits(const uchar* in, qint64 inLength, uchar* out, qint64 outLength)
{
    const uchar* end = in + inLength;
    qint64 written = 0;
    while (written < outLength) {
        if (in >= end)
            return false;
        const int n = *in++;
        if (n < 128) {
            const int count = n + 1;
            if (end - in < count || outLength - written < count)
                return false;
            std::copy(in, in + count, out + written);
            in += count;
            written += count;
        } else if (n > 128) {
            const int count = 257 - n;
            if (in >= end || outLength - written < count)
                return false;
            std::fill(out + written, out + written + count, *in++);
            written += count;
        }
    }
    return true;
}

} // namespace

PsdCodec::Status PsdCodec::decode(const QByteArray& data, QImage* image)
{
    ByteReader in(data);
    if (data.size() < 26 || !data.startsWith("8BPS"))
        return Status::Invalid;
    in.skip(4);
    int version = 0, channels = 0, depth = 0, mode = 0;
    quint32 height = 0, width = 0;
    in.u16(&version);
    in.skip(6);
    in.u16(&channels);
    in.u32(&height);
    in.u32(&width);
    in.u16(&depth);
    in.u16(&mode);
    if (version != 1 || channels < 1 || channels > 56 || width == 0 || height == 0 || width > 30000
        || height > 30000 || (depth != 8 && depth != 16))
        return Status::Invalid;
    const int colorChannels = mode == Rgb ? 3 : (mode == Grayscale || mode == Indexed) ? 1 : 0;
    if (colorChannels == 0 || channels < colorChannels || (mode == Indexed && depth != 8))
        return Status::Invalid;
    const bool hasAlpha = channels > colorChannels;

    quint32 length = 0;
    if (!in.u32(&length))
        return Status::Invalid;
    const uchar* colorData = in.position();
    if ((mode == Indexed && length < 768) || !in.skip(length))
        return Status::Invalid;
    for (int section = 0; section < 2; ++section) {  // image resources, layers and masks
        if (!in.u32(&length) || !in.skip(length))
            return Status::Invalid;
    }
    int compression = 0;
    if (!in.u16(&compression) || compression > 1)
        return Status::Invalid;

    const int used = colorChannels + (hasAlpha ? 1 : 0);
    const qint64 sampleBytes = depth / 8;
    const qint64 rowBytes = qint64(width) * sampleBytes;
    const qint64 planeBytes = rowBytes * height;
    const qint64 rows = qint64(channels) * height;
    // Refuse sizes the file cannot hold before allocating: a PackBits run of 2 bytes yields
    // at most 128 bytes.
    if (compression == 0 ? in.left() < planeBytes * used
                         : in.left() < rows * 2 + qint64(used) * height * ((rowBytes + 127) / 128) * 2)
        return Status::Invalid;
    if (ImageAllocationLimit::exceeded(int(width), int(height)))
        return Status::TooLarge;

    QImage result(int(width), int(height), hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return Status::OutOfMemory;
    std::vector<uchar> plane;
    try {
        plane.resize(size_t(planeBytes));
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }

    const uchar* counts = in.position();
    if (compression == 1)
        in.skip(rows * 2);
    for (int channel = 0; channel < used; ++channel) {
        if (compression == 0) {
            std::copy(in.position(), in.position() + planeBytes, plane.begin());
            in.skip(planeBytes);
        } else {
            for (quint32 y = 0; y < height; ++y) {
                const int count = qFromBigEndian<quint16>(counts + 2 * (qint64(channel) * height + y));
                if (count > in.left() || !unpackBits(in.position(), count, plane.data() + y * rowBytes, rowBytes))
                    return Status::Invalid;
                in.skip(count);
            }
        }
        for (quint32 y = 0; y < height; ++y) {
            auto* out = reinterpret_cast<QRgb*>(result.scanLine(int(y)));
            const uchar* src = plane.data() + y * rowBytes;
            for (quint32 x = 0; x < width; ++x) {
                const uchar v = src[x * sampleBytes];  // the high byte of 16-bit samples
                QRgb p = channel == 0 ? qRgba(0, 0, 0, 255) : out[x];
                if (mode == Indexed && channel == 0) {
                    p = qRgb(colorData[v], colorData[256 + v], colorData[512 + v]);
                } else if (channel == colorChannels) {
                    p = qRgba(qRed(p), qGreen(p), qBlue(p), v);
                } else if (mode == Grayscale) {
                    p = qRgba(v, v, v, 255);
                } else {
                    p = qRgba(channel == 0 ? v : qRed(p), channel == 1 ? v : qGreen(p), channel == 2 ? v : qBlue(p), 255);
                }
                out[x] = p;
            }
        }
    }
    *image = result;
    return Status::Ok;
}

void PsdCodec::removeWhiteMatte(QImage& image)
{
    auto unmatte = [](int c, int a) { return std::max(0, ((c + a) * 255 - 65025) / a); };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(row[x]);
            row[x] = a == 0 ? 0 : qRgba(unmatte(qRed(row[x]), a), unmatte(qGreen(row[x]), a), unmatte(qBlue(row[x]), a), a);
        }
    }
}
