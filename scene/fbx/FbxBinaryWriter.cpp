#include "FbxBinaryWriter.h"

#include "FbxDocument.h"

#include <QtEndian>
#include <cstring>

namespace {

// The closing part of a footer: version, 120 zero bytes and the 16-byte end marker.
constexpr qsizetype footerTail = 4 + 120 + 16;
// The footer's leading identifier block and the four zero bytes after it.
constexpr qsizetype footerHead = 16 + 4;

} // namespace

FbxBinaryWriter::FbxBinaryWriter(const FbxDocument* document, qint64 narrowLimit)
    : m_document(document)
    , m_wide(document->version() >= 7500)
    , m_narrowLimit(narrowLimit)
{
}

QByteArray FbxBinaryWriter::write()
{
    m_out = m_document->m_header;
    const FbxRecord& root = m_document->root();
    for (const auto& child : root.children())
        writeRecord(*child);
    if (root.hasNullTerminator())
        writeNullRecord();
    m_out += footer();
    if (m_overflow)
        return QByteArray();
    return m_out;
}

QByteArray FbxBinaryWriter::footer() const
{
    const QByteArray& original = m_document->m_footer;
    const qint64 recordBytes = m_out.size() - m_document->m_header.size();
    if (recordBytes == m_document->m_recordBytes || original.size() < footerHead + footerTail)
        return original;
    // The padding aligns the footer's tail to 16 bytes; it has to follow the new length.
    const qint64 unpadded = m_out.size() + footerHead;
    qint64 padding = (16 - unpadded % 16) % 16;
    if (padding == 0)
        padding = 16;
    return original.left(footerHead) + QByteArray(padding, '\0') + original.right(footerTail);
}

void FbxBinaryWriter::writeOffset(qint64 value)
{
    if (m_wide) {
        const quint64 v = qToLittleEndian(quint64(value));
        m_out.append(reinterpret_cast<const char*>(&v), 8);
    } else {
        m_overflow = m_overflow || value > m_narrowLimit;
        const quint32 v = qToLittleEndian(quint32(value));
        m_out.append(reinterpret_cast<const char*>(&v), 4);
    }
}

void FbxBinaryWriter::writeNullRecord()
{
    m_out.append(QByteArray(m_wide ? 25 : 13, '\0'));
}

void FbxBinaryWriter::writeRecord(const FbxRecord& record)
{
    const qsizetype start = m_out.size();
    qint64 valueBytes = 0;
    for (const FbxValue& value : record.values())
        valueBytes += 1 + value.encoded().size();
    writeOffset(0);
    writeOffset(qint64(record.values().size()));
    writeOffset(valueBytes);
    const QByteArray name = record.name().left(255);
    m_out.append(char(quint8(name.size())));
    m_out.append(name);
    for (const FbxValue& value : record.values()) {
        m_out.append(value.type());
        m_out.append(value.encoded());
    }
    for (const auto& child : record.children())
        writeRecord(*child);
    // A new record without values needs the null record too, or readers cannot tell it apart.
    if (record.hasNullTerminator() || (record.values().empty() && record.children().empty() && !record.isFromSource()))
        writeNullRecord();
    const qint64 end = m_out.size();
    if (m_wide) {
        const quint64 v = qToLittleEndian(quint64(end));
        std::memcpy(m_out.data() + start, &v, 8);
    } else {
        m_overflow = m_overflow || end > m_narrowLimit;
        const quint32 v = qToLittleEndian(quint32(end));
        std::memcpy(m_out.data() + start, &v, 4);
    }
}
