#pragma once

#include "FbxRecord.h"

#include <QByteArray>
#include <QString>
#include <memory>

// A whole FBX 7.x file, binary or ASCII, as a tree of records. Writing keeps the input's
// encoding and version and reproduces every unchanged byte.
class FbxDocument
{
public:
    FbxDocument();

    // False (with errorText) for malformed data, non-FBX data and versions before 7.0.
    bool read(const QByteArray& data);
    // Empty when the document no longer fits its version's binary offsets (4 GiB before 7500).
    QByteArray write() const;
    QString errorText() const { return m_errorText; }

    FbxValue::Encoding encoding() const { return m_encoding; }
    int version() const { return m_version; }
    FbxRecord& root() { return *m_root; }
    const FbxRecord& root() const { return *m_root; }

    // Removes a record read from the file or added later; its text or bytes are dropped.
    void removeRecord(FbxRecord* record);
    // Sets the first value of parent's child record. A missing child, or one without a value,
    // becomes a new record: a value added to a record read from ASCII text would not be written.
    void setChildString(FbxRecord* parent, const QByteArray& name, const QByteArray& text);

    static constexpr int maxDepth = 128;
    static constexpr int oldestVersion = 7000;

private:
    friend class FbxBinaryReader;
    friend class FbxBinaryWriter;
    friend class FbxAsciiReader;
    friend class FbxAsciiWriter;

    std::unique_ptr<FbxRecord> m_root;
    FbxValue::Encoding m_encoding = FbxValue::Binary;
    int m_version = 0;
    QString m_errorText;
    // Binary: the bytes before the first record, after the last one, and the record bytes' length.
    QByteArray m_header;
    QByteArray m_footer;
    qint64 m_recordBytes = 0;
    // ASCII: the source text and the spans of records removed from it.
    QByteArray m_source;
    QList<QPair<qsizetype, qsizetype>> m_removedSpans;
};
