#pragma once

#include <QList>
#include <QPixmap>

class Material;
class Mesh;
class Texture;

// The square thumbnail of a texture tile: the image scaled into the top left of the square,
// keeping its aspect ratio, over a grey cross-hatch that shows through transparent texels,
// with the given meshes' UV outlines of one material drawn over it. An unreadable image gives
// a dark grey square with light grey outlines and sets loadFailed.
class TexturePreviewImage : public QPixmap
{
public:
    // The side in logical pixels; the pixmap has the application's device pixel ratio and
    // stays uninitialised until the first renderPreview.
    explicit TexturePreviewImage(int size);

    void renderPreview(const Material* material, const Texture* texture, const QList<Mesh*>& meshes);
    bool loadFailed() const { return m_loadFailed; }

private:
    int m_size;
    bool m_loadFailed = false;
};
