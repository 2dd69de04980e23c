#pragma once

#include <QByteArray>
#include <QString>

class FbxDocument;
class FbxRecord;

// Reads the ASCII FBX encoding ("Key: values { children }", "*N { a: ... }" arrays,
// ";" comments) into a document, remembering the source span of every record and value.
class FbxAsciiReader
{
public:
    FbxAsciiReader(FbxDocument* document, const QByteArray& data);

    bool read();
    QString errorText() const { return m_errorText; }

private:
    // Reads records until the end of the data or, inside braces, the closing brace.
    bool readRecords(FbxRecord* parent, int depth, bool insideBraces);
    bool readRecord(FbxRecord* parent, int depth);
    bool readValue(FbxRecord* record);
    void skipBlanks();
    void skipSpaceAndComments();
    bool readVersion();
    bool fail(const QString& what);
    bool atEnd() const { return m_pos >= m_data.size(); }
    char peek() const { return m_data.at(m_pos); }

    FbxDocument* m_document;
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    QString m_errorText;
};
