#pragma once

#include "GProject.h"
#include "ISceneProject.h"
#include "TestTypeMapping.h"

#include <memory>
#include <vector>

// A project offering the scene services: model entries added by the test, and type mappings
// created on demand with the original name as output type.
class TestProject : public GProject, public ISceneProject
{
public:
    TestProject() : GProject({}) {}

    void addModelFile(IModelFileEntry* entry) { m_modelFiles.append(entry); }
    QList<IModelFileEntry*> modelFileEntries(bool includeUnloaded) const override;
    ITextureTypeMapping* findOrAddTextureTypeMapping(const QString& originalType) override;
    TestTypeMapping* addMapping(const QString& original, const QString& mapped);
    int mappingCount() const { return int(m_mappings.size()); }

private:
    QList<IModelFileEntry*> m_modelFiles;
    std::vector<std::unique_ptr<TestTypeMapping>> m_mappings;
};
