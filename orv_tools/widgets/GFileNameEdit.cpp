/*
 * Keeps a line edit, an optional bound property and a file dialog in step. Text reported by the
 * line edit arrives in stringChanged, a chosen file in triggerDialog, and both pass through
 * setPath, which updates the field and the property only where they differ. Signals are emitted by
 * those callers after setPath, so receivers already find the new path. The property name doubles
 * as the settings key under which the last folder is kept.
 */
#include "GFileNameEdit.h"

#include "GFileDialog.h"
#include "GImageButton.h"
#include "GLineEdit.h"
#include "GSettings.h"
#include "GSvgIconEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>

GFileNameEdit::GFileNameEdit(QWidget* parent) : GAbstractFilePathEdit(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new GLineEdit(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to this widget goes to the line edit, so tabbing and setFocus() land where the
    // user types.
    setFocusProxy(m_lineEdit);
    layout->addWidget(m_lineEdit);
    // The line edit asks validateFileName, which runs the validators plugged into this edit.
    m_lineEdit->addValidator(this, &GFileNameEdit::validateFileName);
    connect(m_lineEdit, &GLineEdit::stringValueChanged, this, &GFileNameEdit::stringChanged);
    m_button = new GImageButton(svgIcon(QStringLiteral(":orv_icons/small/folder.svg")), this);
    m_button->setToolTip(tr("Open file selector"));
    layout->addWidget(m_button);
    connect(m_button, &GImageButton::clicked, this, &GFileNameEdit::triggerDialog);
}

QString GFileNameEdit::path()
{
    return m_lineEdit->text();
}

void GFileNameEdit::setPath(const QString& path)
{
    // A path that stringChanged hands back from the line edit equals its text, so the field is not
    // rewritten while the user types.
    if (path != m_lineEdit->text())
        m_lineEdit->setText(path);
    if (!boundObject() || propertyName().isEmpty())
        return;
    const QVariant current = boundObject()->property(propertyName().constData());
    // A property value that cannot convert to GFileName counts as an empty path, so setting an
    // empty path then writes nothing.
    const QString currentPath = current.canConvert<GFileName>() ? current.value<GFileName>().path() : QString();
    if (currentPath != path)
        writeProperty(QVariant::fromValue(GFileName(path)));
}

void GFileNameEdit::setDialogMode(int mode)
{
    m_dialogMode = mode;
}

void GFileNameEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

QString GFileNameEdit::settingsKey() const
{
    return QString::fromUtf8(propertyName());
}

QString GFileNameEdit::lastDirectory() const
{
    if (settingsKey().isEmpty())
        return QString();
    // A property "texture" reads "last_texture"; edits bound to properties of the same name share
    // one remembered folder.
    return GSettings().value(QStringLiteral("last_%1").arg(settingsKey())).toString();
}

bool GFileNameEdit::hasAcceptedExtension(const QString& name) const
{
    // Compares the end of the name, so ".gz" accepts "a.tar.gz". An empty type list accepts no
    // name.
    for (const QString& extension : m_fileTypes.extensions()) {
        if (name.endsWith(extension, Qt::CaseSensitive))
            return true;
    }
    return false;
}

void GFileNameEdit::bindProperty(QObject* object, const char* propertyName, bool noFollow)
{
    // The signature names the inherited GFileName overload, not the QString slot declared here.
    bindToSlot<GFileName>(object, propertyName, this, "setValue(GFileName)", noFollow);
}

GValidationStateList GFileNameEdit::validateFileName(QObject*, QString text)
{
    return runValidators(this, text);
}

void GFileNameEdit::setValue(const QString& filename)
{
    setPath(filename);
}

// Tries the current text, the suggested name (save mode only) and the last folder, in that order.
// The first one that is not empty is used if it or its parent folder exists; otherwise the default
// directory is returned unchecked.
QString GFileNameEdit::startPath() const
{
    const QString text = m_lineEdit->text();
    QString start;
    // An application bundle is itself a directory, so the dialog starts in the folder around it:
    // "/Apps/Foo.app" gives "/Apps".
    if (!text.isEmpty())
        start = text.endsWith(QLatin1String(".app")) ? QFileInfo(text).absolutePath() : QFileInfo(text).absoluteFilePath();
    if (start.isEmpty() && m_dialogMode == 1 && !m_suggestedSaveName.isEmpty())
        start = m_suggestedSaveName;
    if (start.isEmpty())
        start = lastDirectory();
    const QFileInfo info(start);
    // A file that does not exist yet is fine as long as its folder does. A bare "out.fbx" passes
    // because its folder is the current directory.
    if (start.isEmpty() || (!info.exists() && !info.dir().exists()))
        start = m_defaultDirectory;
    return start;
}

void GFileNameEdit::triggerDialog()
{
    const QString start = startPath();
    const QString result = m_dialogMode == 1
                               ? GFileDialog::getSaveFileName(this, m_dialogTitle, start, m_fileTypes, m_addMatchAllFilter, true)
                               : GFileDialog::getOpenFileName(this, m_dialogTitle, start, m_fileTypes, m_addMatchAllFilter, true);
    // Cancelling leaves the field, the property and the remembered folder as they were.
    if (result.isEmpty())
        return;
    // Stores the folder only: "/a/b/c.png" is remembered as "/a/b".
    if (!settingsKey().isEmpty())
        GSettings().setValue(QStringLiteral("last_%1").arg(settingsKey()), QFileInfo(result).absolutePath());
    setPath(result);
    emit fileSelected(GFileName(result));
}

void GFileNameEdit::cleanPressed()
{
    // Also empties the bound property, but emits no signal from here.
    setPath(QString());
}

void GFileNameEdit::setDialogTitle(const QString& dialogTitle)
{
    m_dialogTitle = dialogTitle;
}

void GFileNameEdit::setFileFilter(const QString& filter, const QString& description, bool addMatchAllFilter)
{
    // Replaces the whole type list, so the last call to setFileFilter or setFileExtensions wins.
    m_fileTypes.clear();
    m_fileTypes.add(filter.startsWith(QLatin1Char('*')) ? filter.mid(1) : filter, description);
    m_addMatchAllFilter = addMatchAllFilter;
}

void GFileNameEdit::setFileExtensions(const QStringList& extension, const QString& description, bool addMatchAllFilter)
{
    m_fileTypes.clear();
    // Extensions must come without a dot: "png" becomes ".png", while ".png" would become "..png".
    for (const QString& e : extension)
        m_fileTypes.add(QLatin1Char('.') + e, description);
    m_addMatchAllFilter = addMatchAllFilter;
}

void GFileNameEdit::setDefaultDirectory(const QString& dir)
{
    m_defaultDirectory = dir;
}

void GFileNameEdit::setSuggestedSaveName(const QString& suggestedPath)
{
    m_suggestedSaveName = suggestedPath;
}

void GFileNameEdit::stringChanged(const QString& value)
{
    // The bound property is written before valueChanged, so a receiver that reads the property
    // sees the new path.
    setPath(value);
    emit valueChanged(GFileName(value));
}

void GFileNameEdit::revalidate()
{
    m_lineEdit->revalidate();
}
