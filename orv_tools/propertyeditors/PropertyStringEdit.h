#pragma once

#include "PropertyEditT.h"
#include "PropertyString.h"

#include <QPointer>

class PropertyDescriptionString;
class QLineEdit;

// A one-line text field; every keystroke commits. An equal text is left alone on refresh, so
// the cursor stays where the user left it.
class PropertyStringEdit : public PropertyEditT<PropertyString, QString>
{
public:
    PropertyStringEdit(QWidget* parent, const PropertyDescriptionString* description, GProject* project);
    ~PropertyStringEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    void onTextEdited(const QString& text);

    QPointer<QLineEdit> m_lineEdit;
};
