#pragma once

#include "GAbstractFilePathEdit.h"
#include "GFileTypeList.h"
#include "GPluggableValidator.h"
#include "GPropertyWidget.h"

class GImageButton;
class GLineEdit;

// A file path field with a button that opens a save dialog (mode 1, the default) or an open
// dialog (any other mode) with the edit's file types as filters. Plugged validators check the
// typed path; only acceptable paths reach the bound property and valueChanged. The folder of
// the last chosen file is remembered under "last_<property name>" (only when bound).
class GFileNameEdit : public GAbstractFilePathEdit, public GPluggableValidator<QString>, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GFileNameEdit(QWidget* parent);

    QString path() override;
    // Writes a bound property only when its path differs; announces nothing.
    void setPath(const QString& path) override;
    void setDialogMode(int mode);
    void setPlaceholderText(const QString& text);
    QString settingsKey() const;
    QString lastDirectory() const;
    // Case-sensitive: ".FBX" does not match ".fbx".
    bool hasAcceptedExtension(const QString& name) const;
    void bindProperty(QObject* object, const char* propertyName, bool noFollow) override;
    GValidationStateList validateFileName(QObject* source, QString text);
    using GAbstractFilePathEdit::setValue;

signals:
    void fileSelected(GFileName name);

public slots:
    void setValue(const QString& filename);
    void triggerDialog();
    void cleanPressed();
    void setDialogTitle(const QString& dialogTitle) override;
    // A leading "*" is dropped: "*.png" registers ".png", "png" registers "png".
    void setFileFilter(const QString& filter, const QString& description, bool addMatchAllFilter = true);
    // Each extension gets a leading ".", all with the one description.
    void setFileExtensions(const QStringList& extension, const QString& description, bool addMatchAllFilter = true);
    void setDefaultDirectory(const QString& dir);
    void setSuggestedSaveName(const QString& suggestedPath);
    void stringChanged(const QString& value);
    void revalidate();

private:
    QString startPath() const;

    GLineEdit* m_lineEdit;
    GImageButton* m_button;
    QString m_dialogTitle;
    GFileTypeList m_fileTypes;
    bool m_addMatchAllFilter = true;
    QString m_defaultDirectory;
    QString m_suggestedSaveName;
    int m_dialogMode = 1;
};
