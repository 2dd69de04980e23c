#pragma once

#include <QSize>
#include <QtGlobal>

namespace Polyvane {

class ISheetSizeConstraints;

// The size rules of one packing call: a used size (without border) becomes a sheet size
// and a cost. Read-only after construction, shared by all trials of the call.
class SheetSizePolicy
{
public:
    // Answers whether a used height at a fixed width stays within a cost.
    struct FitsHeight
    {
        const SheetSizePolicy* policy;
        int width;
        qint64 limit;
        bool operator()(int height) const;
    };

    SheetSizePolicy(const ISheetSizeConstraints* constraints, int borderPadding, QSize maxSize);

    // Throws the constraints' Error when no allowed sheet holds the used size.
    QSize sheetSize(QSize used) const;
    // Sheet area of the used size; INT64_MAX when no allowed sheet holds it.
    qint64 cost(QSize used) const;
    // Tallest used height in [0, maxHeight] at this width whose cost stays within costLimit.
    int maxHeightForCost(int width, int maxHeight, qint64 costLimit) const;

    int borderPadding() const { return m_borderPadding; }
    QSize maxSize() const { return m_maxSize; }

private:
    QSize withBorder(QSize used) const;

    const ISheetSizeConstraints* m_constraints;
    int m_borderPadding;
    QSize m_maxSize;
};

} // namespace Polyvane
