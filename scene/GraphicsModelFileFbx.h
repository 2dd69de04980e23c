#pragma once

#include "SceneNode.h"

#include <QString>
#include <memory>

class FbxModelFile;
class SceneFbx;

// One FBX file loaded into memory: the root of the model's scene tree. Loading and saving never
// throw; a failure is one log line and a false answer, and leaves the loaded model as it was.
class GraphicsModelFileFbx : public SceneNode
{
public:
    // The project is the project whose entry owner owns this model.
    GraphicsModelFileFbx(GProject* project, IModelFileEntry* owner);
    ~GraphicsModelFileFbx() override;

    QString logPrefix() const override;
    IModelFileEntry* graphicsModelFile() const override { return m_owner; }
    Scene* scene() const override;

    QString path() const { return m_path; }
    SceneFbx* fbxScene() const { return m_scene.get(); }

    // Builds the new scene before dropping the old one.
    bool load(const QString& path);
    // Why the last load failed; empty after a successful one.
    QString loadError() const { return m_loadError; }
    // The file read into a document of its own, or null (logged, the reason in failure when
    // given) when it cannot be read.
    static std::unique_ptr<FbxModelFile> importScene(const QString& path, QString* failure = nullptr);
    // Texture file names are stored relative to folder, the one the file is to lie in (empty:
    // the path's own), so that a file written elsewhere first and moved there later finds them.
    bool save(const QString& path, bool embedMedia, const QString& folder = QString());
    // Why the last save failed; empty after a successful one.
    QString saveError() const { return m_saveError; }
    // Removes the extraction area of embedded media; called once at shut-down.
    static void removeEmbeddedMediaFolders();

private:
    QString m_path;
    QString m_loadError;
    QString m_saveError;
    // Declared before the scene: the scene's nodes point into the file's document.
    std::unique_ptr<FbxModelFile> m_file;
    std::unique_ptr<SceneFbx> m_scene;
    IModelFileEntry* m_owner;
};
