/*
 * Fills a property tree from the elements of a PropertyFileSource. read() sets the source and base
 * directory, then accept and visit recurse: structs look up members by tag, lists get their items
 * from the factory, and leaves parse text or attributes and set values without undo. The overloads
 * share one source that moves forward, so each must use up its own element, by readText,
 * skipElement or a nextChild loop run to its end; otherwise the parent's loop would go on from the
 * wrong place.
 */
#include "PropertyFileReadVisitor.h"

#include "GProject.h"
#include "PropertyBool.h"
#include "PropertyByteArray.h"
#include "PropertyCircle.h"
#include "PropertyColor.h"
#include "PropertyDescriptionPreset.h"
#include "PropertyDescriptionReference.h"
#include "PropertyDouble.h"
#include "PropertyEnum.h"
#include "PropertyFactory.h"
#include "PropertyFileSource.h"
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

#include <QCoreApplication>

#include <memory>

namespace {

// The text is translated before the value goes in, so the lookup key keeps its %1: "Invalid number
// '%1'" with abc gives "Invalid number 'abc'".
Error readError(const char* text, const QString& value)
{
    return Error(QCoreApplication::translate("PropertyFileReadVisitor", text).arg(value));
}

} // namespace

PropertyFileReadVisitor::PropertyFileReadVisitor(GProject* project, PropertyFactory* factory)
    : m_project(project), m_factory(factory), m_baseDirectory(QString())
{
}

PropertyFileReadVisitor::~PropertyFileReadVisitor() = default;

void PropertyFileReadVisitor::read(PropertyFileSource* source, GProject* root, const QString& baseDirectory)
{
    m_source = source;
    m_baseDirectory.setPath(baseDirectory);
    // The source is borrowed for this call, so the pointer is cleared on both ways out; the
    // exception itself passes on unchanged.
    try {
        root->accept(*this);
    } catch (...) {
        m_source = nullptr;
        throw;
    }
    m_source = nullptr;
}

void PropertyFileReadVisitor::visit(GProject* project)
{
    readStruct(project);
}

void PropertyFileReadVisitor::visit(PropertyPreset* property)
{
    readStruct(property);
}

void PropertyFileReadVisitor::visit(PropertyPresetCollection* property)
{
    readList(property);
}

void PropertyFileReadVisitor::visit(PropertyStruct* property)
{
    readStruct(property);
}

void PropertyFileReadVisitor::visit(PropertyList* property)
{
    readList(property);
}

void PropertyFileReadVisitor::readStruct(PropertyStruct* property)
{
    // The first element of a tag wins: with children a, b, a the second a is skipped, and so is a
    // tag for which the struct has no member.
    QSet<QString> seen;
    while (m_source->nextChild()) {
        const QString tag = m_source->tagName();
        Property* member = seen.contains(tag) ? nullptr : property->property(tag);
        if (!member) {
            m_source->skipElement();
            continue;
        }
        seen.insert(tag);
        member->accept(*this);
    }
}

void PropertyFileReadVisitor::readList(PropertyList* property)
{
    // Nested lists each add a layer, so the message leads from the outermost list inward. A
    // derived error type leaves here as a plain Error, while exceptions of other types pass
    // through as they are.
    try {
        readListItems(property);
    } catch (const Error& error) {
        throw Error(QCoreApplication::translate("PropertyFileReadVisitor", "Failed to read list '%1' from XML!\n(%2)")
                        .arg(property->itemTag(), error.toString()));
    }
}

void PropertyFileReadVisitor::readListItems(PropertyList* property)
{
    while (m_source->nextChild()) {
        const QString tag = m_source->tagName();
        // Asking first lets unwanted tags be skipped quietly; once a tag is accepted, a null from
        // create is an error.
        if (!m_factory->canCreate(tag)) {
            m_source->skipElement();
            continue;
        }
        std::unique_ptr<Property> item(m_factory->create(tag, property));
        if (!item)
            throw Error(QStringLiteral("No list item was made for the element '%1'").arg(tag));
        // The item is read before it joins the list, so a failure here frees it and the list keeps
        // just the items appended earlier.
        item->accept(*this);
        try {
            property->appendNoUndo(item.get());
        } catch (...) {
            // An observer may throw after the list took the item: it is the list's by then.
            if (item->parent() == property)
                item.release();
            throw;
        }
        // The list owns the item now; without the release both would delete it.
        item.release();
    }
}

void PropertyFileReadVisitor::visit(PropertyIntList* property)
{
    // Values gather here and are set once at the end, so int elements 1 and x throw without
    // changing the property.
    QList<int> values;
    while (m_source->nextChild()) {
        if (m_source->tagName() != QLatin1String("int")) {
            m_source->skipElement();
            continue;
        }
        const QString text = m_source->readText();
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok)
            throw readError("Invalid integer '%1' in int list", text);
        values.append(value);
    }
    property->setValueNoUndo(values);
}

void PropertyFileReadVisitor::visit(PropertyStringList* property)
{
    QStringList values;
    while (m_source->nextChild()) {
        // readText uses up the element, so only the other branch has to skip it.
        if (m_source->tagName() == QLatin1String("string"))
            values.append(m_source->readText());
        else
            m_source->skipElement();
    }
    property->setValueNoUndo(values);
}

void PropertyFileReadVisitor::visit(PropertyReference* property)
{
    const QString type = m_source->attribute(QStringLiteral("type"));
    const QString name = m_source->attribute(QStringLiteral("name"));
    // An empty name means the preset is not looked up in the project; the factory makes a new one
    // of the given type instead.
    if (name.isEmpty()) {
        QSharedPointer<PropertyPreset> preset(m_factory->createPreset(type));
        if (!preset)
            throw Error(QStringLiteral("No preset of type '%1' can be created for an unnamed reference").arg(type));
        readStruct(preset->data());
        property->setValueNoUndo(preset);
        return;
    }
    // The name is looked up now, not after the whole read, so the lookup sees just the presets the
    // collection holds at this point.
    property->setValueNoUndo(m_project->presetCollection(type)->find(name));
    m_source->skipElement();
}

void PropertyFileReadVisitor::visit(PropertyByteArray* property)
{
    // Without a datafile attribute the blob is inline, as base64 text over the compressed bytes;
    // with one, the factory fetches those bytes by name.
    if (!m_source->hasAttribute(QStringLiteral("datafile"))) {
        const QString text = m_source->readText();
        property->setValueNoUndo(PropertyByteArray::uncompress(QByteArray::fromBase64(text.toLatin1())));
        return;
    }
    const QString name = m_source->attribute(QStringLiteral("datafile"));
    // The name had to be taken first, because skipping leaves the element and its attributes
    // behind.
    m_source->skipElement();
    // An empty datafile name leaves the property's current value alone.
    if (name.isEmpty())
        return;
    property->setValueNoUndo(PropertyByteArray::uncompress(m_factory->loadBinaryLargeObject(name)));
    property->setDataFileName(name);
}

// Text that is not a number gives 0 and raises no error, unlike in the number elements: an x of
// abc reads as 0.
double PropertyFileReadVisitor::attributeAsDouble(const QString& name) const
{
    return m_source->attribute(name).toDouble();
}

void PropertyFileReadVisitor::visit(PropertyRect* property)
{
    property->setValueNoUndo(QRectF(attributeAsDouble("x"), attributeAsDouble("y"), attributeAsDouble("width"),
                                    attributeAsDouble("height")));
    m_source->skipElement();
}

void PropertyFileReadVisitor::visit(PropertyPolygon* property)
{
    GPolygonF polygon;
    while (m_source->nextChild()) {
        if (m_source->tagName() == QLatin1String("point"))
            polygon.append(QPointF(attributeAsDouble("x"), attributeAsDouble("y")));
        // Points and foreign elements both need this skip, since a point's data sits in attributes
        // and reading those does not move the source.
        m_source->skipElement();
    }
    property->setValueNoUndo(polygon);
}

void PropertyFileReadVisitor::visit(PropertyCircle* property)
{
    property->setValueNoUndo(
        GCircle(QPointF(attributeAsDouble("x"), attributeAsDouble("y")), attributeAsDouble("radius")));
    m_source->skipElement();
}

void PropertyFileReadVisitor::visit(PropertyFilename* property)
{
    const QString text = m_source->readText();
    // Empty text stays an empty file name, because resolving it would yield the base directory.
    // With the base /data/a, ../b.png becomes /data/b.png; an absolute path ignores the base and
    // is just cleaned.
    property->setValueNoUndo(text.isEmpty() ? GFileName()
                                            : GFileName(QDir::cleanPath(m_baseDirectory.absoluteFilePath(text))));
}

void PropertyFileReadVisitor::visit(PropertyEnum* property)
{
    const QString text = m_source->readText();
    property->setValueNoUndo(m_factory->enumElement(property->description(), text));
}

void PropertyFileReadVisitor::visit(PropertyColor* property)
{
    // Text that QColor cannot parse gives an invalid colour, not an error.
    property->setValueNoUndo(QColor(m_source->readText()));
}

void PropertyFileReadVisitor::visit(PropertyVector3D* property)
{
    property->setValueNoUndo(QVector3D(m_source->attribute("x").toFloat(), m_source->attribute("y").toFloat(),
                                       m_source->attribute("z").toFloat()));
    m_source->skipElement();
}

void PropertyFileReadVisitor::visit(PropertySizeF* property)
{
    // The attributes are w and h here, whereas a rectangle uses width and height.
    property->setValueNoUndo(QSizeF(attributeAsDouble("w"), attributeAsDouble("h")));
    m_source->skipElement();
}

void PropertyFileReadVisitor::visit(PropertyPointF* property)
{
    property->setValueNoUndo(QPointF(attributeAsDouble("x"), attributeAsDouble("y")));
    m_source->skipElement();
}

void PropertyFileReadVisitor::visit(PropertyDouble* property)
{
    // Trimming allows line breaks around the number and keeps them out of the error message; an
    // empty element still fails.
    const QString text = m_source->readText().trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw readError("Invalid number '%1'", text);
    property->setValueNoUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyUnsignedLongLong* property)
{
    const QString text = m_source->readText().trimmed();
    bool ok = false;
    // A number above 18446744073709551615 clears ok and is reported instead of wrapping round.
    const quint64 value = text.toULongLong(&ok, 10);
    if (!ok)
        throw readError("Invalid unsigned integer '%1'", text);
    property->setValueNoUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyUnsignedInt* property)
{
    const QString text = m_source->readText().trimmed();
    bool ok = false;
    const unsigned int value = text.toUInt(&ok, 10);
    if (!ok)
        throw readError("Invalid unsigned integer '%1'", text);
    property->setValueNoUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyInt* property)
{
    const QString text = m_source->readText().trimmed();
    bool ok = false;
    // The base is fixed at 10, so 010 reads as 10, while 0x10 fails, as does 2147483648, which is
    // one more than a 32-bit int holds.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw readError("Invalid integer '%1'", text);
    property->setValueNoUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyString* property)
{
    QString text = m_source->readText();
    // QString copies share their buffer, so on a hit the text just read is swapped for the pooled
    // one and its own buffer can be freed. If red occurs twice, both properties are given the
    // first buffer.
    const auto pooled = m_stringPool.constFind(text);
    if (pooled != m_stringPool.cend())
        text = *pooled;
    else
        m_stringPool.insert(text);
    property->setValueNoUndo(text);
}

void PropertyFileReadVisitor::visit(PropertyBool* property)
{
    // Only lower-case true counts; other text, such as 1, True or nothing at all, reads as false
    // without an error.
    property->setValueNoUndo(m_source->readText().trimmed() == QLatin1String("true"));
}
