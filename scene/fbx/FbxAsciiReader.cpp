/*
 * A recursive descent parser that fills the document's record tree in one pass over the bytes.
 * readRecords loops over siblings, readRecord takes a name with its values and calls readRecords
 * again for a brace block, and readValue stores each value as raw text. They all advance the
 * shared position m_pos, and a false result passes straight up with the error text set. The
 * version is read last, because it is looked up in the finished tree. The data is held by
 * reference and must outlive the reader.
 */
#include "FbxAsciiReader.h"

#include "FbxDocument.h"

#include <QRegularExpression>
#include <cctype>

FbxAsciiReader::FbxAsciiReader(FbxDocument* document, const QByteArray& data)
    : m_document(document)
    , m_data(data)
{
}

bool FbxAsciiReader::fail(const QString& what)
{
    // Counts the line breaks before the current position, so m_pos must still be near the fault
    // when this is called.
    const qsizetype line = m_data.left(m_pos).count('\n') + 1;
    m_errorText = QStringLiteral("Malformed ASCII FBX data in line %1: %2").arg(line).arg(what);
    return false;
}

bool FbxAsciiReader::read()
{
    // Source spans are offsets into this copy, which FbxAsciiWriter later patches.
    m_document->m_source = m_data;
    m_pos = 0;
    if (!readRecords(&m_document->root(), 0, false))
        return false;
    return readVersion();
}

bool FbxAsciiReader::readVersion()
{
    int version = 0;
    const FbxRecord* header = m_document->root().child("FBXHeaderExtension");
    const FbxRecord* versionRecord = header ? header->child("FBXVersion") : nullptr;
    if (versionRecord && versionRecord->value(0))
        version = int(versionRecord->value(0)->toInt());
    // Falls back to the leading comment when the header gives no version: "; FBX 7.4.0" yields 7 *
    // 1000 + 4 * 100 = 7400. The third number is ignored.
    if (version == 0) {
        static const QRegularExpression comment(QStringLiteral("^; FBX (\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,3})"));
        const auto match = comment.match(QString::fromLatin1(m_data.left(64)));
        if (match.hasMatch())
            version = match.captured(1).toInt() * 1000 + match.captured(2).toInt() * 100;
    }
    // No version and no records at all means some other kind of file; with records present, the
    // version check below reports the problem.
    if (version == 0 && m_document->root().children().empty()) {
        m_errorText = QStringLiteral("Not an FBX file");
        return false;
    }
    if (version < FbxDocument::oldestVersion || version >= 10000) {
        m_errorText = QStringLiteral("FBX version %1 is not supported (7.0 or later is needed)").arg(version);
        return false;
    }
    m_document->m_version = version;
    return true;
}

void FbxAsciiReader::skipBlanks()
{
    // A line break is not skipped here because it ends a record; the carriage return of a CRLF
    // pair is.
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\r'))
        ++m_pos;
}

void FbxAsciiReader::skipSpaceAndComments()
{
    while (!atEnd()) {
        const char c = peek();
        if (c == ';') {
            while (!atEnd() && peek() != '\n')
                ++m_pos;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++m_pos;
        } else {
            break;
        }
    }
}

bool FbxAsciiReader::readRecords(FbxRecord* parent, int depth, bool insideBraces)
{
    // Each brace level adds a recursion, so this bounds the use of the call stack.
    if (depth > FbxDocument::maxDepth)
        return fail(QStringLiteral("records nested too deeply"));
    while (true) {
        skipSpaceAndComments();
        if (atEnd())
            return insideBraces ? fail(QStringLiteral("missing closing brace")) : true;
        // The closing brace is left unread: readRecord needs its position for the source span and
        // steps over it itself.
        if (peek() == '}')
            return insideBraces ? true : fail(QStringLiteral("unexpected closing brace"));
        if (!readRecord(parent, depth))
            return false;
    }
}

bool FbxAsciiReader::readRecord(FbxRecord* parent, int depth)
{
    const qsizetype begin = m_pos;
    while (!atEnd() && peek() != ':') {
        const char c = peek();
        if (c == '\n' || c == '{' || c == '}' || c == '"' || c == ',')
            return fail(QStringLiteral("expected a record name"));
        ++m_pos;
    }
    if (atEnd() || m_pos == begin)
        return fail(QStringLiteral("expected a record name"));
    // The record joins the tree before its values are read, so a failed read leaves a partial
    // document behind.
    FbxRecord* record = parent->appendChild(std::make_unique<FbxRecord>(m_data.mid(begin, m_pos - begin).trimmed()));
    ++m_pos;
    // Follows the end of the last value, so that trailing blanks and comments stay outside the
    // record's span.
    qsizetype end = m_pos;
    bool expectValue = true;
    bool afterComma = false;
    while (true) {
        // After a comma the value list may continue on the next line, even past a comment;
        // otherwise the line break ends the record.
        if (afterComma)
            skipSpaceAndComments();
        else
            skipBlanks();
        // A closing brace here belongs to the enclosing record and is not consumed, which lets "A:
        // { B: 1 }" stand on one line.
        if (atEnd() || peek() == '\n' || peek() == ';' || peek() == '}') {
            if (afterComma)
                return fail(QStringLiteral("value expected after ','"));
            break;
        }
        const char c = peek();
        if (c == '{') {
            ++m_pos;
            if (!readRecords(record, depth + 1, true))
                return false;
            record->setSourceSpan(begin, m_pos + 1, m_pos);
            ++m_pos;
            return true;
        }
        if (c == ',') {
            // A comma where a value was due stores an empty value, so "1,,2" keeps 2 at index 2.
            // Its span has no length but keeps spans and values at equal indexes.
            if (expectValue) {
                record->values().push_back(FbxValue::emptyAscii());
                record->valueSpans().append({m_pos, m_pos});
            }
            ++m_pos;
            expectValue = true;
            afterComma = true;
            continue;
        }
        if (!expectValue)
            return fail(QStringLiteral("',' expected between values"));
        if (!readValue(record))
            return false;
        end = m_pos;
        expectValue = false;
        afterComma = false;
    }
    // The -1 marks a record without a brace block; FbxAsciiWriter then adds braces if children are
    // inserted.
    record->setSourceSpan(begin, end, -1);
    return true;
}

bool FbxAsciiReader::readValue(FbxRecord* record)
{
    const qsizetype begin = m_pos;
    char type = 'N';
    if (peek() == '"') {
        // The string runs to the next quote with no escape handling, and its braces, commas and
        // semicolons are plain text.
        const qsizetype close = m_data.indexOf('"', m_pos + 1);
        if (close < 0)
            return fail(QStringLiteral("unterminated string"));
        m_pos = close + 1;
        type = 'S';
    } else if (peek() == '*') {
        // Only digits and blanks may stand between the star and the brace. The length is not
        // compared with the number of elements.
        qsizetype open = m_pos + 1;
        while (open < m_data.size() && (std::isdigit(uchar(m_data.at(open))) || m_data.at(open) == ' ' || m_data.at(open) == '\t'))
            ++open;
        if (open >= m_data.size() || m_data.at(open) != '{')
            return fail(QStringLiteral("'{' expected after an array length"));
        const qsizetype close = m_data.indexOf('}', open);
        if (close < 0)
            return fail(QStringLiteral("unterminated array"));
        // The whole array, from the star to its first closing brace, becomes one value, so its
        // body is never parsed as records.
        m_pos = close + 1;
        type = 'A';
        const QByteArray text = m_data.mid(begin, m_pos - begin);
        if (text.indexOf("a:") < 0)
            return fail(QStringLiteral("array without 'a:'"));
    } else {
        while (!atEnd() && !QByteArrayView(" \t\r\n,{};\"").contains(peek()))
            ++m_pos;
        if (m_pos == begin)
            return fail(QStringLiteral("unexpected character"));
    }
    record->values().push_back(FbxValue(FbxValue::Ascii, type, m_data.mid(begin, m_pos - begin)));
    record->valueSpans().append({begin, m_pos});
    return true;
}
