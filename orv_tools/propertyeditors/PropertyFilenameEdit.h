#pragma once

#include "PropertyEditT.h"
#include "PropertyFilename.h"

#include <QPointer>

class GSimpleFilePathEdit;
class PropertyDescriptionFilename;

// A path field with a save-file or folder dialog by the member's file kind. The last folder
// is remembered under "last_<member name>", shared by every form with that member name.
class PropertyFilenameEdit : public PropertyEditT<PropertyFilename, GFileName>
{
public:
    PropertyFilenameEdit(QWidget* parent, const PropertyDescriptionFilename* description, GProject* project);
    ~PropertyFilenameEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    void onValueChanged(const GFileName& name);

    QPointer<GSimpleFilePathEdit> m_pathEdit;
};
