#include "Error.h"
#include "KtxReader.h"
#include "TextureDeviceStream.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        QtUniversalImageLoader::TextureDeviceStream stream(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.ktx"));
        QtUniversalImageLoader::KtxReader::decode(stream);
    } catch (const Error&) {
    }
    return 0;
}
