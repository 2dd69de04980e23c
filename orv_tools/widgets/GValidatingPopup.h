#pragma once

#include "GFancyPopup.h"
#include "GValidationState.h"

#include <QList>

class QVBoxLayout;

// Lists validation messages, one row each with a separator between rows, in the order
// received; filtering is the icon's task.
class GValidatingPopup : public GFancyPopup
{
    Q_OBJECT
public:
    explicit GValidatingPopup(QWidget* parent);

    void addRow(QWidget* row);
    void clearRows();
    void setValidationStates(const GValidationStateList& states);
    const QList<QWidget*>& rows() const { return m_rows; }

signals:
    // Forwarded from the rows' action buttons.
    void revalidate();

private:
    QVBoxLayout* m_rowsLayout;
    QList<QWidget*> m_rows;
};
