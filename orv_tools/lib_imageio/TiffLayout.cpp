/*
 * Finds TIFF files whose image data is cut off, without decoding them. It reads the byte order and
 * the first directory, picks out the entries that list the offsets and byte counts of strips or
 * tiles, and walks both lists in step, testing each range against the file. Files without a known
 * signature or without both lists pass unchecked, while a header, directory or list that does not
 * fit throws.
 */
#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

// The SHORT or LONG values of a directory entry, in the file's byte order; other types list none.
class EntryValues
{
public:
    EntryValues(const FileFields& file, const QString& path, const QByteArray& entry, bool bigEndian)
        : m_bigEndian(bigEndian), m_in(file, 0)
    {
        // An entry holds the tag at byte 0, the type at 2, the value count at 4, and at 8 either
        // the values or their offset. A type other than 3 or 4 gets width 0 and so count 0.
        const quint32 type = field16(entry, 2);
        m_width = type == 3 ? 2 : type == 4 ? 4 : 0;
        m_count = m_width ? field32(entry, 4) : 0;
        const qint64 bytes = m_count * m_width;
        // Values of up to 4 bytes sit in the entry itself: two SHORTs fit, two LONGs are found
        // through the offset.
        if (bytes <= 4)
            m_inline = entry.mid(8, 4);
        else if (!file.holds(field32(entry, 8), bytes) || !m_in.skip(field32(entry, 8)))
            throw ImageDataErrors::truncated(path);
    }

    qint64 count() const { return m_count; }
    // Takes the next value from the front of the inline bytes or from the stream. The caller must
    // not ask more than count() times: spent inline bytes would send it on to the stream, which
    // was never positioned for them.
    quint32 next()
    {
        QByteArray value;
        if (!m_inline.isEmpty()) {
            value = m_inline.left(m_width);
            m_inline.remove(0, m_width);
        } else {
            for (int i = 0; i < m_width; ++i)
                value.append(char(m_in.next()));
        }
        return m_width == 2 ? field16(value, 0) : field32(value, 0);
    }

private:
    quint32 field16(const QByteArray& bytes, int at) const
    {
        return m_bigEndian ? FileFields::be16(bytes, at) : FileFields::le16(bytes, at);
    }
    quint32 field32(const QByteArray& bytes, int at) const
    {
        return m_bigEndian ? FileFields::be32(bytes, at) : FileFields::le32(bytes, at);
    }

    bool m_bigEndian;
    int m_width = 0;
    qint64 m_count = 0;
    QByteArray m_inline;
    FileFields::Stream m_in;
};

} // namespace

void checkTiff(const FileFields& file, const QString& path)
{
    const QByteArray head = file.at(0, 8);
    // QByteArrayLiteral keeps the zero byte of the signature, where a plain C string would end.
    const bool bigEndian = head.startsWith(QByteArrayLiteral("MM\x00\x2a"));
    if (!bigEndian && !head.startsWith(QByteArrayLiteral("II\x2a\x00")))
        return;
    if (head.size() < 8)
        throw ImageDataErrors::truncated(path);
    const auto field16 = [&](const QByteArray& bytes, int at) {
        return bigEndian ? FileFields::be16(bytes, at) : FileFields::le16(bytes, at);
    };
    // Held in 64 bits, so that adding 2 to an offset near the 32-bit limit does not wrap.
    const qint64 directory = bigEndian ? FileFields::be32(head, 4) : FileFields::le32(head, 4);
    const QByteArray countField = file.at(directory, 2);
    if (countField.size() < 2)
        throw ImageDataErrors::truncated(path);
    const qint64 count = field16(countField, 0);
    const QByteArray entries = file.at(directory + 2, count * 12);
    if (entries.size() < count * 12)
        throw ImageDataErrors::truncated(path);
    QByteArray offsets;
    QByteArray lengths;
    for (qint64 i = 0; i < count; ++i) {
        const QByteArray entry = entries.mid(i * 12, 12);
        const quint32 tag = field16(entry, 0);
        if (tag == 273 || tag == 324)  // strip or tile offsets
            offsets = entry;
        else if (tag == 279 || tag == 325)  // their byte counts
            lengths = entry;
    }
    if (offsets.isEmpty() || lengths.isEmpty())
        return;
    EntryValues starts(file, path, offsets, bigEndian);
    EntryValues sizes(file, path, lengths, bigEndian);
    // Stops at the shorter list, so neither is read past its end when their counts differ.
    for (qint64 i = qMin(starts.count(), sizes.count()); i > 0; --i) {
        const qint64 start = starts.next();
        if (!file.holds(start, sizes.next()))
            throw ImageDataErrors::truncated(path);
    }
}

} // namespace QtUniversalImageLoader::FormatLayouts
