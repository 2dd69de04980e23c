/*
 * Builds the project that the editor tests bind to. The descriptions are function-local statics,
 * so their addresses stay valid for the whole run and every document shares them. The constructor
 * first adds a preset collection for the brush type, then three structs made from the same
 * descriptions. item(), properties() and the typed members() find those structs again by name,
 * which lets a test bind the same member across several items. Values and presets are set without
 * undo here, so a new document can be changed while its undo stack stays free for the test.
 */
#include "EditorTestDocument.h"

#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionColor.h"
#include "PropertyDescriptionDouble.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDescriptionFilename.h"
#include "PropertyDescriptionInt.h"
#include "PropertyDescriptionPointF.h"
#include "PropertyDescriptionPreset.h"
#include "PropertyDescriptionReference.h"
#include "PropertyDescriptionSizeF.h"
#include "PropertyDescriptionString.h"
#include "PropertyDescriptionUnsignedInt.h"
#include "PropertyDescriptionVector3D.h"
#include "PropertyInt.h"
#include "PropertyListT.h"
#include "PropertyPresetCollection.h"
#include "PropertyString.h"

PropertyDescriptionPreset* brushType()
{
    static PropertyDescriptionPreset type("brush", "A brush");
    // The static object outlives the call, so without this check a second call would append size
    // and hardness again.
    if (type.propertyDescriptions().isEmpty()) {
        type.addPropertyDescription(new PropertyDescriptionInt("size", "Size", "", 1, 512));
        type.addPropertyDescription(new PropertyDescriptionDouble("hardness", "Hardness", "", 0.0, 0.0, 1.0));
    }
    return &type;
}

QList<PropertyDescription*> itemDescriptions()
{
    static PropertyDescriptionBool flag("flag", "Flag", "Switches it");
    static PropertyDescriptionEnum format("format", "Format", "");
    // Same guard as in brushType(): the elements are added on the first call only, which keeps PNG
    // at index 0 and JPEG at index 1.
    if (format.elements().isEmpty()) {
        format.addElement("PNG", "png");
        format.addElement("JPEG", "jpeg");
        format.setDefaultValue("png");
    }
    static PropertyDescriptionString title("title", "Title", "");
    static PropertyDescriptionInt count("count", "Count", "", 0, 1000);
    static PropertyDescriptionUnsignedInt mask("mask", "Mask", "", 0u, 0u, 4294967295u);
    static PropertyDescriptionDouble ratio("ratio", "Ratio", "", 0.0, 0.0, 1000.0);
    static PropertyDescriptionFilename file("file", "Model file", "", PropertyDescriptionFilename::File);
    static PropertyDescriptionFilename folder("folder", "Output directory", "", PropertyDescriptionFilename::Directory);
    static PropertyDescriptionColor color("color", "Color", "");
    static PropertyDescriptionVector3D direction("direction", "Direction", "");
    static PropertyDescriptionPointF origin("origin", "Origin", "", QPointF(), QPointF(-100, -100),
                                            QPointF(100, 100), 4);
    static PropertyDescriptionSizeF extent("extent", "Extent", "");
    static PropertyDescriptionReference brush(brushType(), "brush", "Brush", "");
    return {&flag,  &format,    &title,  &count,  &mask,  &ratio, &file,
            &folder, &color, &direction, &origin, &extent, &brush};
}

PropertyDescription* itemDescription(const QString& name)
{
    // The list is built anew on each call, but it holds addresses of statics, so the returned
    // pointer stays valid. An unknown name gives nullptr.
    for (PropertyDescription* description : itemDescriptions()) {
        if (description->name() == name)
            return description;
    }
    return nullptr;
}

EditorTestDocument::EditorTestDocument() : GProject({})
{
    presetCollections()->appendNoUndo(new PropertyPresetCollection(this, brushType()));
    // Makes item0, item1 and item2. item() builds the same names, so the two patterns must stay
    // equal.
    for (int i = 0; i < 3; ++i)
        addProperty(QStringLiteral("item%1").arg(i), new PropertyStructDynamic(this, itemDescriptions()));
}

PropertyStruct* EditorTestDocument::item(int index) const
{
    return get<PropertyStruct>(QStringLiteral("item%1").arg(index));
}

QList<Property*> EditorTestDocument::properties(const QString& name, int count) const
{
    QList<Property*> result;
    // A count above three would ask for an item that the constructor never made.
    for (int i = 0; i < count; ++i)
        result.append(item(i)->property(name));
    return result;
}

PropertyPresetCollection* EditorTestDocument::brushes() const
{
    return presetCollection("brush");
}

QSharedPointer<PropertyPreset> EditorTestDocument::addBrush(const QString& name, int size)
{
    auto* preset = new PropertyPreset(this, brushType());
    preset->nameProperty()->setValueNoUndo(name);
    preset->data()->get<PropertyInt>("size")->setValueNoUndo(size);
    brushes()->appendNoUndo(preset);
    // The preset was appended just above, so the last index is the new one.
    return brushes()->sharedAt(brushes()->count() - 1);
}
