#pragma once

#include "WriteOptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

// Helpers of the GPU texture tests.
namespace TextureTestSupport {

// A photographic texture shipped with the Assimp test models; null when not installed.
QImage photo();
// Peak signal-to-noise ratio of the colour channels (alpha too when withAlpha), in dB.
double psnr(const QImage& a, const QImage& b, bool withAlpha = false);
// Options that write the texture code at the quality, sRGB unless told otherwise.
QtUniversalImageLoader::WriteOptions codeOptions(int code, int quality, int colorSpace = 2);
QString errorOf(const std::function<void()>& call);
// The Error as a user reads it, with the file it names: Error::toString.
QString shownErrorOf(const std::function<void()>& call);
// The Error the loader shows for reading the file, or "no error".
QString readError(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

} // namespace TextureTestSupport
