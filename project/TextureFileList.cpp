#include "TextureFileList.h"

#include "Project.h"
#include "ProjectItemTags.h"

TextureFileList::TextureFileList(Project* project)
    : PropertyListT<TextureFileMapping>(project, false, ProjectItemTags::textureFile)
    , m_project(project)
{
}

TextureFileList::~TextureFileList() = default;
