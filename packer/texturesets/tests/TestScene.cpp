/*
 * Implements the in-memory scene nodes that the texture set tests use in place of loaded files.
 * TextureSet rows become textures, then a material, then a polygon list on a mesh, and group()
 * feeds that list to a TextureSetGroup. Nodes link to each other by raw pointers, while the
 * TestScene that made them owns them, so it has to outlive their use.
 */
#include "TestScene.h"

#include <Error.h>

TestTexture::TestTexture(const QString& path, const QSize& size, bool readable)
    : Texture(static_cast<SceneNode*>(nullptr))
    , m_path(path)
    , m_size(size)
    , m_readable(readable)
{
}

QString TestTexture::fileName(bool nameOnly) const
{
    // Section -1 is the part after the last slash: "/t/a.png" gives "a.png".
    return nameOnly ? m_path.section(QLatin1Char('/'), -1) : m_path;
}

QSize TestTexture::imageSize() const
{
    // Construction and file names work for an unreadable texture too; the failure appears only
    // when the size is asked for.
    if (!m_readable)
        throw Error(QStringLiteral("Failed to read image data from ") + m_path);
    return m_size;
}

TestMaterial::TestMaterial(const QList<std::pair<QString, Texture*>>& textures)
    : Material(static_cast<SceneNode*>(nullptr))
    , m_textures(textures)
{
}

QList<QString> TestMaterial::textureTypes() const
{
    QList<QString> types;
    // Types with a null texture are listed too, so this list and textures() match index by index.
    for (const auto& [type, texture] : m_textures)
        types.append(type);
    return types;
}

QList<Texture*> TestMaterial::textures() const
{
    QList<Texture*> result;
    for (const auto& [type, texture] : m_textures)
        result.append(texture);
    return result;
}

Texture* TestMaterial::texture(const QString& type) const
{
    // The first exact match wins. A listed type with a null texture gives the same result as an
    // unlisted one.
    for (const auto& [name, texture] : m_textures) {
        if (name == type)
            return texture;
    }
    return nullptr;
}

void TestMaterial::addTexture(Texture* texture, const QString& originalType)
{
    // Duplicates are not checked: a second entry of the same type is listed but never returned by
    // texture().
    m_textures.append({originalType, texture});
}

void TestMaterial::removeTexture(const QString& originalType)
{
    // Drops every entry of the type, but does not delete the textures.
    m_textures.removeIf([&](const auto& entry) { return entry.first == originalType; });
}

TestMesh::TestMesh(const QString& name)
    : Mesh(static_cast<SceneNode*>(nullptr))
    , m_name(name)
{
}

TestPolygonList::TestPolygonList(TestMesh* mesh, Material* material, const QList<QPolygonF>& uvPolygons)
    : PolygonList(mesh)
    , m_material(material)
    , m_polygons(uvPolygons)
{
    // The mesh must not be null. It learns of its lists only through this call.
    mesh->addPolygonList(this);
}

TestTexture* TestScene::texture(const QString& path, const QSize& size)
{
    return keep(new TestTexture(path, size));
}

TestMaterial* TestScene::material(const TextureSet& entries)
{
    QList<std::pair<QString, Texture*>> textures;
    for (const TextureSetEntry& entry : entries)
        textures.append({entry.textureType(), texture(entry.filePath(), entry.imageSize())});
    return keep(new TestMaterial(textures));
}

TestMesh* TestScene::mesh(const QString& name)
{
    return keep(new TestMesh(name));
}

TestPolygonList* TestScene::polygonList(TestMesh* mesh, Material* material, const QList<QPolygonF>& uvPolygons)
{
    return keep(new TestPolygonList(mesh, material, uvPolygons));
}

TestPolygonList* TestScene::polygonList(const TextureSet& entries, const QList<QPolygonF>& uvPolygons)
{
    // The mesh and the material may be created in either order, as neither needs the other.
    return polygonList(mesh(QStringLiteral("mesh")), material(entries), uvPolygons);
}

QSharedPointer<TextureSetGroup> TestScene::group(const TextureSet& entries, const QList<QPolygonF>& uvPolygons)
{
    auto result = QSharedPointer<TextureSetGroup>::create(entries);
    result->addPolygonList(polygonList(entries, uvPolygons));
    // Has to come after the list is added, or its polygons would not be in the shapes.
    result->computeShapes();
    return result;
}

QPolygonF uvRect(double x, double y, double width, double height)
{
    // Corners are not clamped to 0..1, which lets tests place shapes outside the texture.
    return QPolygonF({QPointF(x, y), QPointF(x + width, y), QPointF(x + width, y + height), QPointF(x, y + height)});
}

TextureSet textureSet(const QList<std::tuple<QString, QString, int, int>>& rows)
{
    TextureSet set;
    // Row order is kept because slot lists compare by order.
    for (const auto& [type, path, width, height] : rows)
        set.append(TextureSetEntry(type, path, QSize(width, height)));
    return set;
}
