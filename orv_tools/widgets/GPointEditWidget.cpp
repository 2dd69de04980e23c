/*
 * Joins two spin boxes into one point value. Both boxes report to the same slot, which reads the
 * two values afresh and announces them together.
 */
#include "GPointEditWidget.h"

#include "GDoubleSpinBox.h"

#include <QHBoxLayout>
#include <QLabel>

GPointEditWidget::GPointEditWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto addLabel = [this, layout](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        layout->addWidget(label);
    };
    addLabel(QStringLiteral("x:"));
    m_xBox = new GDoubleSpinBox(this);
    layout->addWidget(m_xBox);
    addLabel(QStringLiteral("y:"));
    m_yBox = new GDoubleSpinBox(this);
    layout->addWidget(m_yBox);
    // String-based connections are resolved at run time, so coordinateChanged must stay a slot
    // under this name.
    connect(m_xBox, SIGNAL(valueChanged(double)), this, SLOT(coordinateChanged()));
    connect(m_yBox, SIGNAL(valueChanged(double)), this, SLOT(coordinateChanged()));
}

QPointF GPointEditWidget::point() const
{
    return QPointF(m_xBox->value(), m_yBox->value());
}

void GPointEditWidget::setPointF(QPointF p)
{
    // Going from (1, 2) to (3, 4) announces (3, 2) first and then (3, 4).
    m_xBox->setValueAndFit(p.x());
    m_yBox->setValueAndFit(p.y());
}

void GPointEditWidget::coordinateChanged()
{
    emit pointChanged(point());
}
