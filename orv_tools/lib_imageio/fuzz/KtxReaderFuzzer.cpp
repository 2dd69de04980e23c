#include "Error.h"
#include "KtxReader.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        QtUniversalImageLoader::KtxReader::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                                  QStringLiteral("fuzz.ktx"));
    } catch (const Error&) {
    }
    return 0;
}
