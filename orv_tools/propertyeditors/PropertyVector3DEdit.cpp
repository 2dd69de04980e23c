/*
 * Shows a 3D vector as text in a label, with no way to edit it. The label is empty without a
 * property and shows a fixed text for multiple values.
 */
#include "PropertyVector3DEdit.h"

#include "PropertyDescriptionVector3D.h"

#include <QLabel>

PropertyVector3DEdit::PropertyVector3DEdit(QWidget* parent, const PropertyDescriptionVector3D* description,
                                           GProject* project)
    : PropertyEditT(description, project)
{
    m_label = new QLabel(parent);
    applyToolTip();
    m_label->clear();
}

PropertyVector3DEdit::~PropertyVector3DEdit()
{
    // The QPointer is null if the parent deleted the label first, so it is not deleted twice.
    delete m_label;
}

QWidget* PropertyVector3DEdit::widget() const
{
    return m_label;
}

void PropertyVector3DEdit::showNoProperty()
{
    m_label->clear();
}

void PropertyVector3DEdit::showMultipleValues()
{
    m_label->setText(m_multipleValuesText);
}

void PropertyVector3DEdit::showValue()
{
    // Six significant digits: a float component such as 0.1 reads as 0.1.
    const QVector3D v = value();
    // Precision -1 selects Qt's default of six digits, so 1234567 reads as 1.23457e+06.
    m_label->setText(QStringLiteral("(%1, %2, %3)")
                         .arg(double(v.x()), 0, 'g', -1)
                         .arg(double(v.y()), 0, 'g', -1)
                         .arg(double(v.z()), 0, 'g', -1));
}
