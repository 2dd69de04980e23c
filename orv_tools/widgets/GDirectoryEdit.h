#pragma once

#include "GAbstractFilePathEdit.h"
#include "GPropertyWidget.h"

class GImageButton;
class GLineEdit;

// A folder path field with a button that opens the folder chooser. The folder last chosen
// is remembered under "last_<property name>" (only when bound) and starts the next chooser
// on an empty field; without it the placeholder folder, or its parent, is the start.
class GDirectoryEdit : public GAbstractFilePathEdit, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GDirectoryEdit(QWidget* parent);

    QString path() override;
    // Announces a changed text; writes a bound property whose path differs (an unconditional
    // write recursed without end with a model that echoes every write).
    void setPath(const QString& path) override;
    QString placeholderText() const;
    void setPlaceholderText(const QString& text);
    void bindProperty(QObject* object, const char* propertyName, bool noFollow) override;

public slots:
    // Takes a message and shows nothing: a folder is always acceptable.
    void setError(const QString& error);
    void triggerDialog();
    void setDialogTitle(const QString& dialogTitle) override;
    // Kept for callers that set it; the folder chooser has no filters.
    void setDialogFileTypes(const QString& fileTypes);
    void stringChanged(const QString& value);

private:
    GLineEdit* m_lineEdit;
    GImageButton* m_button;
    QString m_dialogTitle;
    QString m_dialogFileTypes;
};
