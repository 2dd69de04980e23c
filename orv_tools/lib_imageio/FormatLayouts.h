#pragma once

#include <QSize>
#include <QString>

namespace QtUniversalImageLoader {

class FileFields;

// How each format that Qt's readers decode lays out its data, read by us for RasterFileLayout,
// one source file a format. The size functions give what the header declares, invalid where it
// is broken (the check says why); the checks throw Error with ImageDataErrors' wording when the
// file ends before the data its header declares, or its layout is broken or a variant Qt's
// reader does not decode.
namespace FormatLayouts {

// PNG: chunks from the signature to IEND.
QSize pngSize(const FileFields& file);
void checkPng(const FileFields& file, const QString& path);
// A PNG file at offset within an icon, with its chunks up to end.
bool pngStartsAt(const FileFields& file, qint64 offset);
QSize pngSizeAt(const FileFields& file, qint64 offset);
void checkPngChunks(const FileFields& file, const QString& path, qint64 offset, qint64 end);

// JPEG: segments from SOI to EOI; after each scan header the entropy-coded data runs to the next
// marker, so the whole file is scanned, and only the end marker tells that the data is whole.
// Lossless and hierarchical files are a variant that libjpeg does not decode.
QSize jpegSize(const FileFields& file);
void checkJpeg(const FileFields& file, const QString& path);

// BMP: raw rows, or run-length data up to its end marker or last row.
QSize bmpSize(const FileFields& file);
void checkBmp(const FileFields& file, const QString& path);

// GIF: blocks up to the end of the first image, the one Qt's reader decodes.
QSize gifSize(const FileFields& file);
void checkGif(const FileFields& file, const QString& path);

// TIFF: the first directory, and the strips or tiles it lists; Qt's plug-in tells the size.
void checkTiff(const FileFields& file, const QString& path);

// PBM, PGM and PPM: a text header, then raw rows (P4 to P6) or numbers in text (P1 to P3, not
// checked).
QSize netpbmSize(const FileFields& file);
void checkNetpbm(const FileFields& file, const QString& path);

// XBM: two #define lines, then a C array of "0x.." bytes, found as Qt's reader finds them.
QSize xbmSize(const FileFields& file);
void checkXbm(const FileFields& file, const QString& path);

// WBMP: four multi-byte numbers, then raw rows of one bit a pixel.
QSize wbmpSize(const FileFields& file);
void checkWbmp(const FileFields& file, const QString& path);

// ICO and CUR: the directory, and the first image, the one Qt's reader decodes: a PNG file or a
// bitmap whose header tells sizes that the directory's bytes cannot (they stop at 256).
QSize iconSize(const FileFields& file);
void checkIcon(const FileFields& file, const QString& path);

// ICNS: the length its header declares; Qt's plug-in picks the icon and decodes it to tell its
// size.
void checkIcns(const FileFields& file, const QString& path);

} // namespace FormatLayouts

} // namespace QtUniversalImageLoader
