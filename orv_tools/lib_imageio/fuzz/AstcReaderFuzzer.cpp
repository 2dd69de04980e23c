#include "AstcFileReader.h"
#include "Error.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        QtUniversalImageLoader::AstcFileReader::decode(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.astc"));
    } catch (const Error&) {
    }
    return 0;
}
