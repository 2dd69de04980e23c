#pragma once

#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class GraphicsModelFileFbx;
class Material;
class PackedSheet;
class SceneNode;
class Texture;
class TextureSetGroup;

// Makes one model of a run fit its new textures: re-points the textures of its materials to
// the output files, moves the UVs of its packed polygons onto their sheets, and saves it.
// Sheets and groups hold the polygon lists of every model of the run; a writer touches only
// what belongs to its own model's scene. The model is the run's own copy, not owned.
class OutputModelWriter
{
public:
    explicit OutputModelWriter(GraphicsModelFileFbx* model);

    GraphicsModelFileFbx* model() const { return m_model; }

    // The distinct materials of this model that the groups' polygon lists use, in order of
    // first use.
    QList<Material*> materialsOf(const QList<QSharedPointer<TextureSetGroup>>& groups) const;
    // paths: one per texture slot of the sheet, in slot order.
    void applySheetTextures(const PackedSheet& sheet, const QStringList& paths);
    void applySheetUvs(const PackedSheet& sheet);
    // paths: one per entry of the group's texture set, in entry order.
    void applyCopiedTextures(const QSharedPointer<TextureSetGroup>& group, const QStringList& paths);
    // Every texture of the model that no output file was given is named "unused".
    void renameUnusedTextures();
    // Renames the unused textures and saves the model to path, its texture names relative to
    // folder, where the file is to lie. Throws Error ("<path>: Failed to save model file:
    // <reason>") when it cannot be saved.
    void save(const QString& path, bool embedMedia, const QString& folder);

    // The textures pointed to an output file so far.
    QSet<Texture*> usedTextures() const { return m_usedTextures; }

private:
    bool ownsNode(const SceneNode* node) const;
    void pointTexture(Material* material, const QString& type, const QString& path);

    GraphicsModelFileFbx* m_model;
    QSet<Texture*> m_usedTextures;
};
