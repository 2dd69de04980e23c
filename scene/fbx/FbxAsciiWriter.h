#pragma once

#include <QByteArray>
#include <QList>

class FbxDocument;
class FbxRecord;

// Writes an ASCII document as its source text with the changes spliced in: changed values
// replace their own text, removed records lose theirs, added records are inserted before
// their parent's closing brace.
class FbxAsciiWriter
{
public:
    explicit FbxAsciiWriter(const FbxDocument* document);

    QByteArray write();
    // The full text of a record that has no source, at the indentation of its depth.
    static QByteArray encodeRecord(const FbxRecord& record, int depth);

private:
    struct Edit
    {
        qsizetype begin;
        qsizetype end;
        QByteArray text;
    };

    void collectEdits(const FbxRecord& record);
    qsizetype insertionPoint(const FbxRecord& parent) const;

    const FbxDocument* m_document;
    QList<Edit> m_edits;
};
