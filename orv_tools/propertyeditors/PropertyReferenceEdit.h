#pragma once

#include "PropertyEditT.h"
#include "PropertyReference.h"

#include <QPointer>

#include <memory>

class PropertyDescriptionPreset;
class PropertyDescriptionReference;
class PropertyPresetCollection;
class PropertyStructEdit;
class QComboBox;
class QFrame;

// A chooser of the project's presets of the member's type, with "(custom settings)" last, above
// a form of the preset's settings: read only for a named preset, editable for custom settings.
// Choosing custom settings gives every item that uses a named preset its own unnamed copy, as
// one undo step. Items carry preset names and follow the collection as presets are added,
// removed or renamed. Needs a project with a collection of the preset type (else
// ErrorDoesNotExist).
class PropertyReferenceEdit : public PropertyEditT<PropertyReference, QSharedPointer<PropertyPreset>>
{
public:
    PropertyReferenceEdit(QWidget* parent, const PropertyDescriptionReference* description, GProject* project);
    ~PropertyReferenceEdit() override;

    QWidget* widget() const override;
    // One value when every reference holds the same preset, or no named preset differs from
    // the first: items with custom settings of their own count as alike.
    bool allValuesEqual() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;
    void refresh() override;
    void observableDestroyed(Observable* destroyed) override;

private:
    void onCurrentIndexChanged(int index);
    void customize();
    // Refills the items when the collection's names changed and watches the current names.
    void followCollection();
    int customIndex() const;

    QPointer<QFrame> m_frame;
    QPointer<QComboBox> m_presetComboBox;
    std::unique_ptr<PropertyStructEdit> m_presetForm;
    const PropertyDescriptionPreset* m_presetDescription;
    PropertyPresetCollection* m_presetCollection;
    QStringList m_itemNames;
    QList<Observable*> m_watchedNames;
};
