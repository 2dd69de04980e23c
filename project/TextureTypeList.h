#pragma once

#include "PropertyListT.h"
#include "TextureTypeMapping.h"

class GraphicsModelFile;
class Project;

// The project's texture type mappings, kept in ascending order of original type name.
// The list accepts two mappings of one name (a project file may hold them); its own additions
// never create a second one.
class TextureTypeList : public PropertyListT<TextureTypeMapping>
{
public:
    explicit TextureTypeList(Project* project);
    ~TextureTypeList() override;

    // The default output types and every mapped name, sorted, without duplicates.
    QStringList typeNames() const;
    // The first mapping of the name, or a new one with its default output type (undoable).
    TextureTypeMapping* findOrAddMapping(const QString& originalTypeName);
    // Gives every material of the loaded model the mappings of its type names, adding the
    // missing ones; of two mappings of one name the later one serves.
    void addMappingsForModel(GraphicsModelFile* modelFile);
    // The table's type, else the original name without "Maya|"; undoable.
    void applyDefaultMapping(TextureTypeMapping* mapping);
    // Without undo: every mapping no loaded model's material names.
    void removeUnusedMappings(Project* project);

private:
    TextureTypeMapping* addMapping(const QString& originalTypeName, const QString& undoText);

    Project* m_project;
};
