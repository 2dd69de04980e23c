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
    if (TgaCodec::decode(TgaCodec::encode(image), &again) != TgaCodec::Status::Ok || again != image)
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
    if (TgaCodec::decode(bytes, &tga) == TgaCodec::Status::Ok) {
        // The header alone must tell the size of every file that decodes.
        if (TgaCodec::size(bytes.left(TgaCodec::HeaderSize), bytes.size()) != tga.size())
            std::abort();
        roundTrip(tga);
    }
    QImage psd;
    if (PsdCodec::decode(bytes, &psd) == PsdCodec::Status::Ok) {
        PsdCodec::removeWhiteMatte(psd);
        roundTrip(psd);
    }
    return 0;
}
