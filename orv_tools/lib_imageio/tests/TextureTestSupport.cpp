/*
 * Gives the texture tests their input picture, a measure of how far a lossy result is from it, and
 * short ways to run a call and keep its error as text. The catching helpers turn an Error into a
 * string and let other exceptions through. File access here reports no failure of its own: a write
 * that cannot open does nothing, and a read gives an empty array.
 */
#include "TextureTestSupport.h"

#include "Error.h"
#include "ImageLoader.h"

#include <QFile>

#include <cmath>

namespace TextureTestSupport {

QImage photo()
{
    return QImage(QStringLiteral("/usr/share/assimp/models/OBJ/wal67ar_small.jpg")).convertToFormat(QImage::Format_RGBA8888);
}

double psnr(const QImage& a, const QImage& b, bool withAlpha)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888), y = b.convertToFormat(QImage::Format_RGBA8888);
    // Images of different sizes score 0, so they fail a minimum that a test asks for.
    if (x.size() != y.size())
        return 0;
    const int channels = withAlpha ? 4 : 3;
    double sum = 0;
    // Walks the bytes of each RGBA row, so i % 4 is the channel, and 3, the alpha, counts only
    // when there are four channels.
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 4; ++i)
            if (i % 4 < channels) {
                const double d = double(x.constScanLine(row)[i]) - y.constScanLine(row)[i];
                sum += d * d;
            }
    const double mse = sum / (double(x.width()) * x.height() * channels);
    // Equal images would divide by zero and get 99 instead. A mean squared error of 1 gives about
    // 48.1 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

QtUniversalImageLoader::WriteOptions codeOptions(int code, int quality, int colorSpace)
{
    QtUniversalImageLoader::WriteOptions options;
    options.pixelFormat = code;
    options.quality = quality;
    options.colorSpace = colorSpace;
    return options;
}

QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

QString shownErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.toString();
    }
    return QStringLiteral("no error");
}

QString readError(const QString& path)
{
    // The image is dropped; only whether the read threw, and what it said, matters.
    return shownErrorOf([&] { QtUniversalImageLoader::imageLoader()->read(path, {}); });
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TextureTestSupport
