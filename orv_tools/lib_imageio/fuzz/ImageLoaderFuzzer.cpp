#include "Error.h"
#include "ImageLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// The first byte of an input picks the suffix, and with it the plug-in and the Qt reader that
// get the rest. A fixed table, so a corpus means the same on every machine; make_corpus.py
// holds the same list.
const char* const suffixes[] = {
    "tga", "psd", "png", "webp", "pkm", "ktx", "ktx2", "zktx", "pvr", "pvr.ccz", "pvr.gz",
    "pvrtc", "dds", "basis", "astc", "jpg", "jpeg", "bmp", "gif", "ico", "cur", "pbm", "pgm",
    "ppm", "xbm", "xpm", "svg", "svgz", "tif", "tiff", "icns", "wbmp", "mng",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    QtUniversalImageLoader::imageLoader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    if (size == 0)
        return 0;
    const QString path =
        folder.filePath(QStringLiteral("input.") + QLatin1String(suffixes[data[0] % std::size(suffixes)]));
    {
        QFile file(path);
        const qint64 length = qint64(size - 1);
        if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(data + 1), length) != length)
            std::abort();
    }
    try {
        const QImage image = QtUniversalImageLoader::imageLoader()->read(path, QString());
        if (!image.isNull())
            image.pixel(image.width() - 1, image.height() - 1);
    } catch (const Error&) {
    }
    // The header-only path of the size question.
    try {
        QtUniversalImageLoader::imageLoader()->readSize(path);
    } catch (const Error&) {
    }
    QFile::remove(path);
    return 0;
}
