/*
 * Loads an FBX model for a project entry, and replaces the model already held only when loading
 * succeeds.
 */
#include "TestModelFile.h"

#include "TestProject.h"

TestModelFile::TestModelFile(TestProject* project)
    : m_project(project)
{
}

bool TestModelFile::load(const QString& path)
{
    auto model = std::make_unique<GraphicsModelFileFbx>(m_project, this);
    // Set before the result is known, so after a failure fileName() names the file that was tried.
    m_path = path;
    if (!model->load(path))
        return false;
    m_model = std::move(model);
    return true;
}
