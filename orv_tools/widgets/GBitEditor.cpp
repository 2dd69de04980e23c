/*
 * Edits one or more unsigned values of up to 32 bits as columns of check boxes, with a shared
 * column of bit names and a hex field and three buttons under each value. The check boxes hold the
 * value; the hex text is derived from them or parsed into them. User input arrives through clicked
 * and textEdited, which programmatic updates do not emit, so the two views can refresh each other
 * without looping. Changing the bit count saves the contents, rebuilds the grid and puts them
 * back.
 */
#include "GBitEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

GBitEditor::GBitEditor(QWidget* parent, int columns, int bits)
    : QWidget(parent), m_layout(new QGridLayout(this)), m_bitCount(std::clamp(bits, 1, 32))
{
    m_layout->setSpacing(1);
    m_layout->setColumnStretch(0, 10);
    build(columns);
    setLabels({});
}

void GBitEditor::build(int columns)
{
    // Must come first: it puts the title at index 0 of m_headerLabels, so value column c has its
    // header at c + 1, and it supplies the left neighbours of the first value column.
    buildNameColumn();
    m_columnCount = 0;
    for (int c = 0; c < columns; ++c)
        addColumn();
}

uint GBitEditor::allBits() const
{
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. For 8 bits the result
    // is 0x100 - 1 = 0xFF.
    return m_bitCount == 32 ? 0xFFFFFFFFu : (1u << m_bitCount) - 1u;
}

QString GBitEditor::formatted(uint value) const
{
    // One hex digit per started group of four bits: 10 bits give (10 + 3) / 4 = 3 digits, so 5
    // becomes "005".
    return QStringLiteral("%1").arg(value, (m_bitCount + 3) / 4, 16, QLatin1Char('0'));
}

// Puts the widget directly above its left neighbour in the stacking order: the first call moves it
// next to the neighbour, the second swaps the two. A null neighbour, as for the buttons of the
// first value column, leaves the order alone.
void GBitEditor::stackAbove(QWidget* widget, QWidget* leftNeighbour)
{
    if (!leftNeighbour)
        return;
    widget->stackUnder(leftNeighbour);
    leftNeighbour->stackUnder(widget);
}

void GBitEditor::buildNameColumn()
{
    auto* title = new QLabel(tr("Bit's name"), this);
    m_layout->addWidget(title, 0, 0);
    m_headerLabels.append(title);
    // Row 0 is the header, so bit i sits in row i + 1, with the lowest bit on top.
    for (int row = 1; row <= m_bitCount; ++row) {
        auto* edit = new QLineEdit(this);
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_layout->addWidget(edit, row, 0);
        connect(edit, &QLineEdit::textEdited, this, &GBitEditor::labelEdited);
        m_nameEdits.append(edit);
    }
}

void GBitEditor::buildValueColumn(int c)
{
    const int b = m_bitCount;
    // Grid column 0 holds the names, so value column c lies one further right.
    const int gridColumn = c + 1;
    auto neighbour = [this, gridColumn](int row) {
        QLayoutItem* item = m_layout->itemAtPosition(row, gridColumn - 1);
        return item ? item->widget() : nullptr;
    };

    auto* header = new QLabel(this);
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    header->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(header, 0, gridColumn);
    m_headerLabels.append(header);
    m_layout->setColumnStretch(gridColumn, 5);

    QList<QCheckBox*> boxes;
    for (int row = 1; row <= b; ++row) {
        auto* box = new QCheckBox(this);
        m_layout->addWidget(box, row, gridColumn, Qt::AlignCenter);
        stackAbove(box, neighbour(row));
        // Uses clicked rather than toggled, because setValueInBoxes would otherwise report every
        // single box it changes.
        connect(box, &QCheckBox::clicked, this, [this, c] { bitChanged(c); });
        boxes.append(box);
    }
    m_bitBoxes.append(boxes);

    m_layout->addWidget(new QLabel(QStringLiteral("value (hex)"), this), b + 2, 0);
    auto* valueEdit = new QLineEdit(this);
    valueEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueEdit->setMaxLength((b + 3) / 4);
    const QFontMetrics metrics(valueEdit->font());
    // Widths scale from four digits per 16 bits: an 8-bit field gets half the width of "ffff" plus
    // 6 pixels, a 32-bit one twice that width plus 6.
    valueEdit->setMinimumWidth(b * metrics.horizontalAdvance(QStringLiteral("ffff")) / 16 + 6);
    valueEdit->setMaximumWidth(b * metrics.horizontalAdvance(QStringLiteral("DDDD")) / 16 + 6);
    m_layout->addWidget(valueEdit, b + 2, gridColumn);
    stackAbove(valueEdit, neighbour(b + 2));
    connect(valueEdit, &QLineEdit::textEdited, this, [this, c] { lineEditChanged(c); });
    m_valueEdits.append(valueEdit);

    const std::pair<QString, void (GBitEditor::*)(int)> buttons[] = {
        {tr("All"), &GBitEditor::allButtonPressed},
        {tr("None"), &GBitEditor::noneButtonPressed},
        {tr("Inv."), &GBitEditor::inverseButtonPressed},
    };
    // The value field is in row b + 2; the buttons take rows b + 4 to b + 6.
    int row = b + 4;
    for (const auto& [text, slot] : buttons) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_layout->addWidget(button, row, gridColumn);
        stackAbove(button, neighbour(row));
        connect(button, &QToolButton::clicked, this, [this, c, slot = slot] { (this->*slot)(c); });
        ++row;
    }
}

void GBitEditor::addColumn()
{
    // The count before the increment is the index of the new column, which its signal handlers
    // capture.
    buildValueColumn(m_columnCount);
    ++m_columnCount;
}

void GBitEditor::clearGrid()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted.
        delete item->widget();
        delete item;
    }
    // These lists hold pointers to the widgets just deleted and must be empty before build()
    // appends new ones.
    m_headerLabels.clear();
    m_nameEdits.clear();
    m_bitBoxes.clear();
    m_valueEdits.clear();
    // The grid keeps its column count and stretches after its items are gone, so old value columns
    // are reset to 0; buildValueColumn sets its own again.
    for (int c = 0; c < m_layout->columnCount(); ++c)
        m_layout->setColumnStretch(c, c == 0 ? 10 : 0);
}

void GBitEditor::setBitCount(int bits)
{
    bits = std::clamp(bits, 1, 32);
    if (bits == m_bitCount)
        return;
    // Values, titles and names live only in the widgets, so they are read out before clearGrid
    // deletes those.
    QList<uint> values;
    QStringList titles;
    for (int c = 0; c < m_columnCount; ++c) {
        values.append(getValueFromBoxes(c));
        titles.append(m_headerLabels.at(c + 1)->text());
    }
    QStringList names;
    for (const QLineEdit* edit : m_nameEdits)
        names.append(edit->text());
    const int columns = m_columnCount;
    clearGrid();
    // Has to change between clearing and building, since build() takes its row count and field
    // widths from it.
    m_bitCount = bits;
    build(columns);
    // With fewer bits the surplus names are dropped; with more, the new rows get default names.
    setLabels(names);
    for (int c = 0; c < columns; ++c) {
        setColumnTitle(c, titles.at(c));
        // Going from 16 to 8 bits turns 0x1234 into 0x34. The restored values are written without
        // emitting valueChanged.
        const uint value = values.at(c) & allBits();
        setValueInBoxes(c, value);
        m_valueEdits.at(c)->setText(formatted(value));
    }
}

void GBitEditor::setColumnValue(int column, uint value)
{
    // An unchanged value emits nothing, so pressing "All" twice reports once.
    if (value == getValueFromBoxes(column))
        return;
    setValueInBoxes(column, value);
    m_valueEdits.at(column)->setText(formatted(value));
    emit valueChanged(column, value);
}

int GBitEditor::setLabels(const QStringList& labels)
{
    // Rows without a label get "bit_" and their index, and surplus labels are ignored. The result
    // is the number of rows, not of labels used.
    for (int i = 0; i < m_nameEdits.size(); ++i)
        m_nameEdits.at(i)->setText(i < labels.size() ? labels.at(i) : QStringLiteral("bit_%1").arg(i));
    return int(m_nameEdits.size());
}

void GBitEditor::setColumnTitle(int column, const QString& title)
{
    m_headerLabels.at(column + 1)->setText(title);
}

void GBitEditor::allButtonPressed(int column)
{
    setColumnValue(column, allBits());
}

void GBitEditor::noneButtonPressed(int column)
{
    setColumnValue(column, 0);
}

void GBitEditor::inverseButtonPressed(int column)
{
    // The complement flips all 32 bits, so the mask removes those without a box: with 8 bits, 0x0F
    // becomes 0xFFFFFFF0 and then 0xF0.
    setColumnValue(column, ~getValueFromBoxes(column) & allBits());
}

void GBitEditor::bitChanged(int column)
{
    const uint value = getValueFromBoxes(column);
    m_valueEdits.at(column)->setText(formatted(value));
    emit valueChanged(column, value);
}

void GBitEditor::labelEdited()
{
    QStringList labels;
    for (const QLineEdit* edit : m_nameEdits)
        labels.append(edit->text());
    emit labelsChanged(labels);
}

void GBitEditor::lineEditChanged(int column)
{
    bool ok = false;
    uint value = m_valueEdits.at(column)->text().toUInt(&ok, 16);
    // Empty or non-hex text counts as 0. The text itself stays as typed, without padding, so that
    // it does not change under the user's cursor.
    if (!ok)
        value = 0;
    setValueInBoxes(column, value);
    emit valueChanged(column, value);
}

void GBitEditor::setValueInBoxes(int column, uint value)
{
    const QList<QCheckBox*>& boxes = m_bitBoxes.at(column);
    // Bits beyond the last box are ignored.
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked((value >> i) & 1u);
}

uint GBitEditor::getValueFromBoxes(int column)
{
    uint value = 0;
    const QList<QCheckBox*>& boxes = m_bitBoxes.at(column);
    for (int i = 0; i < boxes.size(); ++i) {
        // Box i contributes bit i: boxes 0 and 2 checked give 1 + 4 = 5.
        if (boxes.at(i)->checkState() == Qt::Checked)
            value |= 1u << i;
    }
    return value;
}
