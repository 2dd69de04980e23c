/*
 * Turns a property tree into nested elements. The caller opens an element, accept leads to the
 * visit for the property's class, and that visit adds text, attributes or children before the
 * caller closes the element. write does this for the top property, visitStruct and visitList for
 * members and items, so a visit finds its own element already open. The output goes through
 * m_sink, which is set only while write runs; the visits must not be called outside it.
 */
#include "PropertyFileWriteVisitor.h"

#include "GProject.h"
#include "PropertyBool.h"
#include "PropertyByteArray.h"
#include "PropertyCircle.h"
#include "PropertyColor.h"
#include "PropertyDescriptionPreset.h"
#include "PropertyDescriptionReference.h"
#include "PropertyDouble.h"
#include "PropertyEnum.h"
#include "PropertyFileSink.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"
#include "PropertyIntList.h"
#include "PropertyPointF.h"
#include "PropertyPolygon.h"
#include "PropertyPresetCollection.h"
#include "PropertyRect.h"
#include "PropertyReference.h"
#include "PropertySerializer.h"
#include "PropertySizeF.h"
#include "PropertyString.h"
#include "PropertyStringList.h"
#include "PropertyUnsignedInt.h"
#include "PropertyUnsignedLongLong.h"
#include "PropertyVector3D.h"

#include <QLocale>
#include <QUuid>

PropertyFileWriteVisitor::PropertyFileWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer)
    : m_baseDirectory(baseDirectory), m_serializer(serializer)
{
}

PropertyFileWriteVisitor::~PropertyFileWriteVisitor() = default;

void PropertyFileWriteVisitor::setBaseDirectory(const QString& path)
{
    m_baseDirectory.setPath(path);
}

void PropertyFileWriteVisitor::write(PropertyFileSink* sink, Property* property, const QString& tag)
{
    if (!property || !property->isSerializable())
        return;
    m_sink = sink;
    // The sink pointer is cleared on both ways out, so the visitor keeps no pointer to a sink that
    // may be gone by the next call. After an exception the elements written so far remain in the
    // sink.
    try {
        m_sink->beginElement(tag);
        property->accept(*this);
        m_sink->endElement();
    } catch (...) {
        m_sink = nullptr;
        throw;
    }
    m_sink = nullptr;
}

void PropertyFileWriteVisitor::visit(GProject* project)
{
    visitStruct(project);
}

void PropertyFileWriteVisitor::visit(PropertyPreset* property)
{
    visitStruct(property);
}

void PropertyFileWriteVisitor::visit(PropertyPresetCollection* property)
{
    visitList(property);
}

void PropertyFileWriteVisitor::visit(PropertyStruct* property)
{
    visitStruct(property);
}

void PropertyFileWriteVisitor::visit(PropertyList* property)
{
    visitList(property);
}

void PropertyFileWriteVisitor::visitStruct(PropertyStruct* property)
{
    property->forEachProperty([this](const QString& name, Property* member) {
        // A member that is not serialisable leaves no element at all, rather than an empty one.
        if (!member->isSerializable())
            return;
        m_sink->beginElement(name);
        member->accept(*this);
        m_sink->endElement();
    });
}

void PropertyFileWriteVisitor::visitList(PropertyList* property)
{
    const int count = property->count();
    for (int i = 0; i < count; ++i) {
        Property* item = property->at(i);
        if (!item->isSerializable())
            continue;
        // The tag is asked for item by item because itemTagFor is virtual: a derived list may
        // choose it by the item.
        m_sink->beginElement(property->itemTagFor(item));
        item->accept(*this);
        m_sink->endElement();
    }
}

void PropertyFileWriteVisitor::visit(PropertyIntList* property)
{
    const QList<int> values = property->value();
    // The values 3 and -7 give two children named int with the texts 3 and -7; an empty list gives
    // none.
    for (int value : values)
        m_sink->addTextElement(QStringLiteral("int"), QString::number(value, 10));
}

void PropertyFileWriteVisitor::visit(PropertyStringList* property)
{
    const QStringList values = property->value();
    // An empty string still gets its child element, so the number of entries is kept.
    for (const QString& value : values)
        m_sink->addTextElement(QStringLiteral("string"), value);
}

void PropertyFileWriteVisitor::visit(PropertyReference* property)
{
    PropertyDescriptionPreset* type = property->referenceDescription()->presetDescription();
    // Without a preset type the attribute is still written, with an empty value.
    m_sink->setAttribute(QStringLiteral("type"), type ? type->typeName() : QString());
    const QSharedPointer<PropertyPreset> preset = property->value();
    // A named preset is written as a mere name, since its values are kept in its type's
    // collection. An unnamed one exists only here, so its values are written in place, directly
    // under this element with no "data" element between.
    if (preset->isNamed())
        m_sink->setAttribute(QStringLiteral("name"), preset->nameProperty()->value());
    else
        visitStruct(preset->data());
}

void PropertyFileWriteVisitor::visit(PropertyByteArray* property)
{
    // Level -1 is zlib's default. qCompress puts the uncompressed length in front of the stream,
    // so the bytes have to be read back with qUncompress.
    const QByteArray compressed = qCompress(property->value(), -1);
    QString name = property->dataFileName();
    // A property that has a data file name keeps it; otherwise a new UUID avoids a clash with
    // other objects.
    if (name.isEmpty())
        name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Saving comes first: if the serializer throws, no attribute names an object that was not
    // saved.
    m_serializer->saveBinaryLargeObject(name, compressed);
    m_sink->setAttribute(QStringLiteral("datafile"), name);
}

void PropertyFileWriteVisitor::visit(PropertyRect* property)
{
    const QRectF rect = property->value();
    m_sink->setAttribute(QStringLiteral("x"), rect.x());
    m_sink->setAttribute(QStringLiteral("y"), rect.y());
    m_sink->setAttribute(QStringLiteral("width"), rect.width());
    m_sink->setAttribute(QStringLiteral("height"), rect.height());
}

void PropertyFileWriteVisitor::visit(PropertyPolygon* property)
{
    const GPolygonF polygon = property->value();
    // The order of the points is the order of the elements; an empty polygon writes no children.
    for (const QPointF& point : polygon) {
        m_sink->beginElement(QStringLiteral("point"));
        m_sink->setAttribute(QStringLiteral("x"), point.x());
        m_sink->setAttribute(QStringLiteral("y"), point.y());
        m_sink->endElement();
    }
}

void PropertyFileWriteVisitor::visit(PropertyCircle* property)
{
    const GCircle circle = property->value();
    m_sink->setAttribute(QStringLiteral("x"), circle.center().x());
    m_sink->setAttribute(QStringLiteral("y"), circle.center().y());
    m_sink->setAttribute(QStringLiteral("radius"), circle.radius());
}

void PropertyFileWriteVisitor::visit(PropertyFilename* property)
{
    const QString path = property->value().path();
    // An empty path needs its own branch: its relative path would be empty too, and the last line
    // would turn that into "./", the base directory.
    if (path.isEmpty()) {
        m_sink->setText(QString());
        return;
    }
    // Qt answers "." for the base directory itself; the format writes "./" there.
    const QString relative = m_baseDirectory.relativeFilePath(path);
    // With the base /data/run, the path /data/run/a.txt becomes a.txt and /data/b.txt becomes
    // ../b.txt.
    m_sink->setText(relative.isEmpty() || relative == QLatin1String(".") ? QStringLiteral("./") : relative);
}

void PropertyFileWriteVisitor::visit(PropertyEnum* property)
{
    m_sink->setText(property->value().name());
}

void PropertyFileWriteVisitor::visit(PropertyColor* property)
{
    // HexRgb gives #rrggbb without the alpha channel: opaque and half transparent red are both
    // written as #ff0000.
    m_sink->setText(property->value().name(QColor::HexRgb));
}

void PropertyFileWriteVisitor::visit(PropertyVector3D* property)
{
    const QVector3D vector = property->value();
    // QVector3D holds floats, so these calls select the sink's float overload, not the double one.
    m_sink->setAttribute(QStringLiteral("x"), vector.x());
    m_sink->setAttribute(QStringLiteral("y"), vector.y());
    m_sink->setAttribute(QStringLiteral("z"), vector.z());
}

void PropertyFileWriteVisitor::visit(PropertySizeF* property)
{
    const QSizeF size = property->value();
    m_sink->setAttribute(QStringLiteral("w"), size.width());
    m_sink->setAttribute(QStringLiteral("h"), size.height());
}

void PropertyFileWriteVisitor::visit(PropertyPointF* property)
{
    const QPointF point = property->value();
    m_sink->setAttribute(QStringLiteral("x"), point.x());
    m_sink->setAttribute(QStringLiteral("y"), point.y());
}

// A value of 0.1 is written as 0.1, not as 0.10000000000000001.
void PropertyFileWriteVisitor::visit(PropertyDouble* property)
{
    // The shortest text that reads back as the same double: saving must not change values.
    m_sink->setText(QString::number(property->value(), 'g', QLocale::FloatingPointShortest));
}

void PropertyFileWriteVisitor::visit(PropertyUnsignedLongLong* property)
{
    m_sink->setText(QString::number(property->value()));
}

void PropertyFileWriteVisitor::visit(PropertyUnsignedInt* property)
{
    m_sink->setText(QString::number(quint64(property->value())));
}

void PropertyFileWriteVisitor::visit(PropertyInt* property)
{
    // Widening to 64 bits keeps the sign, so -5 is written as -5.
    m_sink->setText(QString::number(qint64(property->value())));
}

void PropertyFileWriteVisitor::visit(PropertyString* property)
{
    m_sink->setText(property->value());
}

void PropertyFileWriteVisitor::visit(PropertyBool* property)
{
    m_sink->setText(property->value() ? QStringLiteral("true") : QStringLiteral("false"));
}
