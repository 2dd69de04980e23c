#pragma once

#include <Project.h>
#include <PropertyTreeViewModel.h>

// The project tree's rows over one project. Holds no reference to the project: whoever owns
// the model keeps the project alive.
class FileTreeModel : public PropertyTreeViewModel
{
public:
    explicit FileTreeModel(const ProjectPtr& project);
};
