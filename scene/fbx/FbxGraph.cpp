/*
 * Presents the records of an FbxDocument as a graph of objects joined by connections. The
 * constructor indexes templates, objects and connections; queries then go through the id tables
 * and return objects that the graph owns. Objects and templates point into the document's tree, so
 * the document must outlive the graph and must not be read again while it is in use. addObject,
 * connect and removeObject change the records and the tables together, whereas mesh edits reach
 * the document through flush().
 */
#include "FbxGraph.h"

#include "FbxDocument.h"
#include "FbxRecord.h"

#include <limits>

namespace {

// A null record, a missing value and a value that is not a string all give an empty result, so
// callers can pass the outcome of child() straight in.
QByteArray stringValue(const FbxRecord* record, size_t index)
{
    const FbxValue* value = record ? record->value(index) : nullptr;
    return value && value->isString() ? value->toBytes() : QByteArray();
}

// Binary names read "Name\0\1Class", ASCII names "Class::Name".
QByteArray objectName(const FbxValue* value, FbxValue::Encoding encoding)
{
    if (!value || !value->isString())
        return QByteArray();
    const QByteArray text = value->toBytes();
    if (encoding == FbxValue::Binary) {
        // The length is given explicitly because the separator starts with a zero byte, which
        // would otherwise end the string at once. A binary "Cube\0\1Model" gives "Cube", as does
        // an ASCII "Model::Cube"; text without a separator is the name as a whole.
        const qsizetype separator = text.indexOf(QByteArrayView("\x00\x01", 2));
        return separator < 0 ? text : text.left(separator);
    }
    const qsizetype separator = text.indexOf("::");
    return separator < 0 ? text : text.mid(separator + 2);
}

} // namespace

FbxGraph::FbxGraph(FbxDocument* document)
    : m_document(document)
{
    // The root has id 0 and no record. It is held apart from m_objects, so objectsOf does not
    // return it, and removeObject refuses it.
    m_root = std::make_unique<FbxGraphObject>(0, nullptr, "Model", "Root", "RootNode", FbxPropertyTable());
    m_byId.insert(0, m_root.get());
    // The order matters: makeObject looks up templates, and readConnections drops connections
    // whose ends are not yet known as objects.
    readTemplates();
    readObjects();
    readConnections();
}

FbxGraph::~FbxGraph() = default;

// hasProperty accepts these names for any material, even one whose property table lacks them.
const QList<QByteArray>& FbxGraph::textureChannels()
{
    static const QList<QByteArray> channels = {
        "DiffuseColor", "DiffuseFactor", "EmissiveColor", "EmissiveFactor", "AmbientColor", "AmbientFactor",
        "SpecularColor", "SpecularFactor", "ShininessExponent", "NormalMap", "Bump", "TransparentColor",
        "TransparencyFactor", "ReflectionColor", "ReflectionFactor", "DisplacementColor", "VectorDisplacementColor"};
    return channels;
}

QString FbxGraph::sceneName() const
{
    const FbxRecord* documents = m_document->root().child("Documents");
    const FbxRecord* first = documents ? documents->child("Document") : nullptr;
    return QString::fromUtf8(objectName(first ? first->value(1) : nullptr, m_document->encoding()));
}

// Groups the templates by object type in file order, which templateFor depends on for its
// fallback. A template without a Properties70 child is still listed, with a null pointer.
void FbxGraph::readTemplates()
{
    const FbxRecord* definitions = m_document->root().child("Definitions");
    if (!definitions)
        return;
    for (const FbxRecord* type : definitions->childrenNamed("ObjectType")) {
        const QByteArray typeName = stringValue(type, 0);
        for (const FbxRecord* templ : type->childrenNamed("PropertyTemplate"))
            m_templates[typeName].append({stringValue(templ, 0), templ->child("Properties70")});
    }
}

// Finds the record of default properties for an object. A material is matched by its shading
// model, where anything but "lambert" in any letter case counts as Phong; a geometry of subclass
// "Mesh" looks for "FbxMesh". If no name matches, the type's first template is used. The result is
// null when the type has no templates or the chosen one has no properties.
const FbxRecord* FbxGraph::templateFor(const QByteArray& typeName, const QByteArray& subclass,
                                       const FbxRecord* record) const
{
    const auto templates = m_templates.value(typeName);
    if (templates.isEmpty())
        return nullptr;
    QByteArray wanted;
    if (typeName == "Material") {
        const QByteArray model = stringValue(record->child("ShadingModel"), 0).toLower();
        wanted = model == "lambert" ? "FbxSurfaceLambert" : "FbxSurfacePhong";
    } else if (typeName == "Geometry") {
        wanted = "Fbx" + subclass;
    }
    for (const auto& entry : templates)
        if (entry.first == wanted)
            return entry.second;
    return templates.first().second;
}

// Values 0, 1 and 2 of an object record are its id, name and subclass. A record without a numeric
// id gives no object, nor does one with id 0, which belongs to the root, or with an id already in
// use, so the first of two duplicates wins.
FbxGraphObject* FbxGraph::makeObject(FbxRecord* record)
{
    const FbxValue* idValue = record->value(0);
    if (!idValue || !idValue->isNumber())
        return nullptr;
    const qint64 id = idValue->toInt();
    if (id == 0 || m_byId.contains(id))
        return nullptr;
    const QByteArray subclass = stringValue(record, 2);
    FbxPropertyTable table(record->child("Properties70"), templateFor(record->name(), subclass, record));
    // Each object is allocated separately, so the raw pointers in m_objects and m_byId stay valid
    // when m_owned grows.
    m_owned.push_back(std::make_unique<FbxGraphObject>(id, record, record->name(), subclass,
                                                       objectName(record->value(1), m_document->encoding()), table));
    FbxGraphObject* object = m_owned.back().get();
    m_objects.append(object);
    m_byId.insert(id, object);
    return object;
}

void FbxGraph::readObjects()
{
    const FbxRecord* objects = m_document->root().child("Objects");
    if (!objects)
        return;
    for (const auto& record : objects->children())
        makeObject(record.get());
}

// Turns the "C" records into connections. m_connections and m_connectionRecords run in parallel,
// and m_bySource and m_byDestination hold indexes into them, so the four must change together.
// Keeping only connections with two known, different ends lets the queries use the looked-up
// objects without null checks.
void FbxGraph::readConnections()
{
    const FbxRecord* connections = m_document->root().child("Connections");
    if (!connections)
        return;
    for (FbxRecord* record : connections->childrenNamed("C")) {
        const QByteArray kind = stringValue(record, 0);
        const FbxValue* source = record->value(1);
        const FbxValue* destination = record->value(2);
        if (!source || !destination || !source->isNumber() || !destination->isNumber())
            continue;
        if (kind != "OO" && kind != "OP")
            continue;
        Connection connection{source->toInt(), destination->toInt(), kind == "OP" ? stringValue(record, 3) : QByteArray()};
        if (!m_byId.contains(connection.source) || !m_byId.contains(connection.destination)
            || connection.source == connection.destination)
            continue;
        const int index = int(m_connections.size());
        m_connections.append(connection);
        m_connectionRecords.append(record);
        m_bySource[connection.source].append(index);
        m_byDestination[connection.destination].append(index);
        const FbxGraphObject* from = m_byId.value(connection.source);
        const FbxGraphObject* to = m_byId.value(connection.destination);
        // The first node-to-node connection decides the parent. If node 5 is connected to 0 and
        // later to 7, its parent is 0, and children() of 7 leaves it out.
        if (kind == "OO" && from->kind() == FbxGraphObject::Node && to->kind() == FbxGraphObject::Node
            && !m_parent.contains(connection.source))
            m_parent.insert(connection.source, connection.destination);
    }
}

QList<FbxGraphObject*> FbxGraph::objectsOf(const Kinds& kinds) const
{
    QList<FbxGraphObject*> result;
    for (FbxGraphObject* object : m_objects)
        if (kinds.contains(object->kind()))
            result.append(object);
    return result;
}

// Follows only connections that name no property, in connection order. An object connected twice
// is listed once.
QList<FbxGraphObject*> FbxGraph::sources(const FbxGraphObject* destination, const Kinds& kinds) const
{
    QList<FbxGraphObject*> result;
    for (int index : m_byDestination.value(destination->id())) {
        const Connection& c = m_connections[index];
        FbxGraphObject* source = m_byId.value(c.source);
        if (c.property.isEmpty() && kinds.contains(source->kind()) && !result.contains(source))
            result.append(source);
    }
    return result;
}

// The counterpart of sources() for connections to a named property. The name must match exactly,
// and an empty name finds nothing.
QList<FbxGraphObject*> FbxGraph::propertySources(const FbxGraphObject* destination, QByteArrayView property,
                                                 const Kinds& kinds) const
{
    QList<FbxGraphObject*> result;
    for (int index : m_byDestination.value(destination->id())) {
        const Connection& c = m_connections[index];
        FbxGraphObject* source = m_byId.value(c.source);
        if (!c.property.isEmpty() && c.property == property && kinds.contains(source->kind()) && !result.contains(source))
            result.append(source);
    }
    return result;
}

// Unlike sources(), this does not look at the property, so it also returns objects connected
// through one of their properties.
QList<FbxGraphObject*> FbxGraph::destinations(const FbxGraphObject* source, const Kinds& kinds) const
{
    QList<FbxGraphObject*> result;
    for (int index : m_bySource.value(source->id())) {
        FbxGraphObject* destination = m_byId.value(m_connections[index].destination);
        if (kinds.contains(destination->kind()) && !result.contains(destination))
            result.append(destination);
    }
    return result;
}

QList<FbxGraphObject*> FbxGraph::children(const FbxGraphObject* node) const
{
    QList<FbxGraphObject*> result;
    for (FbxGraphObject* child : sources(node, {FbxGraphObject::Node}))
        if (m_parent.value(child->id(), -1) == node->id())
            result.append(child);
    return result;
}

// Lists the root and the nodes reachable from it, each parent before its children. The explicit
// stack keeps a very deep hierarchy from exhausting the call stack, and the seen set ends the walk
// if parent links form a loop.
QList<FbxGraphObject*> FbxGraph::nodesDepthFirst() const
{
    QList<FbxGraphObject*> result;
    QSet<const FbxGraphObject*> seen;
    QList<FbxGraphObject*> stack{m_root.get()};
    while (!stack.isEmpty()) {
        FbxGraphObject* node = stack.takeLast();
        if (seen.contains(node))
            continue;
        seen.insert(node);
        result.append(node);
        const QList<FbxGraphObject*> kids = children(node);
        // Children are pushed in reverse because the last one pushed is taken first: for A and B,
        // B goes on before A, so A and its whole subtree come out ahead of B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.append(*it);
    }
    return result;
}

// If several attributes are connected to the node, the first in connection order is the one
// returned.
FbxGraphObject* FbxGraph::nodeAttribute(const FbxGraphObject* node) const
{
    const QList<FbxGraphObject*> attributes = sources(
        node, {FbxGraphObject::NodeAttribute, FbxGraphObject::Mesh, FbxGraphObject::OtherGeometry});
    return attributes.isEmpty() ? nullptr : attributes.first();
}

QList<FbxGraphObject*> FbxGraph::nodeMaterials(const FbxGraphObject* node) const
{
    return sources(node, {FbxGraphObject::Material});
}

// The object's kind is decided first and its subclass second, so "Root" means a skeleton only on a
// node attribute. Unrecognised combinations give UnknownAttribute.
FbxGraph::AttributeType FbxGraph::attributeType(const FbxGraphObject* attribute) const
{
    const QByteArray& subclass = attribute->subclass();
    switch (attribute->kind()) {
    case FbxGraphObject::Mesh:
        return MeshAttribute;
    case FbxGraphObject::OtherGeometry:
        if (subclass == "Shape")
            return ShapeAttribute;
        if (subclass == "NurbsCurve")
            return NurbsCurveAttribute;
        if (subclass == "Line")
            return LineAttribute;
        return subclass == "Nurbs" ? NurbsAttribute : UnknownAttribute;
    case FbxGraphObject::NodeAttribute:
        if (subclass == "Null")
            return NullAttribute;
        if (subclass == "LimbNode" || subclass == "Limb" || subclass == "Root")
            return SkeletonAttribute;
        if (subclass == "Camera")
            return CameraAttribute;
        return subclass == "Light" ? LightAttribute : UnknownAttribute;
    default:
        return UnknownAttribute;
    }
}

QList<FbxGraphObject*> FbxGraph::attributeNodes(const FbxGraphObject* attribute) const
{
    return destinations(attribute, {FbxGraphObject::Node});
}

FbxMeshGeometry* FbxGraph::mesh(const FbxGraphObject* geometry) const
{
    if (!geometry || geometry->kind() != FbxGraphObject::Mesh || !geometry->record())
        return nullptr;
    // The mesh is built on the first request and kept, so repeated calls share one instance and
    // its edits. The graph owns it, and removing the geometry destroys it.
    auto& slot = m_meshes[geometry];
    if (!slot)
        slot = std::make_unique<FbxMeshGeometry>(geometry->record());
    return slot.get();
}

// A property counts as present if the table has it, if it is a known texture channel of a
// material, or if a connection targets it by name. The last case covers properties that the file
// connects without listing them.
bool FbxGraph::hasProperty(const FbxGraphObject* object, QByteArrayView path) const
{
    if (object->properties().contains(path))
        return true;
    if (object->kind() == FbxGraphObject::Material) {
        for (const QByteArray& channel : textureChannels())
            if (channel == path)
                return true;
    }
    for (int index : m_byDestination.value(object->id()))
        if (m_connections[index].property == path)
            return true;
    return false;
}

FbxGraphObject* FbxGraph::implementation(const FbxGraphObject* material) const
{
    const QList<FbxGraphObject*> found = sources(material, {FbxGraphObject::Implementation});
    return found.isEmpty() ? nullptr : found.first();
}

QString FbxGraph::shadingModel(const FbxGraphObject* material) const
{
    // The record's own ShadingModel child takes precedence over the property of that name, even
    // when it holds no string and the result is therefore empty.
    const FbxRecord* record = material->record() ? material->record()->child("ShadingModel") : nullptr;
    if (record)
        return QString::fromUtf8(stringValue(record, 0));
    return material->properties().text("ShadingModel");
}

FbxGraphObject* FbxGraph::video(const FbxGraphObject* texture) const
{
    const QList<FbxGraphObject*> found = sources(texture, {FbxGraphObject::Video});
    return found.isEmpty() ? nullptr : found.first();
}

// Starting from 0 ignores negative ids, so the result is positive. With ids 0, 5 and 12 it is 13.
// The id is not reserved: a second call returns the same one until an object using it is added.
qint64 FbxGraph::unusedId() const
{
    qint64 largest = 0;
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it)
        largest = qMax(largest, it.key());
    // Adding 1 to the largest 64-bit value would overflow, which is undefined for signed numbers.
    if (largest < std::numeric_limits<qint64>::max())
        return largest + 1;
    // A file may already use the largest id; then the smallest free positive one serves.
    qint64 id = 1;
    while (m_byId.contains(id))
        ++id;
    return id;
}

// Takes ownership of the record, whose first value must be a nonzero id that no object uses yet,
// such as one from unusedId(). Null means that no object was made.
FbxGraphObject* FbxGraph::addObject(std::unique_ptr<FbxRecord> record)
{
    FbxRecord* objects = m_document->root().child("Objects");
    if (!objects)
        return nullptr;
    return makeObject(objects->appendChild(std::move(record)));
}

// Adds a plain object connection to both the document and the tables. It does nothing if either id
// is unknown, so a new object must go through addObject first.
void FbxGraph::connect(qint64 source, qint64 destination)
{
    FbxRecord* connections = m_document->root().child("Connections");
    if (!connections || !m_byId.contains(source) || !m_byId.contains(destination))
        return;
    const FbxValue::Encoding encoding = m_document->encoding();
    auto record = std::make_unique<FbxRecord>("C");
    record->values().push_back(FbxValue::fromString(encoding, "OO"));
    record->values().push_back(FbxValue::fromInt64(encoding, source));
    record->values().push_back(FbxValue::fromInt64(encoding, destination));
    // The index is taken before the append, when the list's size equals the position of the new
    // entry.
    const int index = int(m_connections.size());
    m_connections.append({source, destination, QByteArray()});
    m_connectionRecords.append(connections->appendChild(std::move(record)));
    m_bySource[source].append(index);
    m_byDestination[destination].append(index);
}

// Removes the object, its record and its connections. The object is destroyed at the end, so
// callers must drop their pointers to it and to its mesh.
void FbxGraph::removeObject(FbxGraphObject* object)
{
    if (!object || !object->record())
        return;
    // The object's connections leave the document too; the lookup tables are rebuilt.
    for (int i = int(m_connections.size()) - 1; i >= 0; --i) {
        Connection& c = m_connections[i];
        if (c.source != object->id() && c.destination != object->id())
            continue;
        m_document->removeRecord(m_connectionRecords[i]);
        m_connectionRecords.removeAt(i);
        m_connections.removeAt(i);
    }
    // Removing an entry shifts the later ones down, so after the removal of connection 2 the
    // former 3 is found at 2. The old indexes would then point at the wrong connections.
    m_bySource.clear();
    m_byDestination.clear();
    for (int i = 0; i < m_connections.size(); ++i) {
        m_bySource[m_connections[i].source].append(i);
        m_byDestination[m_connections[i].destination].append(i);
    }
    m_byId.remove(object->id());
    m_objects.removeOne(object);
    // The cached mesh was built on the object's record, so it goes before that record does.
    m_meshes.erase(object);
    m_extracted.remove(object);
    m_document->removeRecord(object->record());
    for (auto it = m_owned.begin(); it != m_owned.end(); ++it) {
        if (it->get() == object) {
            // The object is freed here, after the last use of its id and record. Erasing also
            // invalidates the iterator, so the loop has to stop.
            m_owned.erase(it);
            break;
        }
    }
}

// Handles just the meshes that mesh() has built, as others cannot have been edited through the
// graph. Call it before FbxDocument::write.
void FbxGraph::flush()
{
    for (auto& entry : m_meshes)
        entry.second->flush();
}
