#include "Error.h"
#include "PvrTexLibWrapper/GPvrTexture.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        QtUniversalImageLoader::GPvrTexture texture(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                                    QStringLiteral("fuzz.pvr"));
        texture.toImage();
    } catch (const Error&) {
    }
    return 0;
}
