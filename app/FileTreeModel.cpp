#include "FileTreeModel.h"

#include "FileTreeSpec.h"

FileTreeModel::FileTreeModel(const ProjectPtr& project) : PropertyTreeViewModel(FileTreeSpec::instance())
{
    setRoot(project.data());
}
