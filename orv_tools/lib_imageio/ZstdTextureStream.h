#pragma once

#include "TextureStream.h"

struct ZSTD_DCtx_s;

namespace QtUniversalImageLoader {

// What compressedLength bytes of zstd frames in another stream, from its position at
// construction on, inflate to: a supercompressed KTX2 level of inflatedLength bytes, inflated
// straight into the buffer that a reader gives. More than inflatedLength is refused.
class ZstdTextureStream : public TextureStream
{
public:
    ZstdTextureStream(TextureStream& input, qint64 compressedLength, qint64 inflatedLength);
    ~ZstdTextureStream() override;

    qint64 remaining() const override;

protected:
    qint64 readSome(char* into, qint64 count) override;
    void restart() override;

private:
    TextureStream& m_input;
    const qint64 m_inputStart;
    const qint64 m_compressedLength;
    const qint64 m_inflatedLength;
    ZSTD_DCtx_s* m_context;
    QByteArray m_inputBuffer;
    qint64 m_inputOffset = 0;  // within m_inputBuffer
    qint64 m_inputLeft;        // compressed bytes not yet taken from the input
    bool m_frameDone = true;
};

} // namespace QtUniversalImageLoader
