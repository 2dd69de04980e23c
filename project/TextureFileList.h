#pragma once

#include "PropertyListT.h"
#include "TextureFileMapping.h"

class Project;

// The project's texture file mappings, in the order they were added. Keys need not be unique
// (a project file may repeat one); wherever mappings are found by key the last one wins.
class TextureFileList : public PropertyListT<TextureFileMapping>
{
public:
    explicit TextureFileList(Project* project);
    ~TextureFileList() override;

private:
    Project* m_project;
};
