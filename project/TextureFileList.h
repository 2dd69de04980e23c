#pragma once

#include "PropertyListT.h"
#include "TextureFileMapping.h"

#include <QHash>
#include <QMultiHash>

class GraphicsModelFile;
class Project;

// The project's texture file mappings, in the order they were added. Keys need not be unique
// (a project file may repeat one); wherever mappings are found by key the last one wins.
class TextureFileList : public PropertyListT<TextureFileMapping>
{
public:
    explicit TextureFileList(Project* project);
    ~TextureFileList() override;

    // Links every texture of the freshly loaded model to the mapping of its key; a missing mapping
    // is created (undoable), and for a missing file a file of the same name is searched for.
    void linkModelTextures(GraphicsModelFile* modelFile);
    // The first file or folder of the name, breadth-first: the model's folder, the sibling folders
    // whose names contain "tex" or "material" (any case), then their sub-folders level by level.
    // Each real folder is looked at once, so folder links that lead back end the walk.
    static QString searchTextureFile(const GraphicsModelFile* modelFile, const QString& fileName);
    // The same for several names in one walk, which ends when every name is found; name -> path
    // of the names found.
    static QHash<QString, QString> searchTextureFiles(const GraphicsModelFile* modelFile, const QStringList& fileNames);
    // Every mapping a texture of a loaded model uses, with the models using it.
    QMultiHash<TextureFileMapping*, GraphicsModelFile*> usedMappings(Project* project) const;
    // Removes mappings without key and mappings no loaded model uses, but keeps those of a model
    // entry that is in the project without a loaded model (its file may only be out of reach for
    // now). Without undo text the removals cannot be undone.
    void removeUnused(Project* project, const QString& undoText);
    // Points every texture whose file is missing to a file of the same name under the folder.
    void relinkMissingTextures(Project* project, const QString& folder);

private:
    Project* m_project;
};
