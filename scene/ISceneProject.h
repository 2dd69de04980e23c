#pragma once

#include <QList>
#include <QString>

class IModelFileEntry;
class ITextureTypeMapping;

// What the scene model asks of the project that its models belong to. The project (a GProject)
// implements it next to its properties; scene nodes find it through their Property base.
class ISceneProject
{
public:
    virtual ~ISceneProject() = default;
    // The project's model files in list order; without includeUnloaded only those with a scene.
    virtual QList<IModelFileEntry*> modelFileEntries(bool includeUnloaded) const = 0;
    // The project's first mapping for a texture type as a model names it; a missing one is
    // created with its default output type as an undoable step.
    virtual ITextureTypeMapping* findOrAddTextureTypeMapping(const QString& originalType) = 0;
};
