#include "Error.h"
#include "PvrTexLibWrapper/DdsFile.h"
#include "PvrTexLibWrapper/PvrPixelFormat.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace QtUniversalImageLoader;
    try {
        const PvrTextureData texture = DdsFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        PvrPixelFormat::decode(texture.pixelFormat, texture.level(0), texture.width, texture.height, false);
    } catch (const Error&) {
    }
    return 0;
}
