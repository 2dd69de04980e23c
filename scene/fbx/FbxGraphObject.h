#pragma once

#include "FbxPropertyTable.h"

#include <QByteArray>
#include <QString>

class FbxRecord;

// One object of the Objects section (or the scene's root node, id 0): its id, record type,
// subclass, name and properties.
class FbxGraphObject
{
public:
    enum Kind {
        Node,
        NodeAttribute,
        Mesh,
        OtherGeometry,
        Material,
        FileTexture,
        LayeredTexture,
        ProceduralTexture,
        Video,
        Implementation,
        BindingTable,
        Other,
    };

    FbxGraphObject(qint64 id, FbxRecord* record, const QByteArray& typeName, const QByteArray& subclass,
                   const QByteArray& rawName, const FbxPropertyTable& properties);

    qint64 id() const { return m_id; }
    Kind kind() const { return m_kind; }
    bool isTexture() const { return m_kind == FileTexture || m_kind == LayeredTexture || m_kind == ProceduralTexture; }
    // The record type ("Model", "Geometry", "Material", ...) and the subclass ("Mesh", "Clip", ...).
    const QByteArray& typeName() const { return m_typeName; }
    const QByteArray& subclass() const { return m_subclass; }
    // The object name without its class prefix, as stored (UTF-8) and decoded.
    const QByteArray& rawName() const { return m_rawName; }
    QString name() const { return QString::fromUtf8(m_rawName); }
    // Null for the synthesised root node.
    FbxRecord* record() const { return m_record; }
    const FbxPropertyTable& properties() const { return m_properties; }
    FbxPropertyTable& properties() { return m_properties; }

    static Kind kindOf(const QByteArray& typeName, const QByteArray& subclass);

private:
    qint64 m_id;
    FbxRecord* m_record;
    QByteArray m_typeName;
    QByteArray m_subclass;
    QByteArray m_rawName;
    FbxPropertyTable m_properties;
    Kind m_kind;
};
