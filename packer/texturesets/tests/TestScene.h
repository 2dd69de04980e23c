#pragma once

#include <Material.h>
#include <Mesh.h>
#include <PolygonList.h>
#include <Texture.h>

#include "TextureSet.h"
#include "TextureSetGroup.h"

#include <QList>
#include <QPolygonF>
#include <QSharedPointer>

#include <memory>
#include <utility>
#include <vector>

// A small scene model for the tests: textures with a given file and size, materials listing
// them, meshes and polygon lists with given UV polygons.

class TestTexture : public Texture
{
public:
    TestTexture(const QString& path, const QSize& size, bool readable = true);

    QString logPrefix() const override { return m_path; }
    QString fileName(bool nameOnly) const override;
    QString originalFileName() const override { return m_path; }
    QString mappingKey() const override { return m_path; }
    int kindCode() const override { return 0; }
    QString uvSetName() const override { return QString(); }
    double scaleFactor() const override { return 1.0; }
    // Throws Error like an unreadable file when built unreadable.
    QSize imageSize() const override;
    void setFileName(const QString& path) override { m_path = path; }

private:
    QString m_path;
    QSize m_size;
    bool m_readable;
};

class TestMaterial : public Material
{
public:
    // A null texture stands for a type the material lists without a texture behind it.
    explicit TestMaterial(const QList<std::pair<QString, Texture*>>& textures);

    QString logPrefix() const override { return QStringLiteral("material"); }
    QString name() const override { return QStringLiteral("material"); }
    QList<QString> textureTypes() const override;
    QList<QString> originalTextureTypes() const override { return textureTypes(); }
    QList<Texture*> textures() const override;
    Texture* texture(const QString& type) const override;
    Texture* textureByOriginalType(const QString& type) const override { return texture(type); }
    int textureCount() const override { return int(m_textures.size()); }
    QString description() const override { return QString(); }
    void addTexture(Texture* texture, const QString& originalType) override;
    void removeTexture(const QString& originalType) override;

private:
    QList<std::pair<QString, Texture*>> m_textures;
};

class TestMesh : public Mesh
{
public:
    explicit TestMesh(const QString& name);

    QString logPrefix() const override { return m_name; }
    QString name() const override { return m_name; }
    QList<Material*> materials() const override { return {}; }
    QList<PolygonList*> polygonLists() const override { return m_lists; }
    QList<QString> uvSets() const override { return {}; }

    void addPolygonList(PolygonList* list) { m_lists.append(list); }

private:
    QString m_name;
    QList<PolygonList*> m_lists;
};

class TestPolygonList : public PolygonList
{
public:
    TestPolygonList(TestMesh* mesh, Material* material, const QList<QPolygonF>& uvPolygons);

    QString logPrefix() const override { return QStringLiteral("polygons"); }
    QList<QPolygonF> uvPolygons() const override { return m_polygons; }
    Material* material() const override { return m_material; }
    QString uvSetName() const override { return QStringLiteral("uv"); }
    void applyUVTransform(int, const UVTransform&) override {}

private:
    Material* m_material;
    QList<QPolygonF> m_polygons;
};

// Owns every node it makes.
class TestScene
{
public:
    TestTexture* texture(const QString& path, const QSize& size);
    // One texture per entry, in order.
    TestMaterial* material(const TextureSet& entries);
    TestMesh* mesh(const QString& name);
    TestPolygonList* polygonList(TestMesh* mesh, Material* material, const QList<QPolygonF>& uvPolygons);
    // A polygon list of a new mesh with the material of the entries.
    TestPolygonList* polygonList(const TextureSet& entries, const QList<QPolygonF>& uvPolygons);

    // A group of the entries whose shapes are computed from the given UV polygons.
    QSharedPointer<TextureSetGroup> group(const TextureSet& entries, const QList<QPolygonF>& uvPolygons);

private:
    template <typename T>
    T* keep(T* node)
    {
        m_nodes.emplace_back(node);
        return node;
    }

    std::vector<std::unique_ptr<SceneNode>> m_nodes;
};

// The UV rectangle from (x, y) with the given width and height.
QPolygonF uvRect(double x, double y, double width, double height);
// Entries from (type, path, width, height) rows.
TextureSet textureSet(const QList<std::tuple<QString, QString, int, int>>& rows);
