#pragma once

#include "SceneNode.h"

#include <QSize>
#include <QString>

class ITextureFileMapping;

// A texture of a scene: the image file that serves it, which the project may redirect through
// a file mapping, and the UV set it is drawn with.
class Texture : public SceneNode
{
public:
    explicit Texture(SceneNode* parent);

    virtual QString fileName(bool nameOnly) const = 0;
    virtual QString originalFileName() const = 0;
    virtual QString mappingKey() const = 0;
    virtual int kindCode() const = 0;
    virtual QString uvSetName() const = 0;
    virtual double scaleFactor() const = 0;
    // The mesh's UV set that the texture reads; a null string when it reads none of them.
    virtual QString uvSet(const Mesh* mesh) const;
    // Throws Error when the image cannot be read.
    virtual QSize imageSize() const = 0;
    virtual void setFileName(const QString& path) = 0;

    ITextureFileMapping* fileMapping() const { return m_fileMapping; }
    // Not owned.
    void setFileMapping(ITextureFileMapping* mapping) { m_fileMapping = mapping; }

private:
    ITextureFileMapping* m_fileMapping = nullptr;
};
