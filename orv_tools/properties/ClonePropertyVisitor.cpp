/*
 * Copies a property tree in two passes: one visitor looks for anything that may not be cloned and
 * throws, then a second one builds the copy. Each visit creates its own property, fills it and
 * hands it to attachClone, which puts it into the current target or makes it the result.
 * Containers switch the target to their own copy while their children are visited, so children are
 * attached before their parent is. The target and the current member name are the state that the
 * visits share.
 */
#include "ClonePropertyVisitor.h"

#include "GProject.h"
#include "PropertyBool.h"
#include "PropertyByteArray.h"
#include "PropertyCircle.h"
#include "PropertyColor.h"
#include "PropertyDescriptionPreset.h"
#include "PropertyDescriptionReference.h"
#include "PropertyDouble.h"
#include "PropertyEnum.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"
#include "PropertyIntList.h"
#include "PropertyPointF.h"
#include "PropertyPolygon.h"
#include "PropertyPresetCollection.h"
#include "PropertyRect.h"
#include "PropertyReference.h"
#include "PropertySizeF.h"
#include "PropertyString.h"
#include "PropertyStringList.h"
#include "PropertyUnsignedInt.h"
#include "PropertyUnsignedLongLong.h"
#include "PropertyVector3D.h"

#include <Error.h>
#include <ErrorDoesNotExist.h>

#include <QCoreApplication>

namespace {

// Walks the whole source and throws every refusal of the clone, so a refused clone creates
// nothing and pushes nothing.
class CloneRefusals : public PropertyVisitor
{
public:
    void visit(GProject*) override { throw Error(QStringLiteral("cloning complete Projects is not allowed")); }
    void visit(PropertyPresetCollection*) override
    {
        throw Error(QStringLiteral("cloning PropertyPresetCollections is not allowed"));
    }
    // The check follows the split that the cloning visit makes: an unnamed preset will be copied,
    // so its content is checked too, while a named one is shared and needs only the collection for
    // its type.
    void visit(PropertyReference* property) override
    {
        const QSharedPointer<PropertyPreset> preset = property->value();
        if (!preset->isNamed()) {
            preset->accept(*this);
            return;
        }
        PropertyDescriptionPreset* type = property->referenceDescription()->presetDescription();
        // A missing description gives an empty type name instead of a null access.
        const QString typeName = type ? type->typeName() : QString();
        if (!property->project())
            throw ErrorDoesNotExist(
                QCoreApplication::translate("GProject", "preset collection of type '%1' does not exist").arg(typeName));
        // The returned collection is not used; the look-up itself is the check.
        property->project()->presetCollection(typeName);
    }
    // Plain values hold nothing that could be refused. Presets, structs and lists are not
    // overridden here and keep the handling of the base class.
    void visit(PropertyIntList*) override {}
    void visit(PropertyStringList*) override {}
    void visit(PropertyByteArray*) override {}
    void visit(PropertyRect*) override {}
    void visit(PropertyPolygon*) override {}
    void visit(PropertyCircle*) override {}
    void visit(PropertyFilename*) override {}
    void visit(PropertyEnum*) override {}
    void visit(PropertyColor*) override {}
    void visit(PropertyVector3D*) override {}
    void visit(PropertySizeF*) override {}
    void visit(PropertyPointF*) override {}
    void visit(PropertyDouble*) override {}
    void visit(PropertyUnsignedLongLong*) override {}
    void visit(PropertyUnsignedInt*) override {}
    void visit(PropertyInt*) override {}
    void visit(PropertyString*) override {}
    void visit(PropertyBool*) override {}
};

} // namespace

Property* ClonePropertyVisitor::clone(const Property* source)
{
    // Visiting needs a mutable property; the source is only read.
    auto* readOnly = const_cast<Property*>(source);
    CloneRefusals refusals;
    // This pass must finish before the next begins, since the second one already sets values with
    // undo texts as it goes.
    readOnly->accept(refusals);
    ClonePropertyVisitor visitor;
    readOnly->accept(visitor);
    return visitor.m_target;
}

ClonePropertyVisitor::ClonePropertyVisitor() = default;

ClonePropertyVisitor::~ClonePropertyVisitor() = default;

// For a member called width this gives copy 'width'. At the top level no name has been set and the
// quotes stay empty; list elements carry the name in force for their list.
QString ClonePropertyVisitor::undoText() const
{
    return QStringLiteral("copy '%1'").arg(m_currentName);
}

// Takes a finished copy. The first one without a target becomes the result, and later ones go into
// the list or dynamic struct that is the target. With any other target the copy is destroyed on
// return.
void ClonePropertyVisitor::attachClone(std::unique_ptr<Property> copy)
{
    if (!m_target) {
        m_target = copy.release();
        return;
    }
    if (auto* list = dynamic_cast<PropertyList*>(m_target)) {
        // Ownership is released only after the call returns, so the unique_ptr still deletes the
        // copy if appending throws.
        list->appendNoUndo(copy.get());
        copy.release();
    } else if (auto* structure = dynamic_cast<PropertyStructDynamic*>(m_target)) {
        structure->addProperty(m_currentName, copy.get());
        copy.release();
    }
}

// Serves types that can be built from a project alone and whose setValue accepts an undo text. The
// value is set before the copy is attached to its parent.
template <typename P>
void ClonePropertyVisitor::cloneValue(P* source)
{
    auto copy = std::make_unique<P>(source->project());
    copy->setValue(source->value(), undoText());
    attachClone(std::move(copy));
}

// Restores the name as well as the target, because visiting members overwrites it. If struct a has
// a member b, the name is b after the walk, yet the finished struct must be added as a.
template <typename Step>
void ClonePropertyVisitor::withTarget(Property* target, Step step)
{
    Property* const savedTarget = m_target;
    const QString savedName = m_currentName;
    m_target = target;
    try {
        step();
    } catch (...) {
        m_target = savedTarget;
        m_currentName = savedName;
        throw;
    }
    m_target = savedTarget;
    m_currentName = savedName;
}

void ClonePropertyVisitor::cloneStructElements(PropertyStruct* source, PropertyStruct* copy)
{
    withTarget(copy, [this, source] {
        source->forEachProperty([this](const QString& name, Property* member) {
            // The name is set before the visit because both the undo text and addProperty read it.
            m_currentName = name;
            member->accept(*this);
        });
    });
}

// Elements have no names, so the current name is left alone. They are appended in index order.
void ClonePropertyVisitor::cloneListElements(PropertyList* source, PropertyList* copy)
{
    withTarget(copy, [this, source] {
        const int count = source->count();
        for (int i = 0; i < count; ++i)
            source->at(i)->accept(*this);
    });
}

void ClonePropertyVisitor::visit(GProject*)
{
    throw Error(QStringLiteral("cloning complete Projects is not allowed"));
}

void ClonePropertyVisitor::visit(PropertyPreset* property)
{
    auto copy = std::make_unique<PropertyPreset>(property->project(), nullptr);
    copy->nameProperty()->setValue(property->nameProperty()->value(), undoText());
    // Members are copied from the source's data into the data that the new preset already owns.
    // The description follows afterwards, as the preset was built with none.
    cloneStructElements(property->data(), copy->data());
    copy->setPresetDescription(property->presetDescription());
    attachClone(std::move(copy));
}

void ClonePropertyVisitor::visit(PropertyPresetCollection*)
{
    throw Error(QStringLiteral("cloning PropertyPresetCollections is not allowed"));
}

void ClonePropertyVisitor::visit(PropertyStruct* property)
{
    // The copy is dynamic whatever kind of struct the source is, because attachClone adds members
    // by name only to a PropertyStructDynamic. It starts with no descriptions and gets its members
    // from the source alone.
    auto copy = std::make_unique<PropertyStructDynamic>(property->project(), QList<PropertyDescription*>());
    cloneStructElements(property, copy.get());
    attachClone(std::move(copy));
}

void ClonePropertyVisitor::visit(PropertyList* property)
{
    // Sorting and item tag are passed at construction, so they are in place before the first
    // element is appended.
    auto copy = std::make_unique<PropertyList>(property->project(), property->isSorted(), property->itemTag());
    cloneListElements(property, copy.get());
    attachClone(std::move(copy));
}

void ClonePropertyVisitor::visit(PropertyReference* property)
{
    auto copy = std::make_unique<PropertyReference>(property->project(), property->referenceDescription());
    QSharedPointer<PropertyPreset> value = property->value();
    // A named preset skips this block, so the source and the copy then refer to the same object.
    if (!value->isNamed()) {
        Property* presetCopy = nullptr;
        // With a null target, attachClone stores the preset's copy in m_target instead of adding
        // it to the surrounding container. It must be picked up inside the step, as withTarget
        // puts the old target back on return.
        withTarget(nullptr, [this, &value, &presetCopy] {
            value->accept(*this);
            presetCopy = m_target;
        });
        // The cast relies on the visit of a preset building a PropertyPreset. From here on the
        // shared pointer owns the copy.
        value = QSharedPointer<PropertyPreset>(static_cast<PropertyPreset*>(presetCopy));
    }
    copy->setValue(value, undoText());
    attachClone(std::move(copy));
}

void ClonePropertyVisitor::visit(PropertyByteArray* property)
{
    auto copy = std::make_unique<PropertyByteArray>(property->project());
    copy->setValue(property->value(), undoText());
    attachClone(std::move(copy));
}

void ClonePropertyVisitor::visit(PropertyEnum* property)
{
    // An enum also needs its description at construction, which cloneValue cannot supply.
    auto copy = std::make_unique<PropertyEnum>(property->project(), property->description());
    copy->setValue(property->value(), undoText());
    attachClone(std::move(copy));
}

// The remaining value types need nothing beyond their project and value, so they share one
// template.
void ClonePropertyVisitor::visit(PropertyIntList* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyStringList* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyRect* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyPolygon* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyCircle* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyFilename* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyColor* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyVector3D* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertySizeF* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyPointF* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyDouble* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyUnsignedLongLong* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyUnsignedInt* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyInt* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyString* property) { cloneValue(property); }
void ClonePropertyVisitor::visit(PropertyBool* property) { cloneValue(property); }
