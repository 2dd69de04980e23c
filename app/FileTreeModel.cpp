#include "FileTreeModel.h"

#include "FileTreeContent.h"

FileTreeModel::FileTreeModel(const ProjectPtr& project) : PropertyTreeViewModel(FileTreeContent::instance())
{
    setRoot(project.data());
}
