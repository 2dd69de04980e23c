#pragma once

#include "PropertyEdit.h"

#include <QPointF>
#include <QPointer>

class PropertyDescriptionPointF;
class QDoubleSpinBox;

// Two coordinate fields. Each coordinate is shown and written on its own: a field shows its
// coordinate when every bound point agrees on it and is empty otherwise, and typing into it
// changes only that coordinate of every bound point. Every edit is one undo macro, also an
// edit that changes nothing. Binds PropertyPointF members only.
class PropertyPointFEdit : public PropertyEdit
{
    Q_OBJECT
public:
    PropertyPointFEdit(QWidget* parent, const PropertyDescriptionPointF* description, GProject* project);
    ~PropertyPointFEdit() override;

    // Throws ErrorTypeConflict, keeping the previous binding, when one entry is not a point.
    void setProperties(QList<Property*> properties) override;
    QWidget* widget() const override;
    bool allValuesEqual() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;
    void refresh() override;

    // Only the value's x (coordinate 0) or y (coordinate 1) is used.
    void setCoordinate(QPointF value, int coordinate);

public slots:
    void xChanged(double x);
    void yChanged(double y);

private:
    void refreshField(QDoubleSpinBox* field, int coordinate);
    void commitTypedHiddenValue(QDoubleSpinBox* field, int coordinate, const QString& text);

    QPointer<QWidget> m_container;
    QDoubleSpinBox* m_xSpinBox;
    QDoubleSpinBox* m_ySpinBox;
    bool m_updating = false;
    // Per coordinate: the bound points disagree, so the field is empty over a stale value.
    bool m_disagrees[2] = {false, false};
};

// One coordinate field: wheel and shortcut-override events pass to the surroundings; more than
// three decimals step by 0.1.
QDoubleSpinBox* createCoordinateSpinBox(QObject* receiver, double minimum, double maximum, int decimals,
                                        const char* member);
