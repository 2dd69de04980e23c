#pragma once

#include <QString>

// What a texture reads of the project entry that redirects it to another image file.
// The project's texture-file mapping implements it; the scene never owns one.
class ITextureFileMapping
{
public:
    virtual ~ITextureFileMapping() = default;
    // May be empty: the texture then keeps its own file.
    virtual QString mappedFileName() const = 0;
    virtual double scaleFactor() const = 0;
};
