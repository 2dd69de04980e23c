#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace QtUniversalImageLoader {

// What the header of a file that Qt's readers decode declares, read by us. Qt's readers decode a
// file cut short as if it were whole (BMP, GIF, XBM, JPEG with grey where the data ends), refuse
// sizes over their own limits without saying so (a PBM of 60000 pixels), and take an ICO entry's
// size from its directory, whose byte-sized fields cannot tell the size of the PNG it holds.
// Formats are Qt's names ("jpeg", "png", "bmp", "gif", "tiff", "pbm", "xbm", "wbmp", "ico", ...);
// the ICO and GIF checks cover the image Qt reads, the first. Failures throw Error with
// ImageDataErrors' wording.
class RasterFileLayout
{
public:
    // The pixel size the header declares; invalid where we do not read the format's header or it
    // is broken (the data check says why).
    static QSize declaredSize(const QString& path, const QByteArray& format);
    // Throws when the file ends before the data its header declares, or when its layout is broken
    // or of a kind Qt's reader does not decode. Walks the file without decoding it; JPEG files
    // are scanned to their end, since only the end marker tells that the data is whole.
    static void checkData(const QString& path, const QByteArray& format);
    // Qt's name of the format a file suffix stands for ("jpg" is "jpeg"), for files whose content
    // Qt does not recognise.
    static QByteArray formatOfSuffix(const QString& suffix);
};

} // namespace QtUniversalImageLoader
