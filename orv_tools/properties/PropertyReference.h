#pragma once

#include "PropertyPreset.h"
#include "PropertyT.h"

#include <QSharedPointer>

class PropertyDescriptionReference;

// Refers to a preset of one type: a named preset shared with its collection, or an unnamed
// preset of its own. Never comparable.
class PropertyReference : public PropertyT<QSharedPointer<PropertyPreset>>
{
public:
    // Starts with a new unnamed preset of the reference's type.
    PropertyReference(GProject* project, PropertyDescriptionReference* description);
    ~PropertyReference() override;

    void accept(PropertyVisitor& visitor) override;
    bool isComparable() const override;
    // Refuses a null preset and a preset of another type.
    void setValue(const QSharedPointer<PropertyPreset>& value, const QString& undoText) override;

    PropertyDescriptionReference* referenceDescription() const { return m_referenceDescription; }

private:
    PropertyDescriptionReference* m_referenceDescription;
};
