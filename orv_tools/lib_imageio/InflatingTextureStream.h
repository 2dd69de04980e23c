#pragma once

#include "TextureStream.h"

#include <memory>

struct z_stream_s;

namespace QtUniversalImageLoader {

// What a zlib stream ("pvr.ccz") or a gzip stream ("pvr.gz", "zktx") inflates to, taken from
// another stream from its position at construction on. The content is inflated only as far as
// it is read, so a small file that inflates to gigabytes costs no more than what a reader takes
// of it, and never more than its declared length or, without one, the decode limit's bytes. A
// gzip stream may hold several members one after the other; a member is refused when its
// checksum or length does not match.
class InflatingTextureStream : public TextureStream
{
public:
    enum class Wrapper { Zlib, Gzip };

    // declaredLength: the content's length as its container states it, -1 for none; readers
    // compare it with what the content's own header declares before they allocate.
    InflatingTextureStream(TextureStream& input, Wrapper wrapper, qint64 declaredLength = -1);
    ~InflatingTextureStream() override;

    qint64 remaining() const override;

protected:
    qint64 readSome(char* into, qint64 count) override;
    void restart() override;

private:
    void start();
    // False at the end of the input.
    bool fillInput();

    TextureStream& m_input;
    const qint64 m_inputStart;
    const Wrapper m_wrapper;
    const qint64 m_declared;
    std::unique_ptr<z_stream_s> m_zlib;
    QByteArray m_inputBuffer;
    bool m_ended = false;
};

} // namespace QtUniversalImageLoader
