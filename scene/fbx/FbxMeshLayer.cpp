/*
 * Copies a layer element's values and indices out of its record at construction and answers
 * lookups from the copies; name, number, mapping and reference are read from the record on each
 * call. uv() and setUv() take a position in the value array, so with an indexed element the
 * position must first be fetched through indexAt(). Edits stay in the copy until flush() writes
 * the whole array back.
 */
#include "FbxMeshLayer.h"

#include "FbxRecord.h"

#include <limits>

FbxMeshLayer::FbxMeshLayer(FbxRecord* record, QByteArrayView valuesName, QByteArrayView indexName)
    : m_record(record)
{
    if (!valuesName.isEmpty())
        m_valuesRecord = record->child(valuesName);
    if (m_valuesRecord && m_valuesRecord->value(0))
        m_hasValues = m_valuesRecord->value(0)->toDoubles(&m_values);
    // Values are read in pairs, so an odd last one is dropped: 7 values leave 3 pairs, and 2 * i +
    // 1 stays in range.
    if (m_values.size() % 2 != 0)
        m_values.removeLast();
    const FbxRecord* indexRecord = record->child(indexName);
    // An array that cannot be converted counts as having no entries, whatever the attempt left in
    // the list.
    if (indexRecord && indexRecord->value(0) && !indexRecord->value(0)->toInts(&m_indices))
        m_indices.clear();
}

int FbxMeshLayer::indexAt(qsizetype i) const
{
    if (i < 0 || i >= m_indices.size())
        return -1;
    const qint64 index = m_indices[i];
    // Negative entries in the int range are returned as stored; uv() reads them as (0, 0).
    return index >= std::numeric_limits<int>::min() && index <= std::numeric_limits<int>::max() ? int(index) : -1;
}

QByteArray FbxMeshLayer::childString(QByteArrayView name) const
{
    const FbxRecord* child = m_record->child(name);
    const FbxValue* value = child ? child->value(0) : nullptr;
    return value && value->isString() ? value->toBytes() : QByteArray();
}

int FbxMeshLayer::number() const
{
    const FbxValue* value = m_record->value(0);
    return value ? int(value->toInt()) : 0;
}

QString FbxMeshLayer::name() const
{
    return QString::fromUtf8(childString("Name"));
}

FbxMeshLayer::Mapping FbxMeshLayer::mapping() const
{
    return mappingFromName(childString("MappingInformationType"));
}

FbxMeshLayer::Reference FbxMeshLayer::reference() const
{
    return referenceFromName(childString("ReferenceInformationType"));
}

FbxMeshLayer::Mapping FbxMeshLayer::mappingFromName(const QByteArray& name)
{
    // "ByVertice" is the spelling FBX files carry, so it must not be corrected.
    if (name == "ByVertice" || name == "ByVertex" || name == "ByControlPoint")
        return ByControlPoint;
    if (name == "ByPolygonVertex")
        return ByPolygonVertex;
    if (name == "ByPolygon")
        return ByPolygon;
    if (name == "ByEdge")
        return ByEdge;
    if (name == "AllSame")
        return AllSame;
    // Missing and unknown names end up here as well.
    return NoMapping;
}

FbxMeshLayer::Reference FbxMeshLayer::referenceFromName(const QByteArray& name)
{
    if (name == "IndexToDirect")
        return IndexToDirect;
    if (name == "Index")
        return Index;
    // Covers "Direct" itself and also a missing or unknown name.
    return Direct;
}

void FbxMeshLayer::uv(qsizetype i, double* u, double* v) const
{
    if (i < 0 || i >= directCount()) {
        *u = 0;
        *v = 0;
        return;
    }
    *u = m_values[2 * i];
    *v = m_values[2 * i + 1];
}

void FbxMeshLayer::setUv(qsizetype i, double u, double v)
{
    if (i < 0 || i >= directCount())
        return;
    m_values[2 * i] = u;
    m_values[2 * i + 1] = v;
    m_modified = true;
}

void FbxMeshLayer::flush()
{
    // An element without edits leaves its stored array untouched.
    if (!m_modified || !m_valuesRecord || !m_valuesRecord->value(0))
        return;
    m_valuesRecord->value(0)->setDoubles(m_values);
    // Later edits set the flag again, so flush() can be called before each save.
    m_modified = false;
}
