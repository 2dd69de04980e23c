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

    // False on any failure; a model loaded before then stays.
    bool load(const QString& path);

private:
    Project* m_project;
    QSharedPointer<GraphicsModelFileFbx> m_model;
};
