/*
 * Brings typed text, the chooser's result and the bound property together in setPath. That
 * function compares before it touches the field and again before it writes the property, so a
 * value that comes back unchanged ends the round trip. The chooser's start folder is taken from
 * the text, then from the settings, then from the placeholder.
 */
#include "GDirectoryEdit.h"

#include "GFileDialog.h"
#include "GImageButton.h"
#include "GLineEdit.h"
#include "GSettings.h"
#include "GSvgIconEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>

GDirectoryEdit::GDirectoryEdit(QWidget* parent) : GAbstractFilePathEdit(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new GLineEdit(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to this widget, by tab or by code, goes to the line edit.
    setFocusProxy(m_lineEdit);
    layout->addWidget(m_lineEdit);
    connect(m_lineEdit, &GLineEdit::stringValueChanged, this, &GDirectoryEdit::stringChanged);
    m_button = new GImageButton(svgIcon(QStringLiteral(":orv_icons/small/folder.svg")), this);
    m_button->setToolTip(tr("Open file selector"));
    layout->addWidget(m_button);
    connect(m_button, &GImageButton::pressed, this, &GDirectoryEdit::triggerDialog);
}

QString GDirectoryEdit::path()
{
    return m_lineEdit->text();
}

void GDirectoryEdit::setPath(const QString& path)
{
    // When the field already shows the path, no signal is sent from here, but the property below
    // is still compared, since it may lag behind the field.
    if (path != m_lineEdit->text()) {
        m_lineEdit->setText(path);
        emit valueChanged(GFileName(path));
    }
    if (!boundObject() || propertyName().isEmpty())
        return;
    const QVariant current = boundObject()->property(propertyName().constData());
    // A property that cannot be read as a GFileName counts as different and is written.
    if (!current.canConvert<GFileName>() || current.value<GFileName>().path() != path)
        writeProperty(QVariant::fromValue(GFileName(path)));
}

QString GDirectoryEdit::placeholderText() const
{
    return m_lineEdit->placeholderText();
}

void GDirectoryEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

void GDirectoryEdit::bindProperty(QObject* object, const char* propertyName, bool noFollow)
{
    bindToSlot<GFileName>(object, propertyName, this, "setValue(GFileName)", noFollow);
}

void GDirectoryEdit::setError(const QString&) {}

void GDirectoryEdit::triggerDialog()
{
    const QString text = m_lineEdit->text();
    const QString placeholder = m_lineEdit->placeholderText();
    QString start;
    // A relative text is resolved against the working directory: "data" under "/work" starts at
    // "/work/data".
    if (!text.isEmpty())
        start = QFileInfo(text).absoluteFilePath();
    // Empty when unbound, which skips both reading and storing. The key holds the property name
    // alone, so editors bound to equally named properties of different objects share one
    // remembered folder.
    const QString key = QString::fromUtf8(propertyName());
    if (start.isEmpty() && !key.isEmpty())
        start = GSettings().value(QStringLiteral("last_%1").arg(key)).toString();
    if (start.isEmpty() && !placeholder.isEmpty()) {
        // Goes up one level at most: for a missing "/data/new" the start is "/data" if that
        // exists. Otherwise the start stays empty and the dialog picks its own.
        QDir folder(placeholder);
        if (folder.exists())
            start = folder.absolutePath();
        else if (folder.cdUp())
            start = folder.absolutePath();
    }
    const QString result = GFileDialog::getExistingDirectory(this, m_dialogTitle, start, QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string; neither the path nor the remembered folder
    // changes.
    if (result.isEmpty())
        return;
    // Folders that were typed are not remembered; this is the one place that stores the key.
    if (!key.isEmpty())
        GSettings().setValue(QStringLiteral("last_%1").arg(key), QDir(result).absolutePath());
    setPath(result);
}

void GDirectoryEdit::setDialogTitle(const QString& dialogTitle)
{
    m_dialogTitle = dialogTitle;
}

void GDirectoryEdit::setDialogFileTypes(const QString& fileTypes)
{
    m_dialogFileTypes = fileTypes;
}

void GDirectoryEdit::stringChanged(const QString& value)
{
    setPath(value);
    emit valueChanged(GFileName(value));
}
