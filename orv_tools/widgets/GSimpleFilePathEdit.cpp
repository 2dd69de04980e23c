/*
 * Edits a path whose only copy is the text of the line edit. Typing and dialogs change it and emit
 * valueChanged, while setPath changes it silently. Each dialog opens at startPath() and hands its
 * result to applyChosenPath(), which stores the folder that a later startPath() may read back.
 * Mode, file types and title are read when a dialog opens, so changing them affects the next one.
 */
#include "GSimpleFilePathEdit.h"

#include "GFileDialog.h"
#include "GImageButton.h"
#include "GSettingsBase.h"
#include "GSvgIconEngine.h"

#include <FileTools.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>

GSimpleFilePathEdit::GSimpleFilePathEdit(QWidget* parent) : GAbstractFilePathEdit(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Giving the focus to this widget puts the cursor into the line edit.
    setFocusProxy(m_lineEdit);
    // textEdited reports the user's edits but not setText(), which keeps setPath() silent; code
    // here that calls setText() and wants a signal must emit it itself.
    connect(m_lineEdit, &QLineEdit::textEdited, this, [this](const QString& text) { emit valueChanged(GFileName(text)); });
    // A typed "~/…" is kept as the home folder it means: stored as typed, a project file would
    // read it back as a folder named "~" beside itself.
    connect(m_lineEdit, &QLineEdit::editingFinished, this, [this] {
        const QString expanded = FileTools::withHomeExpanded(m_lineEdit->text());
        // Editing also finishes when the focus merely leaves, and typing has already announced the
        // text, so an unchanged one is not announced again.
        if (expanded == m_lineEdit->text())
            return;
        m_lineEdit->setText(expanded);
        emit valueChanged(GFileName(expanded));
    });
    m_button = new GImageButton(svgIcon(QStringLiteral(":orv_icons/small/folder.svg")), this);
    m_button->setToolTip(tr("Open file selector"));
    connect(m_button, &GImageButton::clicked, this, &GSimpleFilePathEdit::openFileSelector);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_button);
}

void GSimpleFilePathEdit::setDialogTitle(const QString& title)
{
    m_dialogTitle = title;
}

QString GSimpleFilePathEdit::path()
{
    return m_lineEdit->text();
}

void GSimpleFilePathEdit::setPath(const QString& path)
{
    // setText() moves the cursor to the end and clears the undo history, so writing back the text
    // the user is typing must not reach it.
    if (path != m_lineEdit->text())
        m_lineEdit->setText(path);
}

void GSimpleFilePathEdit::setMode(int mode)
{
    m_mode = mode;
}

void GSimpleFilePathEdit::setSettingsKey(const QString& key)
{
    m_settingsKey = key;
}

void GSimpleFilePathEdit::setDefaultFolder(const QString& folder)
{
    m_defaultFolder = folder;
}

void GSimpleFilePathEdit::setFileTypes(const QStringList& extensions, const QString& description, bool allFiles)
{
    // The new types replace the earlier ones. "png" and "jpg" are added as ".png" and ".jpg" under
    // the same description.
    m_fileTypes.clear();
    for (const QString& extension : extensions)
        m_fileTypes.add(QLatin1Char('.') + extension, description);
    m_allFiles = allFiles;
}

void GSimpleFilePathEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

void GSimpleFilePathEdit::setForceWidgetDialog()
{
    m_forceWidgetDialog = true;
}

QString GSimpleFilePathEdit::startPath() const
{
    const QString text = m_lineEdit->text();
    // The text is used even if no such file exists, so a dialog can start from a name just typed.
    if (!text.isEmpty())
        return text;
    QString remembered;
    if (!m_settingsKey.isEmpty())
        remembered = GSettingsBase().value(m_settingsKey).toString();
    // The remembered folder may have been removed since it was stored.
    if (remembered.isEmpty() || !QFileInfo::exists(remembered))
        return m_defaultFolder;
    return remembered;
}

void GSimpleFilePathEdit::applyChosenPath(const QString& path)
{
    if (path.isEmpty())
        return;
    // The folder is stored before the comparison below, so choosing the same path again still
    // updates it. "/data/a/plan.txt" stores "/data/a"; an existing folder is stored as itself. A
    // new file name to save under is no folder, so its parent is stored.
    if (!m_settingsKey.isEmpty()) {
        const QFileInfo info(path);
        GSettingsBase().setValue(m_settingsKey, info.isDir() ? path : info.absolutePath());
    }
    if (m_lineEdit->text() == path)
        return;
    m_lineEdit->setText(path);
    emit valueChanged(GFileName(path));
}

void GSimpleFilePathEdit::openFileSelector()
{
    // The mode is a plain int: a value other than ChooseFolder leads to the file dialog, where all
    // but SaveFile ask for a file to open.
    if (m_mode == ChooseFolder)
        openDirectoryDialog();
    else
        openFileDialog();
}

void GSimpleFilePathEdit::openDirectoryDialog()
{
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (m_forceWidgetDialog)
        options |= QFileDialog::DontUseNativeDialog;
    applyChosenPath(GFileDialog::getExistingDirectory(this, m_dialogTitle, startPath(), options));
}

void GSimpleFilePathEdit::openFileDialog()
{
    const QFileDialog::Options options = m_forceWidgetDialog ? QFileDialog::DontUseNativeDialog : QFileDialog::Options();
    if (m_mode == SaveFile)
        applyChosenPath(GFileDialog::getSaveFileName(this, m_dialogTitle, startPath(), m_fileTypes, m_allFiles, true, options));
    else
        applyChosenPath(GFileDialog::getOpenFileName(this, m_dialogTitle, startPath(), m_fileTypes, m_allFiles, true, options));
}
