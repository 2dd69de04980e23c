#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// Edits unsigned bit fields side by side: per value column one check box per bit (the top
// row is bit 0), a hexadecimal field and All / None / Inv. buttons; a shared column of bit
// names on the left. The editor keeps no value of its own: a column's value is read from its
// boxes. Masks and digit counts follow the bit count (1 to 32; others are clamped).
class GBitEditor : public QWidget
{
    Q_OBJECT
public:
    explicit GBitEditor(QWidget* parent = nullptr, int columns = 1, int bits = 32);

    // Column indices run from 0 to columnCount() - 1; callers keep to that range.
    void setColumnValue(int column, uint value);
    // Fills rows without a label with "bit_<row>"; emits nothing. Returns the rows gone through.
    int setLabels(const QStringList& labels);
    void setColumnTitle(int column, const QString& title);
    void addColumn();
    // Rebuilds every row; values and names of the remaining bits are kept.
    void setBitCount(int bits);
    int bitCount() const { return m_bitCount; }
    int columnCount() const { return m_columnCount; }

signals:
    void valueChanged(int column, uint value);
    void labelsChanged(QStringList labels);

public slots:
    void allButtonPressed(int column);
    void noneButtonPressed(int column);
    void inverseButtonPressed(int column);
    void bitChanged(int column);
    void labelEdited();
    void lineEditChanged(int column);
    // Boxes only: no signal, the hexadecimal field keeps its text.
    void setValueInBoxes(int column, uint value);
    uint getValueFromBoxes(int column);

private:
    uint allBits() const;
    QString formatted(uint value) const;
    void build(int columns);
    void buildNameColumn();
    void buildValueColumn(int column);
    void clearGrid();
    // Puts `widget` directly above its left neighbour in the stacking order.
    static void stackAbove(QWidget* widget, QWidget* leftNeighbour);

    QGridLayout* m_layout;
    int m_columnCount = 0;
    int m_bitCount;
    QList<QLabel*> m_headerLabels;
    QList<QLineEdit*> m_nameEdits;
    QList<QList<QCheckBox*>> m_bitBoxes;
    QList<QLineEdit*> m_valueEdits;
};
