#pragma once

#include "GAbstractFilePathEdit.h"
#include "GFileTypeList.h"

class GImageButton;
class QLineEdit;

// A line edit and a folder button. The folder of the last chosen path is remembered under
// a settings key of the caller's choice (shared by every edit with that key) and starts the
// next dialog there. Typing announces every change; setPath never does.
class GSimpleFilePathEdit : public GAbstractFilePathEdit
{
    Q_OBJECT
public:
    enum Mode { OpenFile = 0, SaveFile = 1, ChooseFolder = 2 };

    explicit GSimpleFilePathEdit(QWidget* parent);

    void setDialogTitle(const QString& title) override;
    QString path() override;
    void setPath(const QString& path) override;

    void setMode(int mode);
    // Empty: nothing is remembered.
    void setSettingsKey(const QString& key);
    void setDefaultFolder(const QString& folder);
    // Extensions without dot, all with the one description.
    void setFileTypes(const QStringList& extensions, const QString& description, bool allFiles);
    void setPlaceholderText(const QString& text);
    void setForceWidgetDialog();

    // The text if any, else the remembered folder if it still exists, else the default folder.
    QString startPath() const;
    // Takes the result of a dialog: empty means cancelled; the same path emits nothing.
    void applyChosenPath(const QString& path);

public slots:
    void openFileSelector();
    void openDirectoryDialog();
    void openFileDialog();

private:
    QLineEdit* m_lineEdit;
    GImageButton* m_button;
    QString m_dialogTitle;
    QString m_settingsKey;
    GFileTypeList m_fileTypes;
    QString m_defaultFolder;
    int m_mode = OpenFile;
    bool m_allFiles = true;
    bool m_forceWidgetDialog = false;
};
