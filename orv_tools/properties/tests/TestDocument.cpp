/*
 * Builds the sample project that the property tests share, and the factory that makes its list
 * items. The property descriptions are function-local statics: they are made on first use, live
 * until the program ends and are shared by all documents. The TestDocument constructor turns them
 * into structs and adds lists and value types beside them. While a file is read, TestFactory maps
 * element tags to new items built from the same descriptions, so the tags given to the lists here
 * and the tags it knows must agree.
 */
#include "TestDocument.h"

#include "PropertyByteArray.h"
#include "PropertyCircle.h"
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
#include "PropertyDescriptionUnsignedLongLong.h"
#include "PropertyDescriptionVector3D.h"
#include "PropertyIntList.h"
#include "PropertyListT.h"
#include "PropertyPolygon.h"
#include "PropertyPresetCollection.h"
#include "PropertyRect.h"
#include "PropertyStringList.h"

#include <Error.h>

// Returns the same object on each call, so the preset type can be compared or shared by pointer.
PropertyDescriptionPreset* brushType()
{
    static PropertyDescriptionPreset type("brush", "A brush");
    // Fills the type on the first call only; without the check each call would add size and
    // hardness again.
    if (type.propertyDescriptions().isEmpty()) {
        type.addPropertyDescription(new PropertyDescriptionInt("size", "Size", "", 1, 512));
        type.addPropertyDescription(new PropertyDescriptionDouble("hardness", "Hardness", ""));
    }
    return &type;
}

PropertyDescriptionEnum* imageFormatDescription()
{
    static PropertyDescriptionEnum description("image_format", "Image format", "Image format of packed textures");
    // Same first-call guard as in brushType(), against repeated elements.
    if (description.elements().isEmpty()) {
        description.addElement("PNG", "png");
        description.addElement("JPEG", "jpeg");
        description.addElement("TIFF", "tiff");
        description.addElement("TGA", "tga");
        // Uses the second string of an element, not the first. The XML tests show the same rule
        // for reading: jpeg is accepted, while PNG is reported as an unknown element.
        description.setDefaultValue("png");
    }
    return &description;
}

PropertyDescriptionReference* sharedBrushDescription()
{
    // Calling brushType() here completes the preset type first. Local statics are destroyed in
    // reverse order, so the type also outlives this description.
    static PropertyDescriptionReference description(brushType(), "shared_brush", "Shared brush", "");
    return &description;
}

PropertyDescriptionReference* ownBrushDescription()
{
    static PropertyDescriptionReference description(brushType(), "own_brush", "Own brush", "");
    return &description;
}

// Used for the settings struct and for each item of entries. The returned list is a new one, but
// its pointers lead to the same two statics, so they stay valid for structs that outlive the call.
QList<PropertyDescription*> entryDescriptions()
{
    static PropertyDescriptionString label("label", "Label", "");
    static PropertyDescriptionInt value("value", "Value", "");
    return {&label, &value};
}

namespace {

// The order of the returned list is the order in which the members of values are visited, and the
// visitor test spells it out. The first string of each description is the name used with get() and
// as the XML element, so renaming one affects the tests and the golden file.
QList<PropertyDescription*> documentDescriptions()
{
    static PropertyDescriptionInt count("count", "Count", "");
    static PropertyDescriptionBool enabled("enabled", "Enabled", "");
    static PropertyDescriptionString title("title", "Title", "");
    static PropertyDescriptionDouble ratio("ratio", "Ratio", "");
    static PropertyDescriptionFilename model("model", "Model", "", PropertyDescriptionFilename::File);
    static PropertyDescriptionFilename texture("texture", "Texture", "", PropertyDescriptionFilename::File);
    static PropertyDescriptionFilename folder("folder", "Folder", "", PropertyDescriptionFilename::Directory);
    static PropertyDescriptionFilename nothing("nothing", "Nothing", "", PropertyDescriptionFilename::File);
    static PropertyDescriptionColor color("color", "Color", "");
    static PropertyDescriptionVector3D direction("direction", "Direction", "");
    static PropertyDescriptionSizeF size("size", "Size", "");
    static PropertyDescriptionPointF origin("origin", "Origin", "");
    static PropertyDescriptionUnsignedInt mask("mask", "Mask", "");
    static PropertyDescriptionUnsignedLongLong bytes("bytes", "Bytes", "");
    return {&count,  &enabled,   &title, &ratio,  &model, &texture, &folder,
            &nothing, imageFormatDescription(), &color, &direction, &size,  &origin,
            &mask,   &bytes,     sharedBrushDescription(), ownBrushDescription()};
}

} // namespace

// The order of these calls fixes the order of the walk. The preset collections are not added here;
// they come from the base class and are visited before these.
TestDocument::TestDocument() : GProject({})
{
    addProperty("values", new PropertyStructDynamic(this, documentDescriptions()));
    addProperty("settings", new PropertyStructDynamic(this, entryDescriptions()));
    // The last argument is the tag of the items, which TestFactory::create() must know. The flag
    // before it selects a sorted list: false keeps entries in the order they were added, true
    // sorts names.
    addProperty("entries", new PropertyListT<PropertyStructDynamic>(this, false, "entry"));
    addProperty("names", new PropertyListT<TextItem>(this, true, "name"));
    addProperty("area", new PropertyRect(this));
    addProperty("spot", new PropertyCircle(this));
    addProperty("outline", new PropertyPolygon(this));
    addProperty("tags", new PropertyStringList(this));
    addProperty("numbers", new PropertyIntList(this));
    addProperty("blob", new PropertyByteArray(this));
}

PropertyStruct* TestDocument::values() const
{
    return get<PropertyStruct>("values");
}

// Returns a new item in its default state, to be filled by the reader. An unknown tag throws
// instead of giving null, and its text appears inside the list error that the XML tests expect.
// The list argument is not needed, since the tag alone decides.
Property* TestFactory::create(const QString& tag, PropertyList*)
{
    if (tag == "entry")
        return new PropertyStructDynamic(m_project, entryDescriptions());
    if (tag == "name")
        return new TextItem(m_project, QString());
    if (tag == "preset")
        return new PropertyPreset(m_project, brushType());
    if (tag == "brush_list")
        return new PropertyPresetCollection(m_project, brushType());
    throw Error(QStringLiteral("Unknown list element '%1'").arg(tag));
}

// Adds no check of its own; what happens with an unknown name is up to the description.
PropertyEnumElement TestFactory::enumElement(PropertyDescriptionEnum* description, const QString& name)
{
    return description->element(name);
}

// Null means that no such preset can be made, either because a test switched presets off or
// because the type is not brush. The reader turns that into an error.
PropertyPreset* TestFactory::createPreset(const QString& typeName)
{
    if (!presetsAllowed || typeName != brushType()->typeName())
        return nullptr;
    return new PropertyPreset(m_project, brushType());
}

// Gives empty bytes without a blob hash, and also for a name the hash lacks. The hash is used
// through a pointer, so it must outlive the factory, and blobs saved later are found as well.
QByteArray TestFactory::loadBinaryLargeObject(const QString& name)
{
    return m_blobs ? m_blobs->value(name) : QByteArray();
}
