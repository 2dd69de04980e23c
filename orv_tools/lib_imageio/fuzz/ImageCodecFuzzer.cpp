#include "ImageLoader.h"
#include "PsdCodec.h"
#include "TgaCodec.h"

#include <QImageReader>

#include <cstdint>
#include <cstdlib>

namespace {

// What we write must read back pixel for pixel.
void roundTrip(const QImage& image)
{
    QImage again;
    if (!TgaCodec::decode(TgaCodec::encode(image), &again).ok() || again != image)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QImageReader::setAllocationLimit(QtUniversalImageLoader::ImageLoader::AllocationLimitMB);
    return 0;
}

// Every input goes to both decoders; each refuses the other's files within a few bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage tga;
    if (TgaCodec::decode(bytes, &tga).ok()) {
        // The header alone must tell the size of every file that decodes.
        QSize size;
        if (!TgaCodec::readHeader(bytes.left(TgaCodec::HeaderSize), &size).ok() || size != tga.size())
            std::abort();
        roundTrip(tga);
    }
    QImage psd;
    if (PsdCodec::decode(bytes, &psd).ok()) {
        QSize size;
        if (!PsdCodec::readHeader(bytes.left(PsdCodec::HeaderSize), &size).ok() || size != psd.size())
            std::abort();
        PsdCodec::removeWhiteMatte(psd);
        roundTrip(psd);
    }
    return 0;
}
