/*
 * Connects a path field to the bound filename properties. A path reported by the field goes
 * through onValueChanged to setValue, and the show methods put the common path into the field or
 * empty it. The field is disabled while nothing is bound.
 */
#include "PropertyFilenameEdit.h"

#include "GSimpleFilePathEdit.h"
#include "PropertyDescriptionFilename.h"
#include "WidgetHelpers.h"

#include <QLineEdit>

PropertyFilenameEdit::PropertyFilenameEdit(QWidget* parent, const PropertyDescriptionFilename* description,
                                           GProject* project)
    : PropertyEditT(description, project)
{
    auto* pathEdit = new GSimpleFilePathEdit(parent);
    pathEdit->setMode(description->fileKind() + 1);
    pathEdit->setSettingsKey(QStringLiteral("last_") + description->name());
    m_pathEdit = pathEdit;
    // Keys reach the inner line edit first: without a filter there, a window shortcut would
    // not fire while the path has the focus, unlike in the text editor.
    installShortcutOverrideEater(m_pathEdit);
    installShortcutOverrideEater(m_pathEdit->findChild<QLineEdit*>());
    m_pathEdit->setObjectName(QStringLiteral("PropertyFilenameEdit(%1)").arg(description->name()));
    m_pathEdit->setDialogTitle(
        QCoreApplication::translate("PropertyFilenameEdit", "Select %1").arg(description->displayName()));
    connect(m_pathEdit, &GAbstractFilePathEdit::valueChanged, this, &PropertyFilenameEdit::onValueChanged);
    applyToolTip();
    m_pathEdit->setPath(QString());
    m_pathEdit->setEnabled(false);
}

PropertyFilenameEdit::~PropertyFilenameEdit()
{
    // The QPointer is null when the parent has already deleted the field, and deleting null does
    // nothing.
    delete m_pathEdit;
}

QWidget* PropertyFilenameEdit::widget() const
{
    return m_pathEdit;
}

void PropertyFilenameEdit::showNoProperty()
{
    m_pathEdit->setPath(QString());
    m_pathEdit->setEnabled(false);
}

void PropertyFilenameEdit::showMultipleValues()
{
    // Empty because the paths differ, yet enabled, so that a newly entered path can replace them
    // all.
    m_pathEdit->setPath(QString());
    m_pathEdit->setEnabled(true);
}

void PropertyFilenameEdit::showValue()
{
    m_pathEdit->setPath(value().path());
    m_pathEdit->setEnabled(true);
}

// A name that every bound property already holds writes nothing, since setValue skips equal
// values.
void PropertyFilenameEdit::onValueChanged(const GFileName& name)
{
    reportErrors([&] { setValue(name); });
}
