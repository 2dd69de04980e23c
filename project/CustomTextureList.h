#pragma once

#include "CustomTexture.h"
#include "PropertyListT.h"

class Project;

// The project's custom textures, in the order they were added.
class CustomTextureList : public PropertyListT<CustomTexture>
{
public:
    explicit CustomTextureList(Project* project);
    ~CustomTextureList() override;

private:
    Project* m_project;
};
