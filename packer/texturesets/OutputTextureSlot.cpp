/*
 * Compares output texture slots by type name and by scale, the ratio of original to target width,
 * and builds hashing and list matching on those two values. The list functions look types up by
 * name, so a list's slot order matters for equality and hashing but not for the subset test.
 */
#include "OutputTextureSlot.h"

#include <QHash>
#include <QHashFunctions>

#include <cmath>

OutputTextureSlot::OutputTextureSlot(const QString& textureType, const QSize& originalSize)
    : m_textureType(textureType)
    , m_originalSize(originalSize)
    , m_targetSize(-1, -1)
{
}

double OutputTextureSlot::scale() const
{
    if (!m_targetSize.isValid())
        return 0.0;
    // An original width of 512 with a target width of 1024 gives 0.5.
    return double(m_originalSize.width()) / double(m_targetSize.width());
}

bool OutputTextureSlot::operator==(const OutputTextureSlot& other) const
{
    return m_textureType == other.m_textureType && scalesEqual(scale(), other.scale());
}

bool scalesEqual(double a, double b)
{
    // Multiplying the difference instead of dividing by a magnitude lets two zeros pass as 0 <= 0,
    // while zero against any other number fails.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

size_t qHash(const OutputTextureSlot& slot, size_t)
{
    return qHash(slot.textureType(), 0) ^ qHash(slot.scale(), 0);
}

size_t qHash(const QList<OutputTextureSlot>& slotList, size_t seed)
{
    quint64 hash = 0;
    for (const OutputTextureSlot& slot : slotList)
        hash ^= quint64(qHash(slot)) + 0x9e3779b9u + (hash << 6) + (hash >> 2);
    return seed ^ size_t(hash);
}

double textureSlotsCompatibility(const QList<OutputTextureSlot>& sheetSlots,
                                 const QList<OutputTextureSlot>& setSlots)
{
    if (sheetSlots == setSlots)
        return 1.0;
    for (const OutputTextureSlot& sheetSlot : sheetSlots) {
        for (const OutputTextureSlot& setSlot : setSlots) {
            if (sheetSlot.textureType() == setSlot.textureType())
                return setSlot.scale() / sheetSlot.scale();
        }
    }
    return 1.0;
}

bool textureSlotsAreSubset(const QList<OutputTextureSlot>& a, const QList<OutputTextureSlot>& b)
{
    // Lists of equal length are refused here, so a list is not a subset of itself.
    if (a.isEmpty() || a.size() >= b.size())
        return false;
    QHash<QString, double> scaleOfType;
    for (const OutputTextureSlot& slot : b)
        scaleOfType.insert(slot.textureType(), slot.scale());
    double ratio = 0.0;
    for (const OutputTextureSlot& slot : a) {
        const auto found = scaleOfType.constFind(slot.textureType());
        if (found == scaleOfType.constEnd())
            return false;
        const double l = found.value();
        const double m = slot.scale();
        // A ratio of 0 means that none has been taken yet; the first type fixes it. Scales 0.5 and
        // 1 in a against 1 and 2 in b give the ratio 2, and the second type then passes because 2
        // equals 1 * 2.
        if (ratio == 0.0)
            ratio = l / m;
        else if (!scalesEqual(l, m * ratio))
            return false;
    }
    return true;
}
