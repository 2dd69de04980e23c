#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// Outside programs that tests use as oracles.
namespace ExternalTools {

// Runs a program; returns its exit code (-1 when it could not start, crashed or ran over two
// minutes) and its standard output in output.
inline int runProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The file's pixels as ImageMagick decodes them, non-premultiplied ARGB32; null when it cannot.
inline QImage magickPixels(const QString& path)
{
    QByteArray size;
    if (runProgram("identify", {"-format", "%w %h", path + "[0]"}, &size) != 0)
        return QImage();
    const QList<QByteArray> parts = size.split(' ');
    const int width = parts.value(0).toInt();
    const int height = parts.value(1).toInt();
    QByteArray rgba;
    if (runProgram("convert", {path + "[0]", "-depth", "8", "rgba:-"}, &rgba) != 0
        || rgba.size() != qsizetype(width) * height * 4)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(rgba.constData());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, bytes += 4)
            row[x] = qRgba(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    return image;
}

} // namespace ExternalTools
