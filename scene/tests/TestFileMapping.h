/*
 * Stands in for a texture file mapping with a fixed name and scale, both returned as they were
 * given.
 */
#pragma once

#include "ITextureFileMapping.h"

class TestFileMapping : public ITextureFileMapping
{
public:
    TestFileMapping(const QString& mapped, double scale) : m_mapped(mapped), m_scale(scale) {}
    QString mappedFileName() const override { return m_mapped; }
    double scaleFactor() const override { return m_scale; }

private:
    QString m_mapped;
    double m_scale;
};
