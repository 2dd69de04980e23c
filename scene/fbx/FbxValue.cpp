/*
 * Keeps a value in its encoded form and decodes it on each read, so a value nobody sets keeps the
 * bytes it was built with. The encoding and the type letter together decide how those bytes are
 * read: source text in ASCII, little-endian data in binary, with a 4-byte length before strings
 * and a 12-byte header before arrays. Setters encode again in the same encoding and set
 * m_modified. Scalar readers answer zero or empty on a wrong type, array readers false.
 */
#include "FbxValue.h"

#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <zlib.h>

namespace {

// Copies the bytes because the number may sit at an unaligned address, where reading through a
// cast pointer is undefined. The caller makes sure that sizeof(T) bytes are there.
template <typename T>
T readLittle(const char* data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return qFromLittleEndian(value);
}

template <typename T>
void appendLittle(QByteArray* out, T value)
{
    const T little = qToLittleEndian(value);
    out->append(reinterpret_cast<const char*>(&little), sizeof(T));
}

// Out-of-range and NaN values would be undefined to convert; they saturate or become 0.
qint64 saturatedInt(double value)
{
    // Only NaN differs from itself.
    if (!(value == value))
        return 0;
    // This bound is 2^63, one more than the largest qint64, so the value equal to it must saturate
    // too.
    if (value >= 9.2233720368547748e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547748e18)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

qint32 saturatedInt32(double value)
{
    // Saturating to 64 bits first and then clamping turns 3e9 into 2147483647 instead of a wrapped
    // negative number.
    return qint32(std::clamp<qint64>(saturatedInt(value), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

double parseDouble(const QByteArray& token)
{
    double value = 0;
    const char* begin = token.constData();
    const char* end = begin + token.size();
    // from_chars does not accept a leading '+', so it is stepped over. Text that does not parse
    // leaves the 0 set above.
    if (begin != end && *begin == '+')
        ++begin;
    std::from_chars(begin, end, value);
    return value;
}

qint64 parseInt(const QByteArray& token)
{
    qint64 value = 0;
    const char* begin = token.constData();
    const char* end = begin + token.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    // Parsing stops at the first character that cannot belong to an integer. "1e3" stops at the
    // 'e', is read again as a double and gives 1000; "1.9" gives 1.
    if (result.ptr != end)
        return saturatedInt(parseDouble(token));
    return value;
}

} // namespace

FbxValue::FbxValue(Encoding encoding, char type, const QByteArray& encoded)
    : m_encoding(encoding)
    , m_type(type)
    , m_encoded(encoded)
{
}

FbxValue FbxValue::fromString(Encoding encoding, const QByteArray& text)
{
    FbxValue value(encoding, 'S', QByteArray());
    value.setString(text);
    // setString() marks the value as modified, but a newly built one has not been changed yet.
    value.m_modified = false;
    return value;
}

FbxValue FbxValue::fromInt64(Encoding encoding, qint64 number)
{
    // ASCII has the single number type 'N'; only the binary type letter keeps the width, here 8
    // bytes for 'L' and 4 for 'I' in fromInt32().
    if (encoding == Ascii)
        return FbxValue(Ascii, 'N', QByteArray::number(number));
    QByteArray bytes;
    appendLittle<qint64>(&bytes, number);
    return FbxValue(Binary, 'L', bytes);
}

FbxValue FbxValue::fromInt32(Encoding encoding, qint32 number)
{
    if (encoding == Ascii)
        return FbxValue(Ascii, 'N', QByteArray::number(number));
    QByteArray bytes;
    appendLittle<qint32>(&bytes, number);
    return FbxValue(Binary, 'I', bytes);
}

FbxValue FbxValue::fromRaw(Encoding encoding, const QByteArray& bytes)
{
    // Base64 contains no quotes, so nothing needs escaping. The result is an ordinary string, and
    // toBytes() gives back the base64 text, not the raw bytes.
    if (encoding == Ascii)
        return FbxValue(Ascii, 'S', '"' + bytes.toBase64() + '"');
    QByteArray encoded;
    appendLittle<quint32>(&encoded, quint32(bytes.size()));
    encoded += bytes;
    return FbxValue(Binary, 'R', encoded);
}

FbxValue FbxValue::emptyAscii()
{
    // The type ' ' is neither string, number nor array, so readers treat the value as empty.
    return FbxValue(Ascii, ' ', QByteArray());
}

// Answers 0 for a type that is no array, which isArray(), binaryArrayBytes() and setDoubles() use
// as their test. Case matters: 'd' is an array of doubles, 'D' a single one.
int FbxValue::arrayElementSize(char type)
{
    switch (type) {
    case 'f': case 'i': return 4;
    case 'd': case 'l': return 8;
    case 'b': case 'c': return 1;
    default: return 0;
    }
}

bool FbxValue::isArray() const
{
    return m_encoding == Ascii ? m_type == 'A' : arrayElementSize(m_type) > 0;
}

bool FbxValue::isString() const
{
    // Raw data counts as a string because both have the same layout, a length and then the bytes.
    return m_type == 'S' || m_type == 'R';
}

bool FbxValue::isNumber() const
{
    if (m_encoding == Ascii)
        return m_type == 'N';
    return QByteArrayView("YCIFDL").contains(m_type);
}

qint64 FbxValue::toInt() const
{
    if (m_encoding == Ascii)
        return m_type == 'N' ? parseInt(m_encoded) : 0;
    const char* d = m_encoded.constData();
    switch (m_type) {
    case 'Y': return readLittle<qint16>(d);
    case 'C': return d[0] != 0 ? 1 : 0;
    case 'I': return readLittle<qint32>(d);
    case 'L': return readLittle<qint64>(d);
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    case 'F': return saturatedInt(readLittle<float>(d));
    case 'D': return saturatedInt(readLittle<double>(d));
    default: return 0;
    }
}

double FbxValue::toDouble() const
{
    if (m_encoding == Ascii)
        return m_type == 'N' ? parseDouble(m_encoded) : 0.0;
    const char* d = m_encoded.constData();
    switch (m_type) {
    case 'F': return readLittle<float>(d);
    case 'D': return readLittle<double>(d);
    // Integers pass through qint64, so beyond 2^53 the result may be rounded.
    default: return double(toInt());
    }
}

QByteArray FbxValue::toBytes() const
{
    if (m_encoding == Binary)
        return isString() ? m_encoded.mid(4) : QByteArray();
    // The shortest valid text is the two quotes, which are stripped below.
    if (m_type != 'S' || m_encoded.size() < 2)
        return QByteArray();
    QByteArray text = m_encoded.mid(1, m_encoded.size() - 2);
    text.replace("&quot;", "\"");
    return text;
}

bool FbxValue::binaryArrayBytes(QByteArray* out, qsizetype* count) const
{
    const int elementSize = arrayElementSize(m_type);
    // The header is three 4-byte numbers: element count, compression and payload length.
    if (elementSize == 0 || m_encoded.size() < 12)
        return false;
    const char* d = m_encoded.constData();
    const quint32 n = readLittle<quint32>(d);
    const quint32 compression = readLittle<quint32>(d + 4);
    const quint32 length = readLittle<quint32>(d + 8);
    // The stated length must match the bytes present exactly, so later reads stay inside the
    // buffer.
    if (qsizetype(length) != m_encoded.size() - 12)
        return false;
    // Widened before multiplying, as the product can pass 32 bits. Three elements of type 'd' need
    // 24 bytes.
    const qsizetype expected = qsizetype(n) * elementSize;
    *count = n;
    if (compression == 0) {
        if (length != expected)
            return false;
        *out = m_encoded.mid(12);
        return true;
    }
    // 1 means zlib data, and other codes fail. The count is already set by then, so callers must
    // look at the result before using it.
    return compression == 1 && inflateExactly(d + 12, length, expected, out);
}

bool FbxValue::inflateExactly(const char* data, qsizetype size, qsizetype expectedSize, QByteArray* out)
{
    // Deflate cannot expand data by more than about 1032:1; a larger claim is a lie.
    if (expectedSize > (size + 64) * 1032 || expectedSize > (qsizetype(1) << 30))
        return false;
    // Allocated only after the claim has passed: 100 packed bytes may ask for at most 164 * 1032 =
    // 169248 bytes.
    out->resize(expectedSize);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(out->data());
    stream.avail_out = uInt(expectedSize);
    const int result = inflate(&stream, Z_FINISH);
    // Both tests are needed: data longer than expected fills the output before the stream ends,
    // and shorter data ends with too small a total.
    const bool ok = result == Z_STREAM_END && stream.total_out == uLong(expectedSize);
    inflateEnd(&stream);
    if (!ok)
        out->clear();
    return ok;
}

bool FbxValue::asciiArrayTokens(QList<QByteArray>* out) const
{
    if (m_encoding != Ascii || m_type != 'A')
        return false;
    // In "*3 {a: 1,2,3}" the tokens are what stands between "a:" and the last brace. The count
    // after '*' is not consulted.
    const qsizetype start = m_encoded.indexOf("a:");
    const qsizetype end = m_encoded.lastIndexOf('}');
    if (start < 0 || end < start)
        return false;
    const QByteArray body = m_encoded.mid(start + 2, end - start - 2);
    out->clear();
    for (const QByteArray& part : body.split(',')) {
        const QByteArray token = part.trimmed();
        // Dropping empty pieces makes "{a: }" a valid array of no elements.
        if (!token.isEmpty())
            out->append(token);
    }
    return true;
}

qsizetype FbxValue::arrayCount() const
{
    // In ASCII this splits the whole text on each call, so keep the result rather than asking in a
    // loop. In binary the count comes from the header without unpacking the payload.
    if (m_encoding == Ascii) {
        QList<QByteArray> tokens;
        return asciiArrayTokens(&tokens) ? tokens.size() : 0;
    }
    return m_encoded.size() >= 4 && isArray() ? readLittle<quint32>(m_encoded.constData()) : 0;
}

bool FbxValue::toDoubles(QList<double>* out) const
{
    out->clear();
    if (m_encoding == Ascii) {
        QList<QByteArray> tokens;
        if (!asciiArrayTokens(&tokens))
            return false;
        out->reserve(tokens.size());
        for (const QByteArray& token : tokens)
            out->append(parseDouble(token));
        return true;
    }
    QByteArray bytes;
    qsizetype count = 0;
    if (!binaryArrayBytes(&bytes, &count))
        return false;
    out->resize(count);
    const char* d = bytes.constData();
    const int size = arrayElementSize(m_type);
    // binaryArrayBytes() has made sure that there are exactly count * size bytes, so no element is
    // read past the end.
    for (qsizetype i = 0; i < count; ++i) {
        const char* p = d + i * size;
        switch (m_type) {
        case 'f': (*out)[i] = readLittle<float>(p); break;
        case 'd': (*out)[i] = readLittle<double>(p); break;
        case 'i': (*out)[i] = readLittle<qint32>(p); break;
        case 'l': (*out)[i] = double(readLittle<qint64>(p)); break;
        // The one-byte types 'b' and 'c' are read as flags: any nonzero byte gives 1.
        default: (*out)[i] = p[0] != 0 ? 1 : 0; break;
        }
    }
    return true;
}

bool FbxValue::toInts(QList<qint64>* out) const
{
    out->clear();
    if (m_encoding == Ascii) {
        QList<QByteArray> tokens;
        if (!asciiArrayTokens(&tokens))
            return false;
        out->reserve(tokens.size());
        for (const QByteArray& token : tokens)
            out->append(parseInt(token));
        return true;
    }
    if (m_type == 'f' || m_type == 'd') {
        QList<double> values;
        if (!toDoubles(&values))
            return false;
        for (double v : values)
            out->append(saturatedInt(v));
        return true;
    }
    QByteArray bytes;
    qsizetype count = 0;
    if (!binaryArrayBytes(&bytes, &count))
        return false;
    out->resize(count);
    const char* d = bytes.constData();
    const int size = arrayElementSize(m_type);
    for (qsizetype i = 0; i < count; ++i) {
        const char* p = d + i * size;
        switch (m_type) {
        case 'i': (*out)[i] = readLittle<qint32>(p); break;
        case 'l': (*out)[i] = readLittle<qint64>(p); break;
        default: (*out)[i] = p[0] != 0 ? 1 : 0; break;
        }
    }
    return true;
}

QByteArray FbxValue::formatDouble(double value)
{
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 stays "0.1". It adds no closing zero, hence the explicit length.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return QByteArray(buffer, result.ptr - buffer);
}

void FbxValue::setString(const QByteArray& text)
{
    if (m_encoding == Ascii) {
        QByteArray escaped = text;
        // A bare quote would end the string early in the file; toBytes() turns the escape back.
        escaped.replace('"', "&quot;");
        m_type = 'S';
        m_encoded = '"' + escaped + '"';
    } else {
        // A raw value becomes a string here, while an array or number loses its old content and
        // type.
        m_type = 'S';
        m_encoded.clear();
        appendLittle<quint32>(&m_encoded, quint32(text.size()));
        m_encoded += text;
    }
    m_modified = true;
}

void FbxValue::setDoubles(const QList<double>& values)
{
    if (m_encoding == Ascii) {
        const qsizetype open = m_encoded.indexOf('{');
        const qsizetype start = m_encoded.indexOf("a:");
        qsizetype tail = m_encoded.lastIndexOf('}');
        // Without the "{", "a:" and "}" of an existing array the value stays as it was,
        // unmodified.
        if (open < 0 || start < open || tail < start)
            return;
        // Leaves the line break and indentation before the closing brace in the tail that is put
        // back. The bound stops the walk right after "a:".
        while (tail > start + 2 && QByteArrayView(" \t\r\n").contains(m_encoded.at(tail - 1)))
            --tail;
        // The count is written anew and the text from '{' to "a:" is kept: "*2 {a: 1,2}" set to 4,
        // 5, 6 becomes "*3 {a: 4,5,6}".
        QByteArray text = '*' + QByteArray::number(values.size()) + ' ' + m_encoded.mid(open, start + 2 - open) + ' ';
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                text += ',';
            text += formatDouble(values[i]);
        }
        m_encoded = text + m_encoded.mid(tail);
        m_modified = true;
        return;
    }
    const int size = arrayElementSize(m_type);
    if (size == 0 || m_encoded.size() < 12)
        return;
    QByteArray bytes;
    bytes.reserve(values.size() * size);
    for (double v : values) {
        // The array keeps its element type, so 2.7 is stored as 2 in an 'i' array and as 1 in a
        // 'b' array.
        switch (m_type) {
        case 'f': appendLittle<float>(&bytes, float(v)); break;
        case 'd': appendLittle<double>(&bytes, v); break;
        case 'i': appendLittle<qint32>(&bytes, saturatedInt32(v)); break;
        case 'l': appendLittle<qint64>(&bytes, saturatedInt(v)); break;
        default: bytes.append(char(v != 0 ? 1 : 0)); break;
        }
    }
    const quint32 compression = readLittle<quint32>(m_encoded.constData() + 4);
    if (compression == 1) {
        // compressBound() gives the largest size the packed data can take. compress2() then
        // replaces length with the real size, to which the buffer is cut.
        uLongf length = compressBound(uLong(bytes.size()));
        QByteArray packed(qsizetype(length), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                  reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()), Z_DEFAULT_COMPRESSION);
        packed.resize(qsizetype(length));
        bytes = packed;
    }
    QByteArray encoded;
    // The first number counts elements and the third counts bytes after packing, as
    // binaryArrayBytes() expects: three unpacked doubles give 3, 0, 24.
    appendLittle<quint32>(&encoded, quint32(values.size()));
    appendLittle<quint32>(&encoded, compression);
    appendLittle<quint32>(&encoded, quint32(bytes.size()));
    m_encoded = encoded + bytes;
    m_modified = true;
}
