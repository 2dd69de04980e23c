/*
 * Parses binary FBX bytes into the record tree of an FbxDocument in one forward pass, with m_pos
 * as the shared cursor. read() checks the header, picks the offset width from the version and then
 * calls readRecord for each top-level record; that method takes the values through readValues and
 * calls itself for nested records. Failing steps return false up the whole call chain with
 * m_errorText set, which leaves a partly filled tree for the caller to discard. Null terminators,
 * header and footer are kept so that the writer can reproduce them.
 */
#include "FbxBinaryReader.h"

#include "FbxDocument.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// The signature is 23 bytes long. isBinary compares only the first 18, so a file damaged in the
// last five is still taken as binary and gets a header error from read().
const char binaryMagic[] = "Kaydara FBX Binary  \0\x1a\0";
constexpr qint64 headerSize = 27;

template <typename T>
T little(const char* data)
{
    // Numbers lie at arbitrary byte positions in the data, so they are copied out rather than read
    // through a possibly misaligned pointer.
    T value;
    std::memcpy(&value, data, sizeof(T));
    return qFromLittleEndian(value);
}

} // namespace

// m_data is a reference, so the caller's buffer must outlive the reader.
FbxBinaryReader::FbxBinaryReader(FbxDocument* document, const QByteArray& data)
    : m_document(document)
    , m_data(data)
{
}

bool FbxBinaryReader::isBinary(const QByteArray& data)
{
    return data.size() >= 18 && std::memcmp(data.constData(), binaryMagic, 18) == 0;
}

bool FbxBinaryReader::fail(const QString& what)
{
    m_errorText = QStringLiteral("Malformed binary FBX data at byte %1: %2").arg(m_pos).arg(what);
    return false;
}

bool FbxBinaryReader::read()
{
    if (m_data.size() < headerSize || std::memcmp(m_data.constData(), binaryMagic, 23) != 0)
        return fail(QStringLiteral("bad file header"));
    const quint32 version = little<quint32>(m_data.constData() + 23);
    if (version < quint32(FbxDocument::oldestVersion) || version >= 10000) {
        m_errorText = QStringLiteral("FBX version %1 is not supported (7.0 or later is needed)").arg(version);
        return false;
    }
    m_document->m_version = int(version);
    m_document->m_header = m_data.left(headerSize);
    m_wide = version >= 7500;
    m_pos = headerSize;
    FbxRecord& root = m_document->root();
    bool terminated = false;
    while (m_pos < m_data.size() && !terminated) {
        if (!readRecord(&root, 0, &terminated))
            return false;
    }
    if (!terminated)
        return fail(QStringLiteral("the record list has no end"));
    root.setNullTerminator(true);
    // The count includes the closing null record. FbxBinaryWriter::footer compares it with the new
    // length to decide whether the footer can stay as it was.
    m_document->m_recordBytes = m_pos - headerSize;
    m_document->m_footer = m_data.mid(m_pos);
    return true;
}

bool FbxBinaryReader::readOffset(qint64* value)
{
    const int size = m_wide ? 8 : 4;
    if (m_pos + size > m_data.size())
        return fail(QStringLiteral("truncated record header"));
    // Clearing the top bit of a 64-bit offset keeps the signed result from being negative, which
    // the range checks in readRecord rely on.
    const char* d = m_data.constData() + m_pos;
    *value = m_wide ? qint64(little<quint64>(d) & 0x7fffffffffffffffULL) : qint64(little<quint32>(d));
    m_pos += size;
    return true;
}

bool FbxBinaryReader::readRecord(FbxRecord* parent, int depth, bool* isNull)
{
    if (depth > FbxDocument::maxDepth)
        return fail(QStringLiteral("records nested too deeply"));
    const qint64 start = m_pos;
    qint64 end = 0, count = 0, length = 0;
    if (!readOffset(&end) || !readOffset(&count) || !readOffset(&length))
        return false;
    if (m_pos >= m_data.size())
        return fail(QStringLiteral("truncated record header"));
    const int nameLength = quint8(m_data.at(m_pos));
    ++m_pos;
    // An all-zero header, 13 bytes or 25 in wide files, ends a list of records. No record is
    // created for it; the caller stops its loop and notes the terminator.
    if (end == 0 && count == 0 && length == 0 && nameLength == 0) {
        *isNull = true;
        return true;
    }
    // End offsets count from the start of the file, not from the record.
    if (end <= start || end > m_data.size())
        return fail(QStringLiteral("record end offset %1 out of range").arg(end));
    // This also catches an end offset that falls inside the record's own header.
    if (m_pos + nameLength > end)
        return fail(QStringLiteral("record name runs past the record"));
    auto record = std::make_unique<FbxRecord>(m_data.mid(m_pos, nameLength));
    m_pos += nameLength;
    if (length < 0 || length > end - m_pos)
        return fail(QStringLiteral("value list runs past the record"));
    const qint64 valuesEnd = m_pos + length;
    // Every value needs at least two bytes, which bounds the count before anything is reserved.
    if (count > length / 2 + 1)
        return fail(QStringLiteral("value count %1 does not fit the value list").arg(count));
    if (!readValues(record.get(), count, valuesEnd))
        return false;
    record->setSourceSpan(start, end, -1);
    FbxRecord* added = parent->appendChild(std::move(record));
    bool terminated = false;
    // A record without children or terminator has already reached its end here, so the loop is
    // skipped. A child is not checked against its parent's end when it is read; the comparison
    // after the loop catches one that runs over, as well as bytes left behind a terminator.
    while (m_pos < end && !terminated) {
        if (!readRecord(added, depth + 1, &terminated))
            return false;
    }
    added->setNullTerminator(terminated);
    if (m_pos != end)
        return fail(QStringLiteral("child records do not end at the record's end offset"));
    return true;
}

bool FbxBinaryReader::readValues(FbxRecord* record, qint64 count, qint64 end)
{
    // The count is bounded by the data, but a value takes far more memory than its two bytes.
    record->values().reserve(size_t(std::min<qint64>(count, 4096)));
    for (qint64 i = 0; i < count; ++i) {
        if (m_pos >= end)
            return fail(QStringLiteral("value list shorter than its count"));
        const char type = m_data.at(m_pos++);
        // Counts the bytes after the type code, including any length prefix: a string of 5
        // characters gives 4 + 5 = 9.
        qint64 size = 0;
        switch (type) {
        case 'C': size = 1; break;
        case 'Y': size = 2; break;
        case 'I': case 'F': size = 4; break;
        case 'D': case 'L': size = 8; break;
        case 'S': case 'R':
            if (m_pos + 4 > end)
                return fail(QStringLiteral("truncated string length"));
            size = 4 + qint64(little<quint32>(m_data.constData() + m_pos));
            break;
        default:
            if (FbxValue::arrayElementSize(type) == 0)
                return fail(QStringLiteral("unknown value type 0x%1").arg(quint8(type), 2, 16, QLatin1Char('0')));
            if (m_pos + 12 > end)
                return fail(QStringLiteral("truncated array header"));
            size = 12 + qint64(little<quint32>(m_data.constData() + m_pos + 8));
            break;
        }
        // The sum is 64-bit, so a stated length close to 4 GiB cannot wrap round and pass.
        if (m_pos + size > end)
            return fail(QStringLiteral("value runs past the value list"));
        FbxValue value(FbxValue::Binary, type, m_data.mid(m_pos, size));
        if (value.isArray()) {
            const char* d = m_data.constData() + m_pos;
            const qint64 elements = little<quint32>(d);
            const quint32 compression = little<quint32>(d + 4);
            // Three elements of 8 bytes need 24, so an uncompressed array must have a size of 12 +
            // 24 = 36. A compressed one is inflated into scratch only as a check; the value keeps
            // its stored bytes.
            const qint64 expected = elements * FbxValue::arrayElementSize(type);
            QByteArray scratch;
            const bool valid = compression == 0 ? expected == size - 12
                : compression == 1 && FbxValue::inflateExactly(d + 12, size - 12, expected, &scratch);
            if (!valid)
                return fail(QStringLiteral("array data does not match its length of %1").arg(elements));
        }
        m_pos += size;
        record->values().push_back(value);
    }
    if (m_pos != end)
        return fail(QStringLiteral("value list length does not match its values"));
    return true;
}
