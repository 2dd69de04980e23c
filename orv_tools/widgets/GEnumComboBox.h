#pragma once

#include "EnumSource.h"
#include "GComboBox.h"
#include "GPropertyWidget.h"

// A combo box whose items stand for the keys of an enumeration (user-role data); the key
// is the value.
class GEnumComboBox : public GComboBox, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GEnumComboBox(QWidget* parent);

    // Enabling a bound box selects the property's current key.
    void setEnabled(bool enabled);
    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;
    // Appends after the existing items.
    void setEnumSource(const EnumSource& source);
    // Nothing happens for an unknown key.
    void setItemEnabled(const char* key, bool enabled);
    void setItemEnabled(const QString& key, bool enabled);

signals:
    void valueChanged(QString value);

public slots:
    void setValue(QString value);

protected:
    void notifyValueChanged() override;
};
