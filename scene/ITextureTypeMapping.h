#pragma once

#include <QString>

// What a material reads of the project entry that maps a texture type, as the model names it,
// to an output texture type. The project's type mapping implements it.
class ITextureTypeMapping
{
public:
    virtual ~ITextureTypeMapping() = default;
    virtual QString mappedTypeName() const = 0;
    virtual QString originalTypeName() const = 0;
};
