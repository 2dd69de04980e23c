/*
 * Holds raw bytes whose edits go through the project's undo stack, and makes and applies
 * compressed differences between arrays. The command pushed by setValue calls setValueNoUndo for
 * redo and undo alike, so both store and notify. applyDelta reverses makeDelta only when the
 * current bytes are those the difference was made from.
 */
#include "PropertyByteArray.h"

#include "GProject.h"
#include "GenericUndoCommand.h"
#include "PropertyVisitor.h"

#include <Error.h>

#include <QtEndian>

PropertyByteArray::PropertyByteArray(GProject* project) : Property(project) {}

PropertyByteArray::~PropertyByteArray() = default;

void PropertyByteArray::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

bool PropertyByteArray::valueEquals(const Property& other) const
{
    const auto* bytes = dynamic_cast<const PropertyByteArray*>(&other);
    return bytes && bytes->m_data == m_data;
}

bool PropertyByteArray::isComparable() const
{
    return false;
}

void PropertyByteArray::setValue(const QByteArray& data, const QString& undoText)
{
    // Equal bytes return early, so they leave no undo step and send no notice.
    if (data == m_data)
        return;
    if (!project()) {
        setValueNoUndo(data);
        return;
    }
    // The push runs redo at once, and that stores the new bytes; m_data must still hold the old
    // ones when the command copies them. The last two arguments make the edit unmergeable and mark
    // it as changing the document.
    project()->undoStack()->push(new GenericUndoCommand<PropertyByteArray, QByteArray>(
        this, &PropertyByteArray::setValueNoUndo, m_data, data, undoText, false, true));
}

void PropertyByteArray::setValueNoUndo(const QByteArray& data)
{
    m_data = data;
    changed();
}

QByteArray PropertyByteArray::makeDelta(const QByteArray& from, const QByteArray& to)
{
    QByteArray delta(to.size(), '\0');
    for (qsizetype i = 0; i < to.size(); ++i) {
        const char base = i < from.size() ? from.at(i) : '\0';
        // The difference wraps modulo 256: from 250 to 4 it is 10, and applyDelta turns 250 + 10 =
        // 260 back into 4. Bytes beyond the end of the old array count as zero.
        delta[i] = char(quint8(to.at(i)) - quint8(base));
    }
    return qCompress(delta);
}

void PropertyByteArray::applyDelta(const QByteArray& compressedDelta)
{
    // Decompressing comes first, so a throw leaves m_data untouched.
    const QByteArray delta = uncompress(compressedDelta);
    QByteArray data = m_data;
    // The difference has the length of the new array, so surplus old bytes are cut off and added
    // ones start at zero, as makeDelta assumed.
    data.resize(delta.size(), '\0');
    for (qsizetype i = 0; i < delta.size(); ++i)
        data[i] = char(quint8(data.at(i)) + quint8(delta.at(i)));
    m_data = data;
    changed();
}

QByteArray PropertyByteArray::uncompress(const QByteArray& compressed)
{
    if (compressed.isEmpty())
        return QByteArray();
    // qUncompress allocates whatever the 4-byte header announces before inflating; a header
    // that promises more than deflate can expand the stream to is a lie, and refused unread.
    const qint64 announced = compressed.size() >= 4 ? qFromBigEndian<quint32>(compressed.constData()) : 0;
    // A 10-byte input may announce at most 74 * 1032 = 76368 bytes; maxUncompressedSize limits
    // large inputs as well.
    if (announced > (compressed.size() + 64) * 1032 || announced > maxUncompressedSize)
        throw Error(QStringLiteral("Binary data is corrupted: it does not decompress"));
    // qUncompress answers with empty bytes both on failure and for an empty payload, so the
    // announced size has to tell the two apart. An empty array compressed by qCompress announces
    // zero and passes.
    QByteArray data = qUncompress(compressed);
    // Only a header that announces no bytes may give no bytes.
    if (data.isEmpty() && (compressed.size() < 4 || announced != 0))
        throw Error(QStringLiteral("Binary data is corrupted: it does not decompress"));
    return data;
}
