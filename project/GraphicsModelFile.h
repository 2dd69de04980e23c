#pragma once

#include "IModelFileEntry.h"
#include "PropertyStructDynamic.h"

#include <QSharedPointer>
#include <QStringList>

class GraphicsModelFileFbx;
class Project;
class PropertyFilename;

// One model file of a project: its stored path ("filename") and the model loaded from it.
// Loading links the new scene into the project; only the path is written to the project file.
class GraphicsModelFile : public PropertyStructDynamic, public IModelFileEntry
{
public:
    explicit GraphicsModelFile(Project* project);
    ~GraphicsModelFile() override;

    QString fileName(bool nameOnly) const override;
    PropertyFilename* filenameProperty() const;
    Scene* scene() const override;
    Project* owningProject() const { return m_project; }
    GraphicsModelFileFbx* model() const { return m_model.data(); }
    // True when no model is loaded or the loaded scene reports errors.
    bool hasErrors() const;
    // The loaded scene's messages, sorted, without duplicates; empty without a scene.
    QStringList errors() const;
    bool saveModel(const QString& path, bool embedMedia) const;

    // Imports the file and links the scene into the project: texture file mappings, custom
    // textures, type mappings, in this order; then drops meshes without polygons and materials
    // and textures no mesh uses (never an item that carries an error). False on any failure; a
    // model loaded before then stays. Errors of the linking steps pass through.
    bool load(const QString& path);
    // Why the last load failed; empty after a successful one or before any.
    QString loadError() const { return m_loadError; }
    // The same as a sentence naming the file: "Failed to load file chair.fbx: <reason>".
    QString loadFailure() const { return m_loadFailure; }
    // A new entry of the project, loaded from this entry's path and in no list; throws Error
    // with the file name and the reason when it cannot be loaded.
    QSharedPointer<GraphicsModelFile> loadCopy() const;
    void removeEmptyMeshes();
    void pruneUnusedSceneItems();

private:
    bool failLoad(const QString& path, const QString& reason);

    Project* m_project;
    QSharedPointer<GraphicsModelFileFbx> m_model;
    QString m_loadError;
    QString m_loadFailure;
};
