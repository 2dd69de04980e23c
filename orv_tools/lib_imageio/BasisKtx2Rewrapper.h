#pragma once

#include <QByteArray>

namespace QtUniversalImageLoader {

// Rewraps level 0 of a KTX2 file with Basis Universal content (ETC1S in BasisLZ, or UASTC,
// plain or zstd) as a .basis file of the same content. Both containers hold the same codebooks
// and slices, so basisu unpacks the result exactly as it unpacks a .basis file written from the
// same image; its KTX2 unpacking offers only GPU formats, none of which holds both ETC1S alpha
// and UASTC exactly.
//
// The KTX2 bytes are untrusted: every offset and length is checked against the buffer.
class BasisKtx2Rewrapper
{
public:
    // Throws Error with a short reason.
    static QByteArray toBasisFile(const QByteArray& ktx2);
};

} // namespace QtUniversalImageLoader
