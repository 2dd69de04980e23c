/*
 * Answers the scene code's project queries from model entries in the order added and from type
 * mappings created on demand.
 */
#include "TestProject.h"

#include "IModelFileEntry.h"

QList<IModelFileEntry*> TestProject::modelFileEntries(bool includeUnloaded) const
{
    QList<IModelFileEntry*> result;
    for (IModelFileEntry* entry : m_modelFiles)
        if (includeUnloaded || entry->scene())
            result.append(entry);
    return result;
}

ITextureTypeMapping* TestProject::findOrAddTextureTypeMapping(const QString& originalType)
{
    // The first match wins, so a mapping the test added beforehand takes precedence over the
    // default.
    for (const auto& mapping : m_mappings)
        if (mapping->originalTypeName() == originalType)
            return mapping.get();
    return addMapping(originalType, originalType);
}

TestTypeMapping* TestProject::addMapping(const QString& original, const QString& mapped)
{
    // Each mapping has its own allocation, so returned pointers survive growth of the vector.
    m_mappings.push_back(std::make_unique<TestTypeMapping>(original, mapped));
    return m_mappings.back().get();
}
