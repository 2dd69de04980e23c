#pragma once

#include <QByteArray>
#include <QString>

class FbxDocument;
class FbxRecord;

// Reads the binary FBX encoding into a document. Every length and offset is checked against
// the data before it is used, and compressed arrays must inflate to exactly their stated size.
class FbxBinaryReader
{
public:
    FbxBinaryReader(FbxDocument* document, const QByteArray& data);

    static bool isBinary(const QByteArray& data);
    bool read();
    QString errorText() const { return m_errorText; }

private:
    // Reads one record at m_pos; sets *isNull for a null record.
    bool readRecord(FbxRecord* parent, int depth, bool* isNull);
    bool readValues(FbxRecord* record, qint64 count, qint64 end);
    bool readOffset(qint64* value);
    bool fail(const QString& what);

    FbxDocument* m_document;
    const QByteArray& m_data;
    qint64 m_pos = 0;
    bool m_wide = false;
    QString m_errorText;
};
