#pragma once

#include "ExternalTools.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Fixtures and outside references for the image tests.
namespace TestImages {

// Noise over smooth gradients, with fully transparent pixels that keep a colour and a
// few half-transparent ones; alpha is opaque for formats without it.
QImage pattern(int width, int height, QImage::Format format, quint32 seed = 1);
// The pixels as non-premultiplied ARGB32.
QImage argb(const QImage& image);
using ExternalTools::magickPixels;
using ExternalTools::runProgram;
// The file's pixels as libpng decodes them to 8-bit RGBA; null when it cannot.
QImage libpngPixels(const QString& path);
// The names of the PNG chunks in file order.
QStringList pngChunks(const QByteArray& png);

} // namespace TestImages
