#pragma once

#include <QString>

class Scene;

// What the scene reads of the project entry that owns a loaded model file.
class IModelFileEntry
{
public:
    virtual ~IModelFileEntry() = default;
    // The model's path; with nameOnly the file name without its folder.
    virtual QString fileName(bool nameOnly) const = 0;
    // Null when no model is loaded.
    virtual Scene* scene() const = 0;
};
