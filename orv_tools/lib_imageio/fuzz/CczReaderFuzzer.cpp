#include "CczContainer.h"
#include "Error.h"
#include "PvrTexLibWrapper/GPvrTexture.h"
#include "TextureDeviceStream.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace QtUniversalImageLoader;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* key : {"", "00112233445566778899aabbccddeeff"}) {
        try {
            TextureDeviceStream file(bytes, QStringLiteral("fuzz.pvr.ccz"));
            CczContainer container(file, QString::fromLatin1(key));
            GPvrTexture::readPvr(container.content());
        } catch (const Error&) {
        }
    }
    return 0;
}
