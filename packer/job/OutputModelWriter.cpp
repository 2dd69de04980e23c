/*
 * Edits one model in memory so that it matches the packed output, then saves it. The apply methods
 * find the model's materials and polygon lists through the groups, set new texture paths or
 * transform UVs, and record the re-pointed textures in m_usedTextures. save relies on that set to
 * tell which textures got no file, so the apply calls must come before it.
 */
#include "OutputModelWriter.h"

#include <Error.h>
#include <GraphicsModelFileFbx.h>
#include <Material.h>
#include <PackedSheet.h>
#include <PolygonList.h>
#include <Scene.h>
#include <Texture.h>
#include <TextureSetGroup.h>

#include <QDir>
#include <QFileInfo>

OutputModelWriter::OutputModelWriter(GraphicsModelFileFbx* model)
    : m_model(model)
{
}

bool OutputModelWriter::ownsNode(const SceneNode* node) const
{
    // A null node, or a model without a scene, gives false, so callers can pass a polygon list's
    // material unchecked.
    return node && m_model->scene() && node->scene() == m_model->scene();
}

QList<Material*> OutputModelWriter::materialsOf(const QList<QSharedPointer<TextureSetGroup>>& groups) const
{
    QList<Material*> materials;
    for (const QSharedPointer<TextureSetGroup>& group : groups) {
        for (PolygonList* list : group->polygonLists()) {
            Material* material = list->material();
            // Several polygon lists can share a material. The list is searched instead of using a
            // set, which would lose the order of first use.
            if (ownsNode(material) && !materials.contains(material))
                materials.append(material);
        }
    }
    return materials;
}

void OutputModelWriter::pointTexture(Material* material, const QString& type, const QString& path)
{
    // A material without a texture of this type is left as it is; no texture is created for it.
    Texture* texture = material->texture(type);
    if (!texture)
        return;
    texture->setFileName(path);
    m_usedTextures.insert(texture);
}

void OutputModelWriter::applySheetTextures(const PackedSheet& sheet, const QStringList& paths)
{
    const QList<OutputTextureSlot> textureSlots = sheet.textures();
    for (Material* material : materialsOf(sheet.groups())) {
        // The shorter list sets the end. With three slots and two paths, the third slot's texture
        // is not recorded here and is renamed on saving unless another call points it to a file.
        for (int i = 0; i < textureSlots.size() && i < paths.size(); ++i)
            pointTexture(material, textureSlots[i].textureType(), paths[i]);
    }
}

void OutputModelWriter::applySheetUvs(const PackedSheet& sheet)
{
    for (const QSharedPointer<TextureSetGroup>& group : sheet.groups()) {
        const QList<ShapePlacement> placements = sheet.placementsOf(group);
        const QList<UvShape> shapes = group->shapes();
        // Shapes and placements are matched by position: placements[k] moves the polygons of
        // shapes[k], so both lists must keep the same order.
        for (int k = 0; k < shapes.size() && k < placements.size(); ++k) {
            for (const PolygonRef& ref : shapes[k].polygons()) {
                PolygonList* list = ref.polygonList();
                if (!ownsNode(list))
                    continue;
                for (const int index : ref.indices())
                    list->applyUVTransform(index, placements[k]);
            }
        }
    }
}

void OutputModelWriter::applyCopiedTextures(const QSharedPointer<TextureSetGroup>& group, const QStringList& paths)
{
    const TextureSet entries = group->textureSet();
    for (Material* material : materialsOf({group})) {
        for (int i = 0; i < entries.size() && i < paths.size(); ++i)
            pointTexture(material, entries[i].textureType(), paths[i]);
    }
}

void OutputModelWriter::renameUnusedTextures()
{
    if (!m_model->scene())
        return;
    for (Texture* texture : m_model->scene()->textures()) {
        // Textures are compared by pointer, so two texture objects with the same file name are
        // judged separately.
        if (!m_usedTextures.contains(texture))
            texture->setFileName(QStringLiteral("unused"));
    }
}

void OutputModelWriter::save(const QString& path, bool embedMedia, const QString& folder)
{
    // Must come before the model is written, since the saved file carries the texture names.
    renameUnusedTextures();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!m_model->save(path, embedMedia, folder))
        throw Error(QStringLiteral("Failed to save model file: %1").arg(m_model->saveError()), path);
}
