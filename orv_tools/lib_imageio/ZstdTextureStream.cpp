/*
 * Inflates zstd data from another stream piece by piece, directly into the caller's buffer. The
 * input buffer, its offset, the count of compressed bytes left and the frame flag together
 * describe how far the decoder has come, and they persist between reads. Restarting has to reset
 * all of them along with the decoder and the input's position.
 */
#include "ZstdTextureStream.h"

#include "Error.h"

#include <zstd.h>

#include <algorithm>

namespace QtUniversalImageLoader {

namespace {

constexpr qint64 InputPiece = 64 * 1024;

} // namespace

// The input is held by reference and read from wherever it stands, so it must outlive this object,
// and nothing else may move it between reads.
ZstdTextureStream::ZstdTextureStream(TextureStream& input, qint64 compressedLength, qint64 inflatedLength)
    : TextureStream(input.path())
    , m_input(input)
    , m_inputStart(input.position())
    , m_compressedLength(compressedLength)
    , m_inflatedLength(inflatedLength)
    , m_context(ZSTD_createDCtx())
    , m_inputLeft(compressedLength)
{
    if (!m_context)
        throw Error(QStringLiteral("Out of memory"));
    limitToDeclared(inflatedLength);
}

qint64 ZstdTextureStream::remaining() const
{
    return std::max<qint64>(0, m_inflatedLength - position());
}

ZstdTextureStream::~ZstdTextureStream()
{
    ZSTD_freeDCtx(m_context);
}

void ZstdTextureStream::restart()
{
    m_input.seek(m_inputStart);
    // Drops the half-decoded frame but keeps the context and its parameters, which saves creating
    // a new one.
    ZSTD_DCtx_reset(m_context, ZSTD_reset_session_only);
    m_inputBuffer.clear();
    m_inputOffset = 0;
    m_inputLeft = m_compressedLength;
    m_frameDone = true;
}

// Fills the buffer completely unless the compressed data ends at a frame boundary, where it
// returns fewer bytes, or 0.
qint64 ZstdTextureStream::readSome(char* into, qint64 count)
{
    ZSTD_outBuffer output{into, size_t(count), 0};
    while (output.pos < output.size) {
        if (m_inputOffset == m_inputBuffer.size() && m_inputLeft > 0) {
            // Bounds the memory for compressed data: 150000 bytes arrive as 65536, 65536 and
            // 18928.
            const qint64 piece = std::min(InputPiece, m_inputLeft);
            m_inputBuffer.resize(qsizetype(piece));
            m_input.read(m_inputBuffer.data(), piece);
            m_inputOffset = 0;
            m_inputLeft -= piece;
        }
        const bool inputTaken = m_inputOffset == m_inputBuffer.size() && m_inputLeft == 0;
        // With no frame begun, as at the start or after a complete one, the end of the input is a
        // regular end.
        if (inputTaken && m_frameDone)
            break;
        ZSTD_inBuffer input{m_inputBuffer.constData(), size_t(m_inputBuffer.size()), size_t(m_inputOffset)};
        const size_t before = output.pos;
        const size_t result = ZSTD_decompressStream(m_context, &output, &input);
        m_inputOffset = qint64(input.pos);
        if (ZSTD_isError(result))
            cannotInflate(QString::fromLatin1(ZSTD_getErrorName(result)));
        // 0: a frame is complete, and another may follow.
        m_frameDone = result == 0;
        // The decoder may still hold output after the last input byte, so the loop goes on while
        // bytes come out. No progress within an unfinished frame means that the data is cut off;
        // without this test the loop would never end.
        if (inputTaken && output.pos == before && !m_frameDone)
            compressedDataEnds();
    }
    return qint64(output.pos);
}

} // namespace QtUniversalImageLoader
