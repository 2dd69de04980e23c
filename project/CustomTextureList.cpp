#include "CustomTextureList.h"

#include "Project.h"
#include "ProjectItemTags.h"

CustomTextureList::CustomTextureList(Project* project)
    : PropertyListT<CustomTexture>(project, false, ProjectItemTags::customTexture)
    , m_project(project)
{
}

CustomTextureList::~CustomTextureList() = default;
