/*
 * Turns a list of states into a column of widgets, rebuilt from nothing on each call.
 */
#include "GValidatingPopup.h"

#include "GPopupIconValidationBox.h"
#include "GSeparatorWidget.h"

#include <QVBoxLayout>

GValidatingPopup::GValidatingPopup(QWidget* parent) : GFancyPopup(parent), m_rowsLayout(new QVBoxLayout)
{
    setContentLayout(m_rowsLayout);
    hide();
}

void GValidatingPopup::addRow(QWidget* row)
{
    m_rowsLayout->addWidget(row);
    m_rows.append(row);
}

void GValidatingPopup::clearRows()
{
    // Deleting a widget also removes it from its layout, so only the list is left to clear.
    qDeleteAll(m_rows);
    m_rows.clear();
}

void GValidatingPopup::setValidationStates(const GValidationStateList& states)
{
    clearRows();
    for (const GValidationState& state : states) {
        // Three states give five rows, separators included.
        if (!m_rows.isEmpty())
            addRow(new GSeparatorWidget(this));
        addRow(new GPopupIconValidationBox(state, this));
    }
}
