// PNG encoding of real textures: the band encoder (level 9, as a packing run writes its sheets)
// on one thread and on all threads against Qt's PNG writer and libpng at levels 6 and 9, all on
// the same image in the same run. Rows: the JPEG and PNG textures of assimp-testmodels, decoded
// and written again; the packed sheets found in SHEETS (e.g. the output folder of a bench_run);
// one synthetic sheet of smooth gradients with light noise. Times are the shortest of rounds in
// which every writer encodes the image once in turn, so that a loaded machine slows all alike.
//   bench_imageio [SHEETS]
#include "PngEncoder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <vector>

using namespace QtUniversalImageLoader;

namespace {

struct Row
{
    QString name;
    QString kind;  // "texture", "sheet" or "synthetic"
    QImage image;
};

// A texture sheet: shaded islands with fine detail on a transparent background.
QImage syntheticSheet(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(0, 5);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double u = x * 0.013, v = y * 0.011;
            const bool inside = std::sin(u * 3.1) * std::cos(v * 2.3) > -0.35;
            row[x] = qRgba(int(120 + 100 * std::sin(u + v)) + noise(rng), int(110 + 90 * std::cos(u * 2 - v)) + noise(rng),
                           int(100 + 80 * std::sin(v * 3)) + noise(rng), inside ? 255 : 0);
        }
    }
    return image;
}

// As a packing run paints its sheets: 32-bit, alpha only where the file has it, and none of
// the file's colour space or text.
QImage asRunImage(const QImage& image)
{
    const QImage pixels =
        image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage plain(pixels.size(), pixels.format());
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(plain.scanLine(y), pixels.constScanLine(y), size_t(pixels.width()) * 4);
    return plain;
}

// Each distinct image once; tiny icons are left out.
void addImages(const QString& folder, const QStringList& patterns, const QString& kind, std::vector<Row>& rows)
{
    std::set<QByteArray> seen;
    QStringList paths;
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    for (const QString& path : paths) {
        const QImage image = asRunImage(QImage(path));
        if (image.isNull() || qint64(image.width()) * image.height() < 128 * 128)
            continue;
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha1);
        if (seen.insert(digest).second)
            rows.push_back({QDir(folder).relativeFilePath(path), kind, image});
    }
}

QByteArray encodeOurs(const QImage& image, int threads)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PngEncoder::encode(PngEncoderOptions{9, threads, 0}, image, &buffer);
    return bytes;
}

QByteArray encodeQt(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

void appendToByteArray(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// libpng with its default filter choice, the image converted to its byte order here.
QByteArray encodeLibpng(const QImage& image, int level)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage bytesImage = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(png, &bytes, appendToByteArray, nullptr);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bytesImage.height(); ++y)
        png_write_row(png, bytesImage.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

struct Writer
{
    const char* name;
    std::function<QByteArray(const QImage&)> encode;
};

struct Measured
{
    double ms = 0;
    qint64 bytes = 0;
};

// Rounds until every writer had at least 3 turns and the row took about a second.
std::vector<Measured> measure(const std::vector<Writer>& writers, const QImage& image)
{
    std::vector<Measured> best(writers.size());
    QElapsedTimer rowTimer;
    rowTimer.start();
    for (int round = 0; round < 3 || (rowTimer.elapsed() < 1000 && round < 50); ++round) {
        for (size_t w = 0; w < writers.size(); ++w) {
            QElapsedTimer timer;
            timer.start();
            const QByteArray bytes = writers[w].encode(image);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (round == 0 || ms < best[w].ms)
                best[w].ms = ms;
            best[w].bytes = bytes.size();
        }
    }
    return best;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::vector<Row> rows;
    addImages("/usr/share/assimp/models", {"*.jpg", "*.jpeg", "*.png", "*.JPG", "*.PNG"}, "texture", rows);
    if (argc > 1)
        addImages(QString::fromLocal8Bit(argv[1]), {"*.png"}, "sheet", rows);
    rows.push_back({"synthetic sheet", "synthetic", syntheticSheet(2048)});

    const int allThreads = loaderThreadPool()->maxThreadCount();
    const std::vector<Writer> writers = {
        {"Qt", encodeQt},
        {"ours 1 thread", [](const QImage& image) { return encodeOurs(image, 1); }},
        {"ours all threads", [](const QImage& image) { return encodeOurs(image, 0); }},
        {"libpng 6", [](const QImage& image) { return encodeLibpng(image, 6); }},
        {"libpng 9", [](const QImage& image) { return encodeLibpng(image, 9); }},
    };
    std::printf("PNG writers against Qt's writer, same run; time and size as ratios to Qt's (below 1: better)\n");
    std::printf("ours: band encoder at level 9; all threads: %d\n\n", allThreads);
    std::printf("%-56s %-9s %9s %10s | %6s %6s %6s | %6s %6s | %6s %6s\n", "image", "kind", "Qt ms", "Qt bytes",
                "ours1", "oursN", "size", "png6", "size", "png9", "size");

    std::vector<double> textureTime1, textureTimeN, textureSize, sheetSpeedN, png6Time, png6Size, png9Time, png9Size;
    for (const Row& row : rows) {
        const std::vector<Measured> m = measure(writers, row.image);
        const Measured& qt = m[0];
        const QString label = QString("%1 (%2x%3)").arg(row.name).arg(row.image.width()).arg(row.image.height());
        std::printf("%-56s %-9s %9.1f %10lld | %6.2f %6.2f %6.3f | %6.2f %6.3f | %6.2f %6.3f\n",
                    qPrintable(label.right(56)), qPrintable(row.kind), qt.ms, qt.bytes, m[1].ms / qt.ms,
                    m[2].ms / qt.ms, double(m[1].bytes) / double(qt.bytes), m[3].ms / qt.ms,
                    double(m[3].bytes) / double(qt.bytes), m[4].ms / qt.ms, double(m[4].bytes) / double(qt.bytes));
        std::fflush(stdout);
        if (row.kind == "texture") {
            textureTime1.push_back(m[1].ms / qt.ms);
            textureTimeN.push_back(m[2].ms / qt.ms);
            textureSize.push_back(double(m[1].bytes) / double(qt.bytes));
            png6Time.push_back(m[3].ms / qt.ms);
            png6Size.push_back(double(m[3].bytes) / double(qt.bytes));
            png9Time.push_back(m[4].ms / qt.ms);
            png9Size.push_back(double(m[4].bytes) / double(qt.bytes));
        }
        if (qint64(row.image.width()) * row.image.height() >= 2048 * 2048)
            sheetSpeedN.push_back(qt.ms / m[2].ms);
    }
    std::printf("\nmedian over %zu real textures, to Qt's writer: ours 1 thread time %.2f, size %.3f; ours all "
                "threads time %.2f; libpng 6 time %.2f, size %.3f; libpng 9 time %.2f, size %.3f\n",
                textureTime1.size(), median(textureTime1), median(textureSize), median(textureTimeN),
                median(png6Time), median(png6Size), median(png9Time), median(png9Size));
    std::printf("images of 2048 x 2048 and more (%zu): all threads x%.2f Qt's speed (median), x%.2f at the least\n",
                sheetSpeedN.size(), median(sheetSpeedN),
                sheetSpeedN.empty() ? 0.0 : *std::min_element(sheetSpeedN.begin(), sheetSpeedN.end()));
    return 0;
}
