/*
 * Looks up a format name in one table and runs the header function found there on the file, which
 * is opened anew for each call. Both the size query and the data check depend on that table, so
 * supporting another format takes a new row and its functions. A name without a row gives an
 * invalid size and passes the check unexamined.
 */
#include "RasterFileLayout.h"

#include "FileFields.h"
#include "FormatLayouts.h"
#include "ImageFileBytes.h"
#include "RegularFile.h"

#include <memory>

namespace QtUniversalImageLoader {

namespace {

struct FormatLayout
{
    const char* format;
    QSize (*size)(const FileFields& file);  // null where Qt's plug-in tells the size
    void (*check)(const FileFields& file, const QString& path);
};

using namespace FormatLayouts;

const FormatLayout layouts[] = {
    {"png", pngSize, checkPng},       {"jpeg", jpegSize, checkJpeg},    {"bmp", bmpSize, checkBmp},
    {"gif", gifSize, checkGif},       {"tiff", nullptr, checkTiff},     {"pbm", netpbmSize, checkNetpbm},
    {"pgm", netpbmSize, checkNetpbm}, {"ppm", netpbmSize, checkNetpbm}, {"xbm", xbmSize, checkXbm},
    {"wbmp", wbmpSize, checkWbmp},    {"ico", iconSize, checkIcon},     {"cur", iconSize, checkIcon},
    {"icns", nullptr, checkIcns},
};

const FormatLayout* layoutOf(const QByteArray& format)
{
    for (const FormatLayout& layout : layouts) {
        if (format == layout.format)
            return &layout;
    }
    return nullptr;
}

} // namespace

QSize RasterFileLayout::declaredSize(const QString& path, const QByteArray& format)
{
    const FormatLayout* layout = layoutOf(format);
    // The tiff and icns rows hold no size function and end here like an unknown name, before the
    // file is opened.
    if (!layout || !layout->size)
        return QSize();
    const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
    return layout->size(FileFields(file->device()));
}

void RasterFileLayout::checkData(const QString& path, const QByteArray& format)
{
    const FormatLayout* layout = layoutOf(format);
    if (!layout)
        return;
    // Held in a local variable so that the device stays alive while the check walks it.
    const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
    layout->check(FileFields(file->device()), path);
}

QByteArray RasterFileLayout::formatOfSuffix(const QString& suffix)
{
    // Lower-casing comes first, so "JPG" and "jpg" both give "jpeg"; a suffix with no row in the
    // table is still returned as it is.
    const QByteArray lower = suffix.toLower().toUtf8();
    if (lower == "jpg")
        return "jpeg";
    if (lower == "tif")
        return "tiff";
    return lower;
}

} // namespace QtUniversalImageLoader
