#pragma once

#include <QString>

// The element tags of the project's list items, shared by the lists and the project-file reader,
// which recognises items by them.
struct ProjectItemTags
{
    static const QString modelFile;
    static const QString textureFile;
    static const QString customTexture;
    static const QString textureType;
};
