// Update-feed input: whatever the update service (or anything posing as it) answers.
#include "Appcast.h"

#include <VersionCompare.h>

#include <QUrl>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Appcast appcast;
    if (appcast.read(bytes, QStringLiteral("1.4.0")) != Appcast::Read)
        return 0;
    const bool offered = !appcast.downloadUrl().isEmpty();
    if (offered != (versionCompare(appcast.version(), QStringLiteral("1.4.0")) == 1))
        std::abort();
    if (offered && QUrl(appcast.downloadUrl()).scheme() != QLatin1String("https"))
        std::abort();
    return 0;
}
