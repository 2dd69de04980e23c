#pragma once

#include "GProject.h"
#include "ISceneProject.h"

#include <QList>
#include <QSharedPointer>
#include <QSize>
#include <QStringList>

#include <memory>

class CustomTextureList;
class GraphicsModelFile;
class OutputSettings;
class PolyTable;
class PropertyFilename;
class TextureFileList;
class TextureTypeList;
template <typename T>
class PropertyListT;

// The document a main window edits: model files, texture file and type mappings, custom
// textures and output settings, each member undoable through the project's own undo stack.
// The project is its own project and the parent of every member.
class Project : public GProject, public ISceneProject
{
public:
    Project();
    ~Project() override;

    PropertyFilename* filenameProperty() const;
    PropertyListT<GraphicsModelFile>* modelFileList() const;
    TextureFileList* textureFileList() const;
    CustomTextureList* customTextureList() const;
    TextureTypeList* textureTypeList() const;
    OutputSettings* outputSettings() const;
    // The member keys of the model list and of the output settings, which are also their
    // elements in the project file.
    static const QString modelFilesKey;
    static const QString outputSettingsKey;

    // List order; without includeUnloaded only the entries whose model is loaded.
    QList<GraphicsModelFile*> modelFiles(bool includeUnloaded) const;
    // The type names the loaded models' materials use, without those served only by custom
    // textures; sorted by UTF-16 code units.
    QStringList textureTypeNames() const;
    // The largest readable texture of the loaded models by area (64-bit); the first of equal
    // areas; (0, 0) when none can be read.
    QSize largestTextureSize() const;
    bool hasErrors() const;
    // Every model entry, followed by the meshes and materials of its loaded scene.
    QList<Property*> allItems() const;
    // Created on first use, rebuilt on every later call.
    PolyTable* polyTable();
    static void removeTemporaryFiles();

    QList<IModelFileEntry*> modelFileEntries(bool includeUnloaded) const override;
    ITextureTypeMapping* findOrAddTextureTypeMapping(const QString& originalType) override;

private:
    std::unique_ptr<PolyTable> m_polyTable;
};

using ProjectPtr = QSharedPointer<Project>;
