#pragma once

#include "Material.h"
#include "Texture.h"
#include "TexturePreviewImage.h"
#include "TextureWidgetBase.h"

#include <QIcon>
#include <QList>

class Mesh;

// The tile of one texture type of one material: the thumbnail with the UV outlines of the
// given meshes, the file name, and the type with the image size. A click asks to configure
// the texture; one dropped image replaces its file (an undoable edit), several are passed on.
class TexturePreviewWidget : public TextureWidgetBase
{
    Q_OBJECT

public:
    // Material and meshes are not owned and must outlive the tile.
    TexturePreviewWidget(QWidget* parent, Material* material, const QString& textureType, const QList<Mesh*>& meshes);
    ~TexturePreviewWidget() override;

    // Texts and thumbnail from the texture's current file.
    void reload();
    // The type, then the image size when the file can be read: "diffuse, 1024x512".
    QString infoText(const QString& textureType) const;
    void onFilesDropped(const QStringList& files);

    const TexturePreviewImage& previewImage() const { return m_previewImage; }

signals:
    void multipleFilesDropped(QStringList files);
    void configureTexture(Material* material, Texture* texture);

protected:
    void paintContent(QPainter& painter, bool hovered) override;

private:
    Material* m_material;
    Texture* m_texture;
    QString m_textureType;
    QList<Mesh*> m_meshes;
    TexturePreviewImage m_previewImage;
    QIcon m_selectIcon;
};
