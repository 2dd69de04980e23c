/*
 * Presents the inflated content of a zlib or gzip stream as a stream of its own. readSome runs
 * zlib straight into the reader's buffer and calls fillInput whenever the compressed bytes run
 * out. The input stream is borrowed and must outlive this one, and nobody else may move it between
 * reads. Going back means restart, which inflates from the beginning again.
 */
#include "InflatingTextureStream.h"

#include "Error.h"
#include "ImageDataErrors.h"
#include "ImageFileBytes.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace QtUniversalImageLoader {

namespace {

constexpr qint64 InputPiece = 64 * 1024;
const QByteArray gzipMagic("\x1f\x8b", 2);

} // namespace

InflatingTextureStream::InflatingTextureStream(TextureStream& input, Wrapper wrapper, qint64 declaredLength)
    : TextureStream(input.path())
    , m_input(input)
    , m_inputStart(input.position())
    , m_wrapper(wrapper)
    , m_declared(declaredLength)
    , m_zlib(std::make_unique<z_stream>())
{
    // Said plainly rather than in zlib's words ("incorrect header check").
    if (wrapper == Wrapper::Gzip) {
        char magic[2];
        if (m_input.readUpTo(magic, 2) < 2 || QByteArray(magic, 2) != gzipMagic)
            throw ImageDataErrors::damaged(path(), QStringLiteral("it is not a gzip stream"));
        // zlib has to see the two magic bytes itself, so the input goes back to where it was.
        m_input.seek(m_inputStart);
    }
    const qint64 maxBytes = ImageFileBytes::maxFileSize();
    if (declaredLength >= 0)
        limitToDeclared(declaredLength);
    else if (maxBytes > 0)
        limitTo(maxBytes, QStringLiteral("the content inflates to more than the %1 MB that can be read").arg(maxBytes >> 20));
    // Comes last because the destructor does not run when the constructor throws: before this call
    // there is no zlib state to free.
    start();
}

InflatingTextureStream::~InflatingTextureStream()
{
    inflateEnd(m_zlib.get());
}

void InflatingTextureStream::start()
{
    *m_zlib = z_stream{};
    // 15 is the largest window; adding 16 makes zlib expect a gzip header and trailer instead of
    // its own.
    if (inflateInit2(m_zlib.get(), m_wrapper == Wrapper::Gzip ? 15 + 16 : 15) != Z_OK)
        throw Error(QStringLiteral("Out of memory"));
    m_ended = false;
}

void InflatingTextureStream::restart()
{
    // start() clears the whole z_stream, including compressed bytes not yet used, which fits the
    // input's return to its start.
    inflateEnd(m_zlib.get());
    m_input.seek(m_inputStart);
    start();
}

qint64 InflatingTextureStream::remaining() const
{
    // -1 means that the length is unknown, which differs from 0, nothing left.
    return m_declared < 0 ? -1 : std::max<qint64>(0, m_declared - position());
}

bool InflatingTextureStream::fillInput()
{
    // zlib keeps a pointer into this buffer between calls, so it is a member and is refilled only
    // when avail_in is 0.
    m_inputBuffer.resize(InputPiece);
    const qint64 got = m_input.readUpTo(m_inputBuffer.data(), InputPiece);
    m_zlib->next_in = reinterpret_cast<Bytef*>(m_inputBuffer.data());
    m_zlib->avail_in = uInt(got);
    return got > 0;
}

qint64 InflatingTextureStream::readSome(char* into, qint64 count)
{
    m_zlib->next_out = reinterpret_cast<Bytef*>(into);
    // zlib counts in 32 bits, so a larger request is answered in part.
    m_zlib->avail_out = uInt(std::min<qint64>(count, UINT_MAX));
    const uInt asked = m_zlib->avail_out;
    while (m_zlib->avail_out > 0) {
        if (m_ended) {
            // Only a gzip file goes on, with its next member.
            if (m_wrapper != Wrapper::Gzip || (m_zlib->avail_in == 0 && !fillInput()))
                break;
            // The reset keeps the input pointers, so bytes already read behind the last member
            // start the next one.
            inflateReset(m_zlib.get());
            m_ended = false;
        }
        if (m_zlib->avail_in == 0 && !fillInput())
            compressedDataEnds();
        const int result = inflate(m_zlib.get(), Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            m_ended = true;
        else if (result != Z_OK)
            cannotInflate(QString::fromLatin1(m_zlib->msg ? m_zlib->msg : zError(result)));
    }
    return qint64(asked - m_zlib->avail_out);
}

} // namespace QtUniversalImageLoader
