#pragma once

#include <QByteArray>

class FbxDocument;
class FbxRecord;

// Encodes a document in the binary FBX encoding of its version. Record offsets are
// recomputed; values are written as they are held, so unchanged ones keep their bytes.
class FbxBinaryWriter
{
public:
    // Versions before 7500 store record offsets in 32 bits.
    static constexpr qint64 narrowOffsetLimit = 0xffffffffLL;

    explicit FbxBinaryWriter(const FbxDocument* document, qint64 narrowLimit = narrowOffsetLimit);

    // Empty when an offset does not fit the version's offset width: a wrapped offset would
    // give a file that no reader can follow.
    QByteArray write();

private:
    void writeRecord(const FbxRecord& record);
    void writeOffset(qint64 value);
    void writeNullRecord();
    QByteArray footer() const;

    const FbxDocument* m_document;
    QByteArray m_out;
    bool m_wide = false;
    qint64 m_narrowLimit;
    bool m_overflow = false;
};
