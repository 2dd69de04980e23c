#pragma once

#include <QByteArray>
#include <QList>

// One value of a record, kept in the bytes it was read from so that an unchanged value is
// written back exactly. Binary values hold their payload after the type code; ASCII values
// hold their source text. Decoding happens on demand; setting a value re-encodes it.
class FbxValue
{
public:
    enum Encoding { Binary, Ascii };

    // Binary type codes as in the file; ASCII values use 'S' (quoted string), 'N' (bare token),
    // 'A' (array block) and ' ' (empty value).
    FbxValue() = default;
    FbxValue(Encoding encoding, char type, const QByteArray& encoded);

    static FbxValue fromString(Encoding encoding, const QByteArray& text);
    static FbxValue fromInt64(Encoding encoding, qint64 value);
    static FbxValue fromInt32(Encoding encoding, qint32 value);
    static FbxValue fromRaw(Encoding encoding, const QByteArray& bytes);
    static FbxValue emptyAscii();

    Encoding encoding() const { return m_encoding; }
    char type() const { return m_type; }
    const QByteArray& encoded() const { return m_encoded; }
    bool isModified() const { return m_modified; }

    bool isArray() const;
    bool isString() const;
    bool isNumber() const;

    // Scalars: numbers of every kind convert; strings answer 0.
    qint64 toInt() const;
    double toDouble() const;
    // S and R contents; for ASCII the unquoted text ("&quot;" turned into '"').
    QByteArray toBytes() const;

    // Arrays of every element type convert; false for a non-array or undecodable data.
    bool toDoubles(QList<double>* out) const;
    bool toInts(QList<qint64>* out) const;
    qsizetype arrayCount() const;

    void setString(const QByteArray& text);
    // Keeps the element type and the compression of a binary array.
    void setDoubles(const QList<double>& values);

    // Byte size of one binary array element, 0 for a non-array type code.
    static int arrayElementSize(char type);
    // Inflates exactly expectedSize bytes; false when the data is not that.
    static bool inflateExactly(const char* data, qsizetype size, qsizetype expectedSize, QByteArray* out);
    static QByteArray formatDouble(double value);

private:
    bool binaryArrayBytes(QByteArray* out, qsizetype* count) const;
    bool asciiArrayTokens(QList<QByteArray>* out) const;

    Encoding m_encoding = Binary;
    char m_type = 0;
    QByteArray m_encoded;
    bool m_modified = false;
};
