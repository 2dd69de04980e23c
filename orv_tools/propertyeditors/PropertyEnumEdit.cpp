/*
 * Lets the user pick one element for the bound properties from a combo box. The box, m_elements
 * and m_elementNames are filled in the same order, so one index means the same element in all
 * three. A pick becomes a write through setValue, while the show methods set the box with its
 * signals blocked.
 */
#include "PropertyEnumEdit.h"

#include "PropertyDescriptionEnum.h"
#include "WidgetHelpers.h"

#include <QComboBox>

PropertyEnumEdit::PropertyEnumEdit(QWidget* parent, const PropertyDescriptionEnum* description, GProject* project)
    : PropertyEditT(description, project), m_elements(description->elements())
{
    m_comboBox = new QComboBox(parent);
    installWheelEater(m_comboBox);
    m_comboBox->setObjectName(QStringLiteral("PropertyEnumEdit(%1)").arg(description->name()));
    for (const PropertyEnumElement& element : std::as_const(m_elements)) {
        m_elementNames.append(element.name());
        m_comboBox->addItem(element.displayName());
    }
    // Connected only after the items are in: adding the first item to an empty combo box selects
    // it, which would otherwise arrive as a user's choice.
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &PropertyEnumEdit::onCurrentIndexChanged);
    applyToolTip();
    m_comboBox->setCurrentIndex(-1);
    m_comboBox->setEnabled(false);
}

PropertyEnumEdit::~PropertyEnumEdit()
{
    delete m_comboBox;
}

QWidget* PropertyEnumEdit::widget() const
{
    return m_comboBox;
}

void PropertyEnumEdit::showNoProperty()
{
    const QSignalBlocker blocker(m_comboBox);
    m_comboBox->setCurrentIndex(-1);
    m_comboBox->setEnabled(false);
}

void PropertyEnumEdit::showMultipleValues()
{
    const QSignalBlocker blocker(m_comboBox);
    m_comboBox->setEnabled(true);
    m_comboBox->setCurrentIndex(-1);
}

void PropertyEnumEdit::showValue()
{
    // Blocked: the item holds the description's element, which may differ from the stored
    // one in its display name, and showing must never write.
    const QSignalBlocker blocker(m_comboBox);
    m_comboBox->setEnabled(true);
    // A name missing from the list gives -1, so the box then shows no selection.
    const int index = int(m_elementNames.indexOf(value().name()));
    if (index != m_comboBox->currentIndex())
        m_comboBox->setCurrentIndex(index);
}

void PropertyEnumEdit::onCurrentIndexChanged(int index)
{
    if (index < 0 || index >= m_elements.size())
        return;
    reportErrors([&] { setValue(m_elements.at(index)); });
}
