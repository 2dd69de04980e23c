#pragma once

#include <QByteArray>
#include <QString>

namespace QtUniversalImageLoader {

// The text of an SVG or SVGZ file for Qt's SVG reader, which keeps the whole document in memory
// and would inflate a gzip stream without bound: a compressed document is inflated here, once
// and under MaxBytes, and one that is compressed twice is refused, so Qt never inflates.
// Failures throw Error with the reason and the path.
class SvgDocument
{
public:
    // Qt's document takes several times its text in memory, and no texture needs more text.
    static constexpr qint64 MaxBytes = qint64(64) << 20;

    static QByteArray read(const QString& path);
};

} // namespace QtUniversalImageLoader
