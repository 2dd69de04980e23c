/*
 * Pairs an original texture type name with its mapped name, both fixed at construction and
 * returned unchanged.
 */
#pragma once

#include "ITextureTypeMapping.h"

class TestTypeMapping : public ITextureTypeMapping
{
public:
    TestTypeMapping(const QString& original, const QString& mapped) : m_original(original), m_mapped(mapped) {}
    QString mappedTypeName() const override { return m_mapped; }
    QString originalTypeName() const override { return m_original; }

private:
    QString m_original;
    QString m_mapped;
};
