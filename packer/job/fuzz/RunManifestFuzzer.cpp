#include <RunManifest.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Every name a manifest yields must be a plain file name of its folder: clean-up deletes them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : RunManifest::parse(text)) {
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".") || name.contains(QLatin1Char('/'))
            || name.contains(QLatin1Char('\\')))
            std::abort();
    }
    return 0;
}
