/*
 * Lets the user choose which preset the bound references use and shows that preset's settings in
 * an embedded form. followCollection keeps the combo box in step with the preset collection and
 * runs at the start of each refresh, before the show methods select an item. A choice arrives in
 * onCurrentIndexChanged, which either assigns the named preset to all references or calls
 * customize to give them copies. Code that changes the combo box must block its signals, or the
 * change would count as the user's choice.
 */
#include "PropertyReferenceEdit.h"

#include "ClonePropertyVisitor.h"
#include "GProject.h"
#include "GUndoMacro.h"
#include "PropertyDescriptionPreset.h"
#include "PropertyDescriptionReference.h"
#include "PropertyPresetCollection.h"
#include "PropertyString.h"
#include "PropertyStructEdit.h"
#include "WidgetHelpers.h"

#include <ErrorDoesNotExist.h>

#include <QComboBox>
#include <QFrame>
#include <QVBoxLayout>

namespace {

// Without a project there is no collection either: the same error as a project lacking it.
PropertyPresetCollection* collectionFor(GProject* project, const PropertyDescriptionPreset* type)
{
    if (!project)
        throw ErrorDoesNotExist(QCoreApplication::translate("GProject", "preset collection of type '%1' does not exist")
                                    .arg(type->typeName()));
    return project->presetCollection(type->typeName());
}

} // namespace

// m_presetDescription is declared before m_presetCollection, so it is already set when the second
// initializer uses it. If the collection is missing, the exception leaves before any widget has
// been created.
PropertyReferenceEdit::PropertyReferenceEdit(QWidget* parent, const PropertyDescriptionReference* description,
                                             GProject* project)
    : PropertyEditT(description, project), m_presetDescription(description->presetDescription()),
      m_presetCollection(collectionFor(project, m_presetDescription))
{
    m_frame = new QFrame(parent);
    auto* layout = new QVBoxLayout(m_frame);
    m_presetComboBox = new QComboBox(m_frame);
    // Called before the connection below, but after the combo box exists, since it fills the
    // items.
    followCollection();
    installWheelEater(m_presetComboBox);
    connect(m_presetComboBox, &QComboBox::currentIndexChanged, this, &PropertyReferenceEdit::onCurrentIndexChanged);
    m_presetComboBox->setObjectName(QStringLiteral("PropertyReferenceEdit(%1)").arg(description->name()));
    m_presetForm = std::make_unique<PropertyStructEdit>(m_frame, m_presetDescription->propertyDescriptions(), project);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_presetComboBox);
    layout->addWidget(m_presetForm->widget());
    applyToolTip();
    const QSignalBlocker blocker(m_presetComboBox);
    m_presetComboBox->setCurrentIndex(-1);
    m_presetComboBox->setEnabled(false);
    m_presetForm->setStructs({});
}

PropertyReferenceEdit::~PropertyReferenceEdit()
{
    delete m_presetComboBox;
    // The form goes before the frame, while the parent it was built on still exists.
    m_presetForm.reset();
    delete m_frame;
}

QWidget* PropertyReferenceEdit::widget() const
{
    return m_frame;
}

// Comparing with the first is enough. Two different unnamed presets count as equal, the same named
// preset twice does too, but a named one beside an unnamed one does not.
bool PropertyReferenceEdit::allValuesEqual() const
{
    if (m_properties.isEmpty())
        return true;
    const QSharedPointer<PropertyPreset> first = value();
    for (int i = 1; i < m_properties.size(); ++i) {
        const QSharedPointer<PropertyPreset> other = typed(i)->value();
        if (other != first && (first->isNamed() || other->isNamed()))
            return false;
    }
    return true;
}

// followCollection appends the custom item after the names: with 3 presets the box has 4 items and
// this gives 3.
int PropertyReferenceEdit::customIndex() const
{
    return m_presetComboBox->count() - 1;
}

void PropertyReferenceEdit::showNoProperty()
{
    const QSignalBlocker blocker(m_presetComboBox);
    m_presetComboBox->setCurrentIndex(-1);
    m_presetComboBox->setEnabled(false);
    m_presetForm->setStructs({});
}

void PropertyReferenceEdit::showMultipleValues()
{
    const QSignalBlocker blocker(m_presetComboBox);
    m_presetComboBox->setCurrentIndex(-1);
    m_presetComboBox->setEnabled(true);
    m_presetForm->setStructs({});
}

void PropertyReferenceEdit::showValue()
{
    const QSignalBlocker blocker(m_presetComboBox);
    m_presetComboBox->setEnabled(true);
    const QSharedPointer<PropertyPreset> preset = value();
    if (preset->isNamed()) {
        m_presetComboBox->setCurrentIndex(int(m_itemNames.indexOf(preset->nameProperty()->value())));
        // allValuesEqual has ensured that all references hold this same preset, so the data of the
        // first stands for all.
        m_presetForm->setStructs({preset->data()});
        // A named preset can be shared by other items, so its settings are only shown here;
        // editing starts with customize.
        m_presetForm->widget()->setEnabled(false);
        return;
    }
    m_presetComboBox->setCurrentIndex(customIndex());
    // Each reference may hold its own unnamed preset, so the form receives the data of every one
    // and edits them together.
    QList<PropertyStruct*> data;
    for (int i = 0; i < m_properties.size(); ++i)
        data.append(typed(i)->value()->data());
    m_presetForm->setStructs(data);
    m_presetForm->widget()->setEnabled(true);
}

void PropertyReferenceEdit::refresh()
{
    // Must come before the base refresh, because showValue looks up the preset's position in
    // m_itemNames.
    if (m_presetComboBox)
        followCollection();
    PropertyEditT::refresh();
}

void PropertyReferenceEdit::observableDestroyed(Observable* destroyed)
{
    // Without this, the next followCollection would call removeObserver on a destroyed object.
    m_watchedNames.removeAll(destroyed);
    // From here on followCollection sees no presets and leaves only the custom item.
    if (destroyed == m_presetCollection)
        m_presetCollection = nullptr;
    PropertyEditT::observableDestroyed(destroyed);
}

void PropertyReferenceEdit::followCollection()
{
    const QStringList names = m_presetCollection ? m_presetCollection->presetNames() : QStringList();
    if (m_presetCollection)
        m_presetCollection->addObserver(this);
    // All old watches are dropped and the current ones set anew, so names of presets that left the
    // collection no longer trigger a refresh.
    for (Observable* watched : std::as_const(m_watchedNames))
        watched->removeObserver(this);
    m_watchedNames.clear();
    for (int i = 0; m_presetCollection && i < m_presetCollection->count(); ++i) {
        PropertyString* name = m_presetCollection->at(i)->nameProperty();
        name->addObserver(this);
        m_watchedNames.append(name);
    }
    // The count matters on the first call: with no presets both lists are empty and equal, but the
    // box has 0 items rather than 1 and still needs its custom item.
    if (names == m_itemNames && m_presetComboBox->count() == names.size() + 1)
        return;
    // Clearing the box and adding its first item both change the current index, which must not
    // reach onCurrentIndexChanged.
    const QSignalBlocker blocker(m_presetComboBox);
    m_presetComboBox->clear();
    // The name is stored as item data too, and the lookup after a choice uses that instead of the
    // visible text.
    for (const QString& name : names)
        m_presetComboBox->addItem(name, name);
    m_presetComboBox->addItem(QCoreApplication::translate("PropertyReferenceEdit", "(custom settings)"));
    m_presetComboBox->setCurrentIndex(-1);
    m_itemNames = names;
}

void PropertyReferenceEdit::onCurrentIndexChanged(int index)
{
    if (index < 0 || m_properties.isEmpty())
        return;
    reportErrors([&] {
        if (index == customIndex())
            customize();
        else if (m_presetCollection)
            setValue(m_presetCollection->find(m_presetComboBox->itemData(index).toString()));
    });
}

// Only references to named presets are replaced. With a named preset on two items and custom
// settings on a third, two separate copies are made and the third item keeps its own.
void PropertyReferenceEdit::customize()
{
    QList<PropertyReference*> named;
    for (int i = 0; i < m_properties.size(); ++i) {
        if (typed(i)->value()->isNamed())
            named.append(typed(i));
    }
    // Returning before the macro is opened avoids an undo step without content.
    if (named.isEmpty())
        return;
    const QString text = QCoreApplication::translate("PropertyReferenceEdit", "customize preset");
    GUndoMacro macro(writeStack(), text, true);
    for (PropertyReference* reference : std::as_const(named)) {
        // Owned at once, so a refused write frees the copy.
        QSharedPointer<PropertyPreset> copy(
            static_cast<PropertyPreset*>(ClonePropertyVisitor::clone(reference->value().data())));
        copy->nameProperty()->setValue(QString(), QString());
        reference->setValue(copy, text);
    }
}
