#pragma once

#include "GraphicsModelFileFbx.h"
#include "IModelFileEntry.h"

#include <QFileInfo>
#include <memory>

class TestProject;

// A project entry owning one loaded FBX model, as the project's model-file entry does.
class TestModelFile : public IModelFileEntry
{
public:
    explicit TestModelFile(TestProject* project);

    bool load(const QString& path);
    QString fileName(bool nameOnly) const override { return nameOnly ? QFileInfo(m_path).fileName() : m_path; }
    Scene* scene() const override { return m_model ? m_model->scene() : nullptr; }
    GraphicsModelFileFbx* model() const { return m_model.get(); }

private:
    TestProject* m_project;
    QString m_path;
    std::unique_ptr<GraphicsModelFileFbx> m_model;
};
