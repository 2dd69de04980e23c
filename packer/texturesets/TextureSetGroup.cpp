/*
 * Gathers the polygon lists of one texture set and converts their UV polygons into shapes with a
 * total area. Lists are added first: shapes and area describe the lists present at the last
 * computeShapes call and are empty and 0 before it.
 */
#include "TextureSetGroup.h"

#include <PolygonList.h>
#include <PolygonsToShapes.h>

#include <limits>

TextureSetGroup::TextureSetGroup(const TextureSet& textureSet)
    : m_textureSet(textureSet)
{
}

void TextureSetGroup::addPolygonList(PolygonList* polygonList)
{
    m_polygonLists.append(polygonList);
}

void TextureSetGroup::computeShapes()
{
    PolygonsToShapes converter;
    const QList<UvShape> shapes = converter.convert(m_polygonLists, smallestImageSize(m_textureSet));
    m_area = areaOf(shapes);
    m_shapes = shapes;
}

bool TextureSetGroup::hasUvsOutside(double& maxOverflow) const
{
    bool outside = false;
    for (const PolygonList* list : m_polygonLists) {
        // Returning at the first hit would keep the remaining lists from raising maxOverflow.
        if (list->uvOverflow(maxOverflow))
            outside = true;
    }
    return outside;
}

quint64 TextureSetGroup::areaOf(const QList<UvShape>& shapes)
{
    // 128 bits hold any sum of 64-bit doubled areas without rounding or overflow.
    __int128 doubleArea = 0;
    for (const UvShape& shape : shapes)
        doubleArea += shape.shape().doubleArea();
    // The sum is halved once, not each term: doubled areas 3 and 5 give 4, while halving them
    // singly would give 1 + 2 = 3.
    const __int128 area = doubleArea / 2;
    if (area <= 0)
        return 0;
    constexpr quint64 largest = std::numeric_limits<quint64>::max();
    return area > __int128(largest) ? largest : quint64(area);
}
