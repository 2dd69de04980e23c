/*
 * Edits points through two spin boxes that are refreshed and written independently of each other.
 * An edit normally arrives through xChanged or yChanged, and through commitTypedHiddenValue when
 * the spin box itself would stay silent; both paths end in setCoordinate, which writes the bound
 * points. The way back is refresh, which calls refreshField once per coordinate. m_updating
 * separates values set by a refresh from the user's edits, and m_disagrees records which field is
 * empty over differing points.
 */
#include "PropertyPointFEdit.h"

#include "GUndoMacro.h"
#include "PropertyDescriptionPointF.h"
#include "PropertyPointF.h"
#include "WidgetHelpers.h"

#include <ErrorTypeConflict.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

// Coordinate 0 is x; every other number is taken as y.
double coordinateOf(const QPointF& point, int coordinate)
{
    return coordinate == 0 ? point.x() : point.y();
}

// The unchecked cast relies on setProperties, which refuses a binding that holds anything but
// points.
PropertyPointF* pointAt(const QList<Property*>& properties, int index)
{
    return static_cast<PropertyPointF*>(properties.at(index));
}

} // namespace

// The receiver is a plain QObject, so the slot is passed as a SLOT() string and looked up at run
// time: renaming the slot breaks the connection without a compile error.
QDoubleSpinBox* createCoordinateSpinBox(QObject* receiver, double minimum, double maximum, int decimals,
                                        const char* member)
{
    auto* spinBox = new QDoubleSpinBox;
    installShortcutOverrideEater(spinBox);
    installWheelEater(spinBox);
    QObject::connect(spinBox, SIGNAL(valueChanged(double)), receiver, member);
    spinBox->setRange(minimum, maximum);
    spinBox->setDecimals(decimals);
    // With 4 decimals one step moves the value by 0.1; with 3 it keeps Qt's default step of 1.
    if (decimals > 3)
        spinBox->setSingleStep(0.1);
    return spinBox;
}

PropertyPointFEdit::PropertyPointFEdit(QWidget* parent, const PropertyDescriptionPointF* description,
                                       GProject* project)
    : PropertyEdit(description, project)
{
    const QPointF minimum = description->minimum();
    const QPointF maximum = description->maximum();
    m_xSpinBox = createCoordinateSpinBox(this, minimum.x(), maximum.x(), description->decimals(),
                                         SLOT(xChanged(double)));
    m_ySpinBox = createCoordinateSpinBox(this, minimum.y(), maximum.y(), description->decimals(),
                                         SLOT(yChanged(double)));
    QWidget* xRow = wrapInHBox(parent, new QLabel(QStringLiteral("x:")), m_xSpinBox, nullptr, 0, 0);
    QWidget* yRow = wrapInHBox(parent, new QLabel(QStringLiteral("y:")), m_ySpinBox, nullptr, 0, 0);
    m_container = wrapInHBox(parent, xRow, yRow, nullptr, 10, 0);
    m_xSpinBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_ySpinBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    for (int coordinate : {0, 1}) {
        QDoubleSpinBox* field = coordinate == 0 ? m_xSpinBox : m_ySpinBox;
        // textEdited reports only the user's typing, so the clear and setValue calls of a refresh
        // do not arrive here.
        connect(field->findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
                [this, field, coordinate](const QString& text) { commitTypedHiddenValue(field, coordinate, text); });
    }
    applyToolTip();
    showNoProperty();
}

PropertyPointFEdit::~PropertyPointFEdit()
{
    delete m_container;
}

void PropertyPointFEdit::setProperties(QList<Property*> properties)
{
    for (Property* property : std::as_const(properties)) {
        if (!dynamic_cast<PropertyPointF*>(property))
            throw ErrorTypeConflict(
                QCoreApplication::translate("QObject", "property editor: type conflict in multi-selection'"));
    }
    PropertyEdit::setProperties(properties);
}

QWidget* PropertyPointFEdit::widget() const
{
    return m_container;
}

// Agreement is decided per coordinate in refreshField, so there is no answer for the point as a
// whole and refresh does not ask for one.
bool PropertyPointFEdit::allValuesEqual() const
{
    return false;
}

void PropertyPointFEdit::showNoProperty()
{
    for (QDoubleSpinBox* field : {m_xSpinBox, m_ySpinBox}) {
        field->clear();
        field->setEnabled(false);
    }
}

void PropertyPointFEdit::showMultipleValues() {}

void PropertyPointFEdit::showValue() {}

void PropertyPointFEdit::refresh()
{
    // The base refresh is not called, so the flag is reset here, ahead of the early returns, or it
    // would stay set after them.
    m_refreshPending = false;
    if (!m_container)
        return;
    if (m_properties.isEmpty()) {
        showNoProperty();
        return;
    }
    refreshField(m_xSpinBox, 0);
    refreshField(m_ySpinBox, 1);
}

// Needs at least one bound point, which refresh checks first. For (1, 2) and (1, 5) the x field
// shows 1, while the y field is emptied and m_disagrees[1] becomes true.
void PropertyPointFEdit::refreshField(QDoubleSpinBox* field, int coordinate)
{
    const double first = coordinateOf(pointAt(m_properties, 0)->value(), coordinate);
    bool agree = true;
    for (int i = 1; i < m_properties.size() && agree; ++i)
        agree = coordinateOf(pointAt(m_properties, i)->value(), coordinate) == first;
    m_disagrees[coordinate] = !agree;
    if (!agree) {
        // Only the text goes; the spin box keeps its last value, which commitTypedHiddenValue has
        // to allow for.
        field->clear();
    } else if (first != field->value() || field->text().isEmpty()) {
        // An emptied field is filled even when its stored value already matches.
        m_updating = true;
        // The spin box rounds to its decimals, so with two of them 1.234 becomes 1.23 and is
        // signalled as a change. The flag keeps xChanged and yChanged from writing that rounded
        // value into the points.
        field->setValue(first);
        m_updating = false;
    }
    field->setEnabled(true);
}

// Example: the x field last held 1 and is now empty over points with x 1 and 3. Typing 1 leaves
// the spin box's value as it was, so the write to the second point has to start here.
void PropertyPointFEdit::commitTypedHiddenValue(QDoubleSpinBox* field, int coordinate, const QString& text)
{
    // The line edit reports the text before the spin box reads it: a typed value equal to the
    // one the empty field still holds will change nothing there and send no valueChanged.
    if (m_updating || !m_disagrees[coordinate])
        return;
    QString input = text;
    int position = 0;
    // Unfinished input such as a lone minus sign, or a number out of range, is not written.
    if (field->validate(input, position) != QValidator::Acceptable)
        return;
    const double typed = field->valueFromText(input);
    // A different number makes the spin box send valueChanged, so writing it here as well would
    // write it twice.
    if (typed == field->value())
        reportErrors([&] { setCoordinate(QPointF(typed, typed), coordinate); });
}

void PropertyPointFEdit::xChanged(double x)
{
    if (!m_updating)
        reportErrors([&] { setCoordinate(QPointF(x, 0.0), 0); });
}

void PropertyPointFEdit::yChanged(double y)
{
    if (!m_updating)
        reportErrors([&] { setCoordinate(QPointF(0.0, y), 1); });
}

// Collects the points that differ before writing, because the undo text needs their number.
// Setting x to 4 on (4, 1), (5, 1) and (6, 2) changes two points, adds "(2x)" to the text and
// gives (4, 1) and (4, 2) for them.
void PropertyPointFEdit::setCoordinate(QPointF value, int coordinate)
{
    const double target = coordinateOf(value, coordinate);
    QList<PropertyPointF*> changed;
    for (int i = 0; i < m_properties.size(); ++i) {
        PropertyPointF* point = pointAt(m_properties, i);
        if (!(coordinateOf(point->value(), coordinate) == target))
            changed.append(point);
    }
    QString text = changeText();
    if (changed.size() > 1)
        text += QStringLiteral(" (%1x)").arg(changed.size());
    QUndoStack* stack = writeStack();
    // The optional keeps the macro alive until the method returns, so the writes below fall inside
    // it; without a stack they go ahead with no macro.
    std::optional<GUndoMacro> macro;
    if (stack)
        macro.emplace(stack, text, true);
    for (PropertyPointF* point : std::as_const(changed)) {
        // Starts from the point's own value, so its other coordinate is kept.
        QPointF moved = point->value();
        if (coordinate == 0)
            moved.setX(target);
        else
            moved.setY(target);
        point->setValue(moved, text);
    }
}
