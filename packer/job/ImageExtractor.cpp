/*
 * Saves the regions of each texture that a scene's meshes use as separate PNG files.
 * extractShapes() first lets collectShapes() gather shapes by texture path, then saves one cropped
 * and scaled image per shape. mergeMeshPolygons() does the geometry: UV polygons go onto the
 * merger's grid, are merged there, and each result is rasterised to texels and traced back into
 * outlines. A texture that does not load or has no shapes is reported and skipped without counting
 * as a failure.
 */
#include "ImageExtractor.h"

#include <ImageCache.h>
#include <Material.h>
#include <Mesh.h>
#include <OutlineTracer.h>
#include <PackerShapeBuilder.h>
#include <PolyMerger.h>
#include <PolygonFunctions.h>
#include <PolygonList.h>
#include <PolygonsToShapes.h>
#include <Scene.h>
#include <Texture.h>
#include <UvShape.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

constexpr int CropMargin = 16;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int roundedInt(double value)
{
    return int(std::lround(value));
}

// The texels the packer would cover for the shape, traced back into shapes in texel
// coordinates: every texel the UV outline touches, even in part. Texels outside the texture
// hold nothing, and a shape that covers none gives none.
QList<PolyShape> coveredTexels(const PolyShape& gridShape, QSize textureSize)
{
    QRect maskRect;
    const QImage mask = rasterizePolygons(UvShape(gridShape, {}), textureSize, false, maskRect);
    if (mask.isNull())
        return {};
    QList<PolyShape> shapes = OutlineTracer().trace(mask, 0, 0);
    // The tracer counts from the mask's own corner. With maskRect at (100, 40), a point traced at
    // (3, 2) belongs at (103, 42) of the texture.
    translateShapes(shapes, maskRect.x(), maskRect.y());
    return shapes;
}

// Works as a stencil: the shape is filled with an opaque colour, its holes are cleared, and the
// texture then replaces the colour wherever the canvas is still opaque. The red itself never
// shows.
QImage shapeImage(const QImage& image, const PolyShape& shape, double scale)
{
    QImage canvas(image.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        // The outlines run along texel borders: without a pen the fill holds exactly the
        // covered texels.
        QPainter painter(&canvas);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawPolygon(shape.outline(), Qt::OddEvenFill);
        // In the default mode a transparent brush would change nothing; Source overwrites the red
        // inside the holes.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setBrush(Qt::transparent);
        for (const QPolygon& hole : shape.holes())
            painter.drawPolygon(hole, Qt::OddEvenFill);
        // SourceIn multiplies the texture by the canvas's alpha, so cleared and untouched pixels
        // stay transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.drawImage(0, 0, image);
    }
    // The crop may reach past the canvas, where copy() fills in transparent pixels. A crop of 100
    // × 60 at scale 0.5 is saved as 50 × 30, without smoothing, so edge texels do not mix with the
    // transparent ones beside them.
    const QImage crop = canvas.copy(ImageExtractor::cropRect(shape, image.size()));
    const QSize size(roundedInt(crop.width() * scale), roundedInt(crop.height() * scale));
    return crop.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

ImageExtractor::ImageExtractor() = default;

QRect ImageExtractor::cropRect(const PolyShape& shape, QSize textureSize)
{
    // For a texture of 1024 × 1024 the result stays within −16 to 1039 on both axes, however far
    // the outline reaches.
    const QMargins margin(CropMargin, CropMargin, CropMargin, CropMargin);
    // UVs far outside the unit square (a repeated texture) would ask for an image of mostly
    // nothing, thousands of pixels wide: only the texture and the margin around it can hold pixels.
    return (shape.outline().boundingRect() + margin) & (QRect(QPoint(0, 0), textureSize) + margin);
}

int ImageExtractor::extractShapes(const Scene* scene, const QString& outputFolder)
{
    const QList<Texture*> textures = scene->textures();
    const int count = int(textures.size());
    collectShapes(scene);
    int failures = 0;
    float done = 0.0f;
    for (const Texture* texture : textures) {
        const QString path = texture->fileName(false);
        const QString name = texture->fileName(true);
        const QImage image = ImageCache::image(path);
        // The lookup adds an empty list for a texture without shapes, so shapesByTexture() can
        // hold empty entries afterwards.
        const QList<PolyShape> shapes = m_shapesByTexture[path];
        if (image.isNull()) {
            err() << "Failed to load texture '" << path << "'" << Qt::endl;
            continue;
        }
        if (shapes.isEmpty()) {
            err() << "Texture '" << name << "' is not used by any mesh; it will be skipped " << Qt::endl;
            continue;
        }
        const int n = int(shapes.size());
        out() << "Processing " << name << ", extracting " << n << " shapes ..." << Qt::endl;
        const QString base = outputFolder.isEmpty() ? QFileInfo(path).absolutePath() : outputFolder;
        const QString folder = base + QLatin1Char('/') + shapeFolderName(path);
        if (!QDir().mkpath(folder)) {
            err() << "Failed to create folder '" << folder << "'" << Qt::endl;
            // The loop below still runs, so the images that cannot be saved into the missing
            // folder are counted and named as well.
            ++failures;
        }
        // Each texture has an equal share of the 100 percent, split among its shapes: with 4
        // textures, one of 10 shapes moves on by 2.5 per shape.
        const float step = (100.0f / float(count)) / float(n);
        for (int i = 0; i < n; ++i) {
            // Padded to four digits: shape 7 is "0007.png", and numbers above 9999 just grow
            // longer.
            const QString file = QStringLiteral("%1/%2.png").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
            if (!shapeImage(image, shapes[i], texture->scaleFactor()).save(file)) {
                err() << "Failed to save shape image '" << file << "'" << Qt::endl;
                ++failures;
            }
            done += step;
            emit progress(int(done));
            emit currentTask(QStringLiteral("Extracting shape %1/%2 from \"%3\"...").arg(i + 1).arg(n).arg(name));
        }
    }
    return failures;
}

void ImageExtractor::collectShapes(const Scene* scene)
{
    for (SceneNode* node : scene->nodes()) {
        const Mesh* mesh = dynamic_cast<const Mesh*>(node);
        if (!mesh)
            continue;
        for (const Material* material : mesh->materials()) {
            for (const QString& type : material->textureTypes()) {
                const Texture* texture = material->texture(type);
                if (!texture)
                    continue;
                const QString path = texture->fileName(false);
                const QSize size = ImageCache::imageSize(path);
                if (!size.isValid())
                    continue;
                // Merging stays within one mesh and material. Two meshes that use the same region,
                // or a material that has the texture under two types, add the region twice and
                // give two images.
                m_shapesByTexture[path].append(mergeMeshPolygons(mesh, material, size));
            }
        }
    }
}

QList<PolyShape> ImageExtractor::mergeMeshPolygons(const Mesh* mesh, const Material* material,
                                                   QSize textureSize) const
{
    QSet<QString> uvSets;
    // The merger works on the polygon grid, finer than texels, and sizes its filler polygons for
    // slivers in texels of that grid: texel coordinates would make every small polygon grow by
    // thousands of texels.
    QList<QPolygon> polygons;
    for (const PolygonList* list : mesh->polygonLists()) {
        if (list->material() != material)
            continue;
        // Noted before the polygons are looked at, so a list whose polygons are all left out still
        // counts as a UV set.
        uvSets.insert(list->uvSetName());
        for (const QPolygonF& uvPolygon : list->uvPolygons()) {
            const QPolygon polygon = PolygonsToShapes::gridPolygon(uvPolygon);
            // Mirrored UVs wind the other way round; the merger gets all polygons in one
            // orientation.
            if (!polygon.isEmpty())
                polygons.append(orientedPositive(polygon));
        }
    }
    if (polygons.isEmpty()) {
        err() << "Mesh '" << mesh->name() << "' is empty; it will be skipped" << Qt::endl;
        return {};
    }
    // Polygons of different UV sets lie in unrelated layouts, so merging them would join regions
    // that do not belong together.
    if (uvSets.size() >= 2) {
        err() << "Mesh '" << mesh->name() << "' uses multiple uvsets; it will be skipped" << Qt::endl;
        return {};
    }
    out() << "Mesh '" << mesh->name() << "': merging " << polygons.size() << " polygons" << Qt::endl;
    QList<PolyShape> shapes;
    // Each merged shape is rasterised by itself: a texel that two shapes touch ends up in both,
    // and a shape that covers no texel of the texture adds nothing.
    for (const PolyShape& shape : PolyMerger::merge(polygons, textureSize))
        shapes.append(coveredTexels(shape, textureSize));
    out() << "Mesh '" << mesh->name() << "': got " << shapes.size() << " shapes" << Qt::endl;
    return shapes;
}

// The same path gets the same folder name each time. baseName() stops at the first dot, so
// "wood.a.png" takes "wood.shapes" and "wood.b.png" after it "wood-2.shapes". Names are unique
// across the whole extraction, even when the textures lie in different folders.
QString ImageExtractor::shapeFolderName(const QString& texturePath)
{
    const auto known = m_folderByTexture.constFind(texturePath);
    if (known != m_folderByTexture.constEnd())
        return *known;
    const QString base = QFileInfo(texturePath).baseName();
    QString name = base + QStringLiteral(".shapes");
    for (int i = 2; m_usedFolders.contains(name); ++i)
        name = QStringLiteral("%1-%2.shapes").arg(base).arg(i);
    m_usedFolders.insert(name);
    m_folderByTexture.insert(texturePath, name);
    return name;
}
