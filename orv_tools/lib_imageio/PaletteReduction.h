#pragma once

#include <QImage>

// An image of 1 to 256 distinct ARGB colours as an exact Format_Indexed8 image whose table
// is sorted by colour word; anything else (more colours, no pixels, more than 8 bits a
// channel) comes back unchanged.
QImage reduceToPalette(const QImage& image);
