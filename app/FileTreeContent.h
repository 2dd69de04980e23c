#pragma once

#include <PropertyTreeViewContent.h>

// What the project tree shows: model files, and under each loaded model its materials and
// meshes, each with its name, an icon of its kind and red text with the error icon when it or
// something it uses has errors. Never editable. One instance serves every tree.
class FileTreeContent : public PropertyTreeViewContent
{
public:
    static FileTreeContent* instance();

    QList<Property*> children(Property* property) override;
    QVariant data(Property* property, int role) override;
    void itemCreated(Property* property, PropertyTreeViewItem* item) override;
    bool isEditable(Property* property) override;
};
