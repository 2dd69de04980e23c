/*
 * Stores the parts handed to it and works out the object's kind once, in the constructor, from the
 * record type and, for geometry, the subclass. The names are compared case-sensitively and stay
 * available unchanged next to the kind.
 */
#include "FbxGraphObject.h"

FbxGraphObject::FbxGraphObject(qint64 id, FbxRecord* record, const QByteArray& typeName, const QByteArray& subclass,
                               const QByteArray& rawName, const FbxPropertyTable& properties)
    : m_id(id)
    , m_record(record)
    , m_typeName(typeName)
    , m_subclass(subclass)
    , m_rawName(rawName)
    , m_properties(properties)
    , m_kind(kindOf(typeName, subclass))
{
}

FbxGraphObject::Kind FbxGraphObject::kindOf(const QByteArray& typeName, const QByteArray& subclass)
{
    if (typeName == "Model")
        return Node;
    if (typeName == "NodeAttribute")
        return NodeAttribute;
    // The one type whose subclass matters: "Mesh" gives Mesh, while another subclass such as
    // "Shape" gives OtherGeometry.
    if (typeName == "Geometry")
        return subclass == "Mesh" ? Mesh : OtherGeometry;
    if (typeName == "Material")
        return Material;
    if (typeName == "Texture")
        return FileTexture;
    if (typeName == "LayeredTexture")
        return LayeredTexture;
    if (typeName == "ProceduralTexture")
        return ProceduralTexture;
    if (typeName == "Video")
        return Video;
    if (typeName == "Implementation")
        return Implementation;
    if (typeName == "BindingTable")
        return BindingTable;
    // An unlisted type name is not an error.
    return Other;
}
