#pragma once

#include "ExportSettings.h"

#include <OutputTextureSlot.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QtGlobal>

class PackedSheet;

// The new texture of one texture type of one packed sheet. Painting copies, for every placed
// shape, the source pixels it covers to its place on the sheet, turned with it; a coverage image
// records which sheet pixels some shape covers, so that finishing tells painted pixels from
// empty ones. Copies share pixels until one of them writes.
class PackedTextureImage
{
public:
    // Throws OutOfMemoryError when the images cannot be allocated.
    explicit PackedTextureImage(const OutputTextureSlot& slot);

    // Paints every shape of every group of the sheet that has a texture of this slot's type.
    // Each source texture is first brought to the group's packing frame at this slot's scale,
    // the frame in which the sheet packer placed the shapes and the UVs are moved. Throws Error
    // naming the file when a source texture cannot be decoded.
    void paint(const PackedSheet& sheet);
    // Background, bleed into half the shape gap, and the pixel format: opaque RGB32 unless a
    // painted source had transparency. Passes on OutOfMemoryError.
    void finalize(const ExportSettings& settings);
    // Finalizes, creates the folder and writes the image. Throws Error with the writer's
    // reason when it cannot be written. Every writer replaces the file only once the whole
    // image is written.
    void save(const QString& path, const ExportSettings& settings);

    OutputTextureSlot slot() const { return m_slot; }
    QImage colourImage() const { return m_colour; }
    QImage coverageImage() const { return m_coverage; }
    bool hasTransparency() const { return m_hasTransparency; }
    // Memory that painting and finishing an image of the size may need at its peak: both
    // images, the bleed's copy and the bleed's row offsets.
    static qint64 finishingBytes(QSize imageSize);

    // One predicate for both normal-map rules (turned normals, flat-normal background): a type
    // named "normalmap" in any letter case.
    static bool isNormalMapType(const QString& textureType);
    // Half the mesh distance in this slot's pixels, rounded up.
    static int bleedDistance(double slotScale, int meshDistance);
    // Turns the normal in red and green by a quarter-turn rotation; blue and alpha stay (the
    // alpha of a normal map often carries height or smoothness). Other rotations change nothing.
    static QRgb rotateNormalPixel(QRgb pixel, int rotation);

private:
    void paintGroup(const PackedSheet& sheet, int groupIndex);

    OutputTextureSlot m_slot;
    QImage m_colour;
    QImage m_coverage;
    bool m_hasTransparency = false;
};

// Copies the source pixel under every mask pixel of non-zero alpha (no blending) to the
// destination, turned clockwise by rotation about position. destination is ARGB32, mask is
// Alpha8; source is read as ARGB32 (RGB32 and Alpha8 directly, as the mask itself is for
// coverage, other formats through a converted copy). Source reads are clamped to the source
// image, destination pixels outside the destination are skipped, and a rotation other than 0,
// 90, 180 or 270 writes nothing.
void copyMaskedPixels(const QImage& source, QPoint sourceOrigin, const QImage& mask, QImage& destination,
                      QPoint maskOrigin, int rotation, QPoint position, bool rotateNormals);
