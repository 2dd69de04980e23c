#pragma once

#include <QByteArray>

class FbxDocument;
class FbxRecord;

// Encodes a document in the binary FBX encoding of its version. Record offsets are
// recomputed; values are written as they are held, so unchanged ones keep their bytes.
class FbxBinaryWriter
{
public:
    explicit FbxBinaryWriter(const FbxDocument* document);

    QByteArray write();

private:
    void writeRecord(const FbxRecord& record);
    void writeOffset(qint64 value);
    void writeNullRecord();
    QByteArray footer() const;

    const FbxDocument* m_document;
    QByteArray m_out;
    bool m_wide = false;
};
