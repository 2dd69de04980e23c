// Update-feed input: version texts and Base64 keys and signatures.
#include "Ed25519.h"
#include "VersionCompare.h"

#include <Error.h>

#include <cstdlib>

// Checks the ordering rules on arbitrary text: the result stays within -1 to 1, swapping the
// arguments flips its sign, and a text equals itself. A broken rule aborts, which the fuzzer
// reports as a crash. Empty input is valid and gives two empty texts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype half = bytes.size() / 2;
    const QString a = QString::fromUtf8(bytes.left(half));
    const QString b = QString::fromUtf8(bytes.mid(half));
    const int order = versionCompare(a, b);
    if (order < -1 || order > 1 || versionCompare(b, a) != -order || versionCompare(a, a) != 0)
        std::abort();

    // The last piece takes the remainder: 10 bytes split into 3 for the message, 3 for the key and
    // 4 for the signature. Error is the accepted answer to malformed keys; another exception type
    // would escape and end the run.
    const qsizetype third = bytes.size() / 3;
    try {
        ed25519Verify(bytes.left(third), QString::fromLatin1(bytes.mid(third, third)),
                      QString::fromLatin1(bytes.mid(2 * third)));
    } catch (const Error&) {
    }
    return 0;
}
