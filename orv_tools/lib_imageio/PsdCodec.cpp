/*
 * Decodes the merged image of a Photoshop file held in memory, and can take a white matte out of
 * such an image. readHeader checks the fixed header and yields the size; decode runs it first,
 * then walks the length-prefixed sections in file order until ByteReader stands at the pixel data.
 * Samples are stored one whole channel after another, so decode fills a plane buffer per channel
 * and merges it into the pixels written so far. Failures come back as DecodeResult values, and the
 * caller's image is assigned after the last channel. decode does not call removeWhiteMatte; that
 * is left to the caller.
 */
#include "PsdCodec.h"

#include "ImageAllocationLimit.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// Values of the header's mode field that decode handles; checkHeader refuses the others.
enum ColorMode { Grayscale = 1, Indexed = 2, Rgb = 3 };

// Big-endian cursor over bytes it does not own, so the QByteArray must outlive it. A read or skip
// that would pass the end returns false and leaves the position and the output value as they were.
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
        // Section lengths come from the file and can be as large as 4294967295; they are compared
        // as 64-bit numbers before the pointer moves.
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
        // A header byte of 128 takes neither branch and is passed over. A run may not cross the
        // end of the row: one longer than the space left fails it.
        if (n < 128) {
            const int count = n + 1;
            if (end - in < count || outLength - written < count)
                return false;
            std::copy(in, in + count, out + written);
            in += count;
            written += count;
        } else if (n > 128) {
            // For n = 254 the next byte is written 257 - 254 = 3 times.
            const int count = 257 - n;
            if (in >= end || outLength - written < count)
                return false;
            std::fill(out + written, out + written + count, *in++);
            written += count;
        }
    }
    // Input left over once the row is full is not looked at; decode moves on by the row's stored
    // count.
    return true;
}

struct PsdHeader
{
    int version = 0;
    int channels = 0;
    quint32 height = 0;
    quint32 width = 0;
    int depth = 0;
    int mode = 0;

    // Ignores the results of the reads, so the caller must have checked for HeaderSize bytes: 4 +
    // 2 + 6 + 2 + 4 + 4 + 2 + 2 = 26.
    explicit PsdHeader(ByteReader& in)
    {
        in.skip(4);
        in.u16(&version);
        in.skip(6);
        in.u16(&channels);
        in.u32(&height);
        in.u32(&width);
        in.u16(&depth);
        in.u16(&mode);
    }

    // 0 marks a mode that cannot be decoded, which checkHeader relies on. decode treats the
    // channel with this index as alpha.
    int colorChannels() const { return mode == Rgb ? 3 : (mode == Grayscale || mode == Indexed) ? 1 : 0; }
    QString declared() const { return QtUniversalImageLoader::ImageDataErrors::declaredPixels(width, height); }
};

QString modeName(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("bitmap");
    case 4:
        return QStringLiteral("CMYK");
    case 7:
        return QStringLiteral("multichannel");
    case 8:
        return QStringLiteral("duotone");
    case 9:
        return QStringLiteral("Lab");
    default:
        return QString::number(mode);
    }
}

// The order decides the message: PSB is recognised by its version first, since its larger
// dimensions would otherwise be reported as damage.
DecodeResult checkHeader(const PsdHeader& h)
{
    if (h.version == 2)
        return DecodeResult::unsupported(QStringLiteral("the large document format (PSB)"));
    if (h.version != 1)
        return DecodeResult::damaged(QStringLiteral("version %1").arg(h.version));
    if (h.width == 0 || h.height == 0 || h.width > 30000 || h.height > 30000)
        return DecodeResult::damaged(h.declared());
    if (h.channels < 1 || h.channels > 56)
        return DecodeResult::damaged(QStringLiteral("%1 channels").arg(h.channels));
    if (h.depth != 8 && h.depth != 16)
        return DecodeResult::unsupported(QStringLiteral("%1 bits a channel").arg(h.depth));
    if (h.colorChannels() == 0)
        return DecodeResult::unsupported(QStringLiteral("the %1 colour mode").arg(modeName(h.mode)));
    // An RGB file needs at least 3 channels, and indexed samples must be 8 bits wide because they
    // index a table of 256 colours.
    if (h.channels < h.colorChannels() || (h.mode == Indexed && h.depth != 8))
        return DecodeResult::damaged(
            QStringLiteral("%1 channels of %2 bits in colour mode %3").arg(h.channels).arg(h.depth).arg(h.mode));
    return {};
}

} // namespace

DecodeResult PsdCodec::readHeader(const QByteArray& header, QSize* size)
{
    // Testing the constant against the header, not the reverse, lets a file cut inside the
    // signature, even an empty one, reach the cut-header answer below.
    if (!QByteArray("8BPS").startsWith(header.left(4)))
        return DecodeResult::damaged(QStringLiteral("no Photoshop signature"));
    if (header.size() < HeaderSize)
        return DecodeResult::cutHeader(HeaderSize);
    ByteReader in(header);
    const PsdHeader h(in);
    const DecodeResult result = checkHeader(h);
    if (result.ok())
        *size = QSize(int(h.width), int(h.height));
    return result;
}

DecodeResult PsdCodec::decode(const QByteArray& data, QImage* image)
{
    QSize size;
    const DecodeResult header = readHeader(data, &size);
    if (!header.ok())
        return header;
    // Parsing the checked header again leaves the reader at byte 26, where the sections begin.
    ByteReader in(data);
    const PsdHeader h(in);
    const quint32 width = h.width;
    const quint32 height = h.height;
    const int mode = h.mode;
    const int colorChannels = h.colorChannels();
    const bool hasAlpha = h.channels > colorChannels;
    const DecodeResult cut = DecodeResult::truncated(h.declared() + QStringLiteral(", more than the file holds"));

    quint32 length = 0;
    if (!in.u32(&length))
        return cut;
    const uchar* colorData = in.position();
    // The 768 bytes are 256 reds, then 256 greens, then 256 blues. colorData points into data, and
    // the skip below confirms that the table is there.
    if (mode == Indexed && length < 768)
        return DecodeResult::damaged(QStringLiteral("a colour table of %1 bytes").arg(length));
    if (!in.skip(length))
        return cut;
    for (int section = 0; section < 2; ++section) {  // image resources, layers and masks
        if (!in.u32(&length) || !in.skip(length))
            return cut;
    }
    int compression = 0;
    if (!in.u16(&compression))
        return cut;
    if (compression == 2 || compression == 3)
        return DecodeResult::unsupported(QStringLiteral("ZIP-compressed image data"));
    if (compression > 1)
        return DecodeResult::damaged(QStringLiteral("compression %1").arg(compression));

    // The first channel after the colours is alpha; further ones are not decoded.
    const int used = colorChannels + (hasAlpha ? 1 : 0);
    const qint64 sampleBytes = h.depth / 8;
    const qint64 rowBytes = qint64(width) * sampleBytes;
    const qint64 planeBytes = rowBytes * height;
    // The table of row counts covers all channels, unused ones included. As for the least packed
    // size, a row of 300 bytes needs (300 + 127) / 128 = 3 runs, so 6 bytes.
    const qint64 rows = qint64(h.channels) * height;
    // Refuse sizes the file cannot hold before allocating: a PackBits run of 2 bytes yields
    // at most 128 bytes.
    if (compression == 0 ? in.left() < planeBytes * used
                         : in.left() < rows * 2 + qint64(used) * height * ((rowBytes + 127) / 128) * 2)
        return cut;
    if (ImageAllocationLimit::exceeded(int(width), int(height)))
        return DecodeResult::tooLarge();

    QImage result(int(width), int(height), hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return DecodeResult::outOfMemory();
    std::vector<uchar> plane;
    try {
        plane.resize(size_t(planeBytes));
    } catch (const std::bad_alloc&) {
        return DecodeResult::outOfMemory();
    }

    // The size check has already covered this table of 2-byte counts, so the skip cannot fail.
    const uchar* counts = in.position();
    if (compression == 1)
        in.skip(rows * 2);
    for (int channel = 0; channel < used; ++channel) {
        if (compression == 0) {
            std::copy(in.position(), in.position() + planeBytes, plane.begin());
            in.skip(planeBytes);
        } else {
            for (quint32 y = 0; y < height; ++y) {
                // Counts run channel by channel: with a height of 100, row 5 of channel 1 is entry
                // 105, at byte 210.
                const int count = qFromBigEndian<quint16>(counts + 2 * (qint64(channel) * height + y));
                if (count > in.left())
                    return cut;
                if (!unpackBits(in.position(), count, plane.data() + y * rowBytes, rowBytes))
                    return DecodeResult::damaged(
                        QStringLiteral("a compressed row that does not make %1 bytes").arg(rowBytes));
                in.skip(count);
            }
        }
        for (quint32 y = 0; y < height; ++y) {
            auto* out = reinterpret_cast<QRgb*>(result.scanLine(int(y)));
            const uchar* src = plane.data() + y * rowBytes;
            for (quint32 x = 0; x < width; ++x) {
                const uchar v = src[x * sampleBytes];  // the high byte of 16-bit samples
                // The new image's pixels are uninitialised, so the first channel starts from
                // opaque black instead of reading them.
                QRgb p = channel == 0 ? qRgba(0, 0, 0, 255) : out[x];
                if (mode == Indexed && channel == 0) {
                    p = qRgb(colorData[v], colorData[256 + v], colorData[512 + v]);
                } else if (channel == colorChannels) {
                    // Reached only when hasAlpha is set, as channel otherwise stays below
                    // colorChannels. The colours are complete by then and are kept.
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
    return {};
}

// Works in place on 32-bit pixels with straight alpha, such as decode's Format_ARGB32 image.
void PsdCodec::removeWhiteMatte(QImage& image)
{
    // Solves c = (x * a + 255 * (255 - a)) / 255 for x. With c = 200 and a = 128 this is (328 *
    // 255 - 65025) / 128 = 145. No c up to 255 gives more than 255, so just the lower end is
    // clamped, for c + a below 255.
    auto unmatte = [](int c, int a) { return std::max(0, ((c + a) * 255 - 65025) / a); };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(row[x]);
            // An alpha of 0 would divide by zero and leaves no colour to recover.
            row[x] = a == 0 ? 0 : qRgba(unmatte(qRed(row[x]), a), unmatte(qGreen(row[x]), a), unmatte(qBlue(row[x]), a), a);
        }
    }
}
