#pragma once

#include <QList>
#include <QSize>
#include <QString>

// One output texture type of a material texture set or a packed sheet: the size of the
// type's images and the size they are brought to. Slots compare by type name and scale,
// never by the sizes themselves.
class OutputTextureSlot
{
public:
    OutputTextureSlot() = default;
    // The target size stays invalid until setTargetSize.
    OutputTextureSlot(const QString& textureType, const QSize& originalSize);

    void setTargetSize(const QSize& targetSize) { m_targetSize = targetSize; }

    QString textureType() const { return m_textureType; }
    QSize originalSize() const { return m_originalSize; }
    QSize targetSize() const { return m_targetSize; }
    // Original width over target width; 0 while the target size is invalid.
    double scale() const;

    bool operator==(const OutputTextureSlot& other) const;

private:
    QString m_textureType;
    QSize m_originalSize;
    QSize m_targetSize;
};

// Relative tolerance of 1e-12; two zeros are equal, a NaN equals nothing.
bool scalesEqual(double a, double b);

size_t qHash(const OutputTextureSlot& slot, size_t seed = 0);
// Order-dependent combination of the slots' hashes: the key of the packer input's grouping.
size_t qHash(const QList<OutputTextureSlot>& slotList, size_t seed = 0);

// The factor by which a set's texture size is scaled onto a sheet: 1 for equal lists and for
// lists without a common type; otherwise the set's scale over the sheet's for the first
// sheet slot whose type the set has.
double textureSlotsCompatibility(const QList<OutputTextureSlot>& sheetSlots,
                                 const QList<OutputTextureSlot>& setSlots);
// True when a has fewer slots than b (and at least one), every type of a is in b, and b's
// scale is the same multiple of a's scale for all of them.
bool textureSlotsAreSubset(const QList<OutputTextureSlot>& a, const QList<OutputTextureSlot>& b);
