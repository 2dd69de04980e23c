#include "PolygonsToShapes.h"

#include "ClipperGeometry.h"
#include "PolyMerger.h"
#include "PolygonFunctions.h"
#include "RingPointLocator.h"

#include <GLogStream.h>
#include <IModelFileEntry.h>
#include <Material.h>
#include <Mesh.h>
#include <PolygonList.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// "model M, mesh 'X', material 'Y':" for a warning about a polygon of the list, so that the user
// knows where to look; parts the list does not know are left out.
QString polygonListOrigin(const PolygonList* list)
{
    QStringList parts;
    if (const IModelFileEntry* model = list->graphicsModelFile())
        parts.append(QStringLiteral("model %1").arg(model->fileName(true)));
    if (const Mesh* mesh = list->mesh())
        parts.append(QStringLiteral("mesh '%1'").arg(mesh->name()));
    if (const Material* material = list->material())
        parts.append(QStringLiteral("material '%1'").arg(material->name()));
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(", ")) + QLatin1Char(':');
}

// The rings of a grown merged shape, prepared once for all the polygons tested against it.
struct ContainmentRings
{
    explicit ContainmentRings(const PolyShape& shape)
        : outline(shape.outline())
    {
        QList<QRect> bounds;
        for (const QPolygon& hole : shape.holes()) {
            holes.emplace_back(hole);
            bounds.append(hole.boundingRect());
        }
        holeIndex = RectIndex(bounds);
    }

    RingPointLocator outline;
    std::vector<RingPointLocator> holes;
    RectIndex holeIndex;
};

// No point outside and some point inside; a ring of fewer than 3 points contains nothing.
bool locatorContainsPolygon(const RingPointLocator& ring, const QPolygon& polygon)
{
    bool someInside = false;
    for (const QPoint& p : polygon) {
        const Clip::PointInPolygonResult where = ring.locate(p);
        if (where == Clip::PointInPolygonResult::IsOutside)
            return false;
        someInside = someInside || where == Clip::PointInPolygonResult::IsInside;
    }
    return someInside;
}

bool ringsContainPolygon(const ContainmentRings& rings, const QPolygon& polygon)
{
    if (!locatorContainsPolygon(rings.outline, polygon))
        return false;
    // A hole whose bounds miss the polygon's has every point of it outside.
    for (int hole : rings.holeIndex.intersecting(polygon.boundingRect()))
        if (locatorContainsPolygon(rings.holes[size_t(hole)], polygon))
            return false;
    return true;
}

int toGrid(double uv)
{
    const double scaled = uv * PolygonsToShapes::gridSize;
    return int(scaled >= 0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5));
}

QList<QPolygon> flattenPolygons(const QList<QList<QPolygon>>& perListPolygons)
{
    QList<QPolygon> flat;
    for (const QList<QPolygon>& polygons : perListPolygons)
        for (const QPolygon& polygon : polygons)
            if (!polygon.isEmpty())
                flat.append(polygon);
    return flat;
}

} // namespace

QList<UvShape> PolygonsToShapes::convert(const QList<PolygonList*>& lists, const QSize& textureSize)
{
    const QList<QList<QPolygon>> perListPolygons = collectPolygons(lists);
    const QList<PolyShape> merged = PolyMerger::merge(flattenPolygons(perListPolygons), textureSize);

    m_listBounds.clear();
    m_polygonBounds.clear();
    m_polygonIndex.clear();
    for (const QList<QPolygon>& polygons : perListPolygons)
        computeBounds(polygons);

    m_assigned.clear();
    qsizetype polygonCount = 0;
    for (const QList<QPolygon>& polygons : perListPolygons)
        polygonCount += polygons.size();
    m_assigned.reserve(polygonCount);

    QList<UvShape> result;
    result.reserve(merged.size());
    for (PolyShape shape : merged) {
        const QList<PolygonRef> refs = findPolygonRefs(shape, perListPolygons, lists);
        shape.normalize();
        result.append(UvShape(shape, refs));
    }
    result += addPlaceholders(perListPolygons, lists);
    std::stable_sort(result.begin(), result.end(), uvShapeLess);
    return result;
}

QList<QList<QPolygon>> PolygonsToShapes::collectPolygons(const QList<PolygonList*>& lists)
{
    QList<QList<QPolygon>> perList;
    perList.reserve(lists.size());
    for (const PolygonList* list : lists) {
        QList<QPolygon> polygons;
        for (const QPolygonF& uvPolygon : list->uvPolygons())
            polygons.append(orientedPositive(gridPolygon(uvPolygon)));
        perList.append(polygons);
    }
    return perList;
}

QPolygon PolygonsToShapes::gridPolygon(const QPolygonF& uvPolygon)
{
    QPolygon polygon;
    polygon.reserve(uvPolygon.size());
    for (const QPointF& uv : uvPolygon) {
        // Written so that NaN fails the test as well.
        if (!(std::abs(uv.x()) <= maxUvCoordinate && std::abs(uv.y()) <= maxUvCoordinate))
            return QPolygon();
        polygon.append(QPoint(toGrid(uv.x()), toGrid(uv.y())));
    }
    return polygon;
}

void PolygonsToShapes::computeBounds(const QList<QPolygon>& polygons)
{
    QList<QRect> bounds;
    bounds.reserve(polygons.size());
    QRect listBounds;
    for (const QPolygon& polygon : polygons) {
        bounds.append(polygon.boundingRect());
        listBounds |= bounds.last();
    }
    m_listBounds.append(listBounds);
    m_polygonBounds.append(bounds);
    m_polygonIndex.append(RectIndex(bounds));
}

QList<PolygonRef> PolygonsToShapes::findPolygonRefs(const PolyShape& shape,
                                                    const QList<QList<QPolygon>>& perListPolygons,
                                                    const QList<PolygonList*>& lists)
{
    // Two grid units of slack, so that every polygon that went into the shape lies strictly inside.
    const PolyShape grown = offsetPolyShape(shape, 2, 2);
    const ContainmentRings rings(grown);
    const QRect reach = grown.outline().boundingRect();
    QList<PolygonRef> refs;
    for (qsizetype a = 0; a < lists.size(); ++a) {
        if (!reach.intersects(m_listBounds[a]))
            continue;
        QList<int> indices;
        for (int i : m_polygonIndex[a].intersecting(reach)) {
            const QPair<PolygonList*, int> key(lists[a], i);
            if (m_assigned.contains(key) || !ringsContainPolygon(rings, perListPolygons[a][i]))
                continue;
            m_assigned.insert(key);
            indices.append(i);
        }
        if (!indices.isEmpty())
            refs.append(PolygonRef(lists[a], indices));
    }
    return refs;
}

QList<UvShape> PolygonsToShapes::addPlaceholders(const QList<QList<QPolygon>>& perListPolygons,
                                                 const QList<PolygonList*>& lists) const
{
    QList<UvShape> placeholders;
    for (qsizetype a = 0; a < lists.size(); ++a) {
        const QList<QPolygon>& polygons = perListPolygons[a];
        QList<QPolygonF> uvPolygons;
        for (int j = 0; j < polygons.size(); ++j) {
            if (m_assigned.contains(qMakePair(lists[a], j)))
                continue;
            const QList<PolygonRef> ref{PolygonRef(lists[a], {j})};
            if (polygons[j].isEmpty()) {
                if (uvPolygons.isEmpty())
                    uvPolygons = lists[a]->uvPolygons();
                gWarningAs("PolygonsToShapes") << polygonListOrigin(lists[a])
                                               << "polygon with invalid uv coordinates; inserting empty placeholder:"
                                               << uvPolygons.value(j);
                placeholders.append(UvShape(PolyShape(QPolygon(), {}, QSize(0, 0)), ref));
                continue;
            }
            // Corners on the polygon's extreme coordinates (QPolygon(QRect) would reach one unit beyond).
            const QRect bounds = polygons[j].boundingRect();
            const QPolygon outline({bounds.topLeft(), bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft()});
            placeholders.append(UvShape(PolyShape(outline, {}, QSize(0, 0)), ref));
            gWarningAs("PolygonsToShapes") << polygonListOrigin(lists[a])
                                           << "self-intersecting sub-pixel polygon detected; inserting placeholder";
        }
    }
    return placeholders;
}

bool PolygonsToShapes::checkMergeResult(const QList<PolygonList*>& lists, const QList<UvShape>& shapes)
{
    bool consistent = true;
    QHash<PolygonList*, QList<int>> counters;
    QHash<PolygonList*, QList<QPolygon>> gridPolygons;
    for (PolygonList* list : lists) {
        QList<QPolygon> polygons;
        for (const QPolygonF& uvPolygon : list->uvPolygons())
            polygons.append(gridPolygon(uvPolygon));
        counters[list].fill(0, polygons.size());
        gridPolygons.insert(list, polygons);
    }
    auto warn = [&consistent]() {
        consistent = false;
        return gWarningAs("PolygonsToShapes::checkMergeResult");
    };

    for (const UvShape& uvShape : shapes) {
        const QPolygon outline = uvShape.shape().outline();
        const QRect bounds = outline.boundingRect();
        const QList<PolygonRef> refs = uvShape.polygons();
        bool referencesAny = false;
        for (const PolygonRef& ref : refs) {
            const auto counter = counters.find(ref.polygonList());
            for (int index : ref.indices()) {
                referencesAny = true;
                if (counter == counters.end() || index < 0 || index >= counter->size()) {
                    warn() << "polygon reference out of range:" << index;
                    continue;
                }
                ++(*counter)[index];
                const QPolygon polygon = gridPolygons.value(ref.polygonList()).at(index);
                // Placeholders without an outline stand for polygons that have no area on the grid.
                if (!outline.isEmpty() && !bounds.contains(polygon.boundingRect()))
                    warn() << "polygon not in shape:" << polygon << outline;
            }
        }
        if (!referencesAny)
            warn() << "shape without polygons:" << outline;
    }

    for (PolygonList* list : lists) {
        const QList<int>& counts = counters[list];
        const QList<QPolygonF> uvPolygons = list->uvPolygons();
        for (qsizetype i = 0; i < counts.size(); ++i) {
            if (counts[i] == 0)
                warn() << "polygon not assigned:" << uvPolygons.value(i);
            else if (counts[i] > 1)
                warn() << "polygon assigned twice:" << uvPolygons.value(i);
        }
    }
    return consistent;
}

bool uvShapeLess(const UvShape& a, const UvShape& b)
{
    const QPolygon outlineA = a.shape().outline();
    const QPolygon outlineB = b.shape().outline();
    if (outlineB.isEmpty())
        return false;
    if (outlineA.isEmpty())
        return true;
    const QPoint pa = outlineA.first();
    const QPoint pb = outlineB.first();
    return pa.x() < pb.x() || (pa.x() == pb.x() && pa.y() < pb.y());
}

bool ringContainsPolygon(const QPolygon& ring, const QPolygon& polygon)
{
    return locatorContainsPolygon(RingPointLocator(ring), polygon);
}

bool shapeContainsPolygon(const PolyShape& shape, const QPolygon& polygon)
{
    return ringsContainPolygon(ContainmentRings(shape), polygon);
}

int ringPointLocation(const QPolygon& ring, const QPoint& point)
{
    switch (RingPointLocator(ring).locate(point)) {
    case Clip::PointInPolygonResult::IsInside:
        return 0;
    case Clip::PointInPolygonResult::IsOn:
        return 1;
    case Clip::PointInPolygonResult::IsOutside:
        break;
    }
    return 2;
}
