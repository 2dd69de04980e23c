/*
 * Copies a UV element into flat arrays on construction, answers reads from those copies and writes
 * them back on commit(). m_entries leads from a polygon corner to a value entry, and m_values
 * holds entry e as a u, v pair at 2 * e and 2 * e + 1. A pending UV is only queued: uv() returns
 * the stored value until commit() has run. commit() first separates corners whose shared entry can
 * no longer serve them all, then stores the values.
 */
#include "MeshUvEditor.h"

#include "FbxDocument.h"
#include "FbxMeshGeometry.h"
#include "FbxMeshLayer.h"
#include "FbxRecord.h"
#include "Logger.h"

#include <QMap>
#include <cmath>
#include <optional>

MeshUvEditor::MeshUvEditor(FbxDocument* document, FbxMeshGeometry* mesh, FbxMeshLayer* element)
    : m_document(document)
    , m_mesh(mesh)
    , m_element(element)
{
    const FbxMeshLayer::Mapping mapping = element->mapping();
    // Any other mapping leaves all corners at -1: validate() accepts it without looking at the
    // values, and commit() finds no entry to change.
    m_mapsCorners = mapping == FbxMeshLayer::ByControlPoint || mapping == FbxMeshLayer::ByPolygonVertex;
    m_perCorner = mapping == FbxMeshLayer::ByPolygonVertex;
    // "Index" is the older name of index-to-direct.
    m_direct = element->reference() == FbxMeshLayer::Direct;
    m_indices = element->indices();
    m_values.reserve(element->directCount() * 2);
    for (qsizetype i = 0; i < element->directCount(); ++i) {
        double u = 0;
        double v = 0;
        element->uv(i, &u, &v);
        m_values << u << v;
    }
    m_entries.fill(-1, mesh->polygonVertexCount());
    if (!m_mapsCorners)
        return;
    for (int polygon = 0; polygon < mesh->polygonCount(); ++polygon) {
        const int start = mesh->polygonVertexStart(polygon);
        for (int corner = 0; corner < mesh->polygonSize(polygon); ++corner) {
            // The position is where the element looks a corner up. For corner 1 of a polygon
            // starting at 3 it is 4 when mapped per corner; when mapped by control point it is
            // that point's number, shared by all corners on the point. An indexed element then
            // translates the position into an entry.
            const int position = m_perCorner ? start + corner : mesh->polygonVertex(polygon, corner);
            if (position < 0)
                continue;
            m_entries[start + corner] = m_direct ? position : element->indexAt(position);
        }
    }
}

QString MeshUvEditor::name() const
{
    return m_element->name();
}

// All entries are range-checked before a value is read, so the second loop can index m_values
// directly. With 6 stored numbers there are 3 entries, so 0 to 2 pass. A coordinate of exactly
// 1024 is accepted.
QString MeshUvEditor::validate(const QList<int>& polygons) const
{
    if (!m_mapsCorners || polygons.isEmpty())
        return QString();
    if (!m_element->hasDirectArray() || m_values.isEmpty())
        return QStringLiteral("uv set has no values");
    QList<int> entries;
    for (int polygon : polygons) {
        const int start = m_mesh->polygonVertexStart(polygon);
        for (int corner = 0; corner < m_mesh->polygonSize(polygon); ++corner)
            entries.append(m_entries.value(start + corner, -1));
    }
    const qsizetype count = m_values.size() / 2;
    for (int entry : entries)
        if (entry < 0 || entry >= count)
            return QStringLiteral("uv index out of range");
    for (int entry : entries) {
        for (double x : {m_values[2 * entry], m_values[2 * entry + 1]}) {
            if (!std::isfinite(x))
                return QStringLiteral("uv value is not a finite number");
            if (std::abs(x) > maxCoordinate)
                return QStringLiteral("uv value beyond 1024");
        }
    }
    return QString();
}

int MeshUvEditor::entry(int corner) const
{
    return corner >= 0 && corner < m_entries.size() ? m_entries[corner] : -1;
}

QPointF MeshUvEditor::uv(int corner) const
{
    const int e = entry(corner);
    // Polygons left out of validate() may have entries past the values, hence the second bound.
    // The widening keeps 2 * e from overflowing an int.
    if (e < 0 || 2 * qsizetype(e) + 1 >= m_values.size())
        return QPointF();
    return QPointF(m_values[2 * e], m_values[2 * e + 1]);
}

bool MeshUvEditor::hasConflicts() const
{
    // Per entry: the first corner's state; a later corner in another state is a conflict.
    QHash<int, std::optional<QPointF>> state;
    for (int corner = 0; corner < m_entries.size(); ++corner) {
        const int e = m_entries[corner];
        if (e < 0)
            continue;
        const auto pending = m_pending.constFind(corner);
        // nullopt marks an unmoved corner, which must keep the old value and so conflicts with a
        // moved corner on the same entry.
        const std::optional<QPointF> mine = pending == m_pending.constEnd() ? std::nullopt
                                                                            : std::optional<QPointF>(*pending);
        const auto known = state.constFind(e);
        if (known == state.constEnd()) {
            state.insert(e, mine);
            continue;
        }
        const std::optional<QPointF>& first = *known;
        if (first.has_value() != mine.has_value())
            return true;
        // Compared by coordinate because QPointF's == is approximate and would take slightly
        // different values for one.
        if (mine && (first->x() != mine->x() || first->y() != mine->y()))
            return true;
    }
    return false;
}

void MeshUvEditor::separateSharedEntries()
{
    // Corners by entry, then by the value they ask for; unmoved corners keep the entry.
    QMap<int, QList<int>> cornersOf;
    // Grouped up front because the loop below rewrites m_entries. The ascending keys of QMap make
    // the numbering of new entries repeatable.
    for (int corner = 0; corner < m_entries.size(); ++corner)
        if (m_entries[corner] >= 0)
            cornersOf[m_entries[corner]].append(corner);
    for (auto it = cornersOf.cbegin(); it != cornersOf.cend(); ++it) {
        bool entryTaken = false;
        QList<QPair<QPointF, int>> newEntries;
        // An unmoved corner claims the entry before any moved one is handled, whatever their
        // order.
        for (int corner : it.value())
            if (!m_pending.contains(corner))
                entryTaken = true;
        for (int corner : it.value()) {
            const auto pending = m_pending.constFind(corner);
            if (pending == m_pending.constEnd())
                continue;
            // Corners asking for equal values share a target. Say corners 0, 4 and 7 use entry 3
            // of 10, and 0 and 4 move to the same point while 7 stays: 0 gets the new entry 10, 4
            // reuses it and 7 keeps 3. Had all three moved, the first value would take over entry
            // 3.
            int target = -1;
            for (const auto& [value, index] : std::as_const(newEntries))
                if (value.x() == pending->x() && value.y() == pending->y())
                    target = index;
            if (target < 0) {
                if (!entryTaken) {
                    target = it.key();
                    entryTaken = true;
                } else {
                    target = int(m_values.size() / 2);
                    // Only reserves the index; commit() fills in the real value afterwards.
                    m_values << 0.0 << 0.0;
                }
                newEntries.append({*pending, target});
            }
            m_entries[corner] = target;
        }
    }
}

void MeshUvEditor::commit(const SceneNode* node)
{
    if (m_pending.isEmpty())
        return;
    // Without conflicts, all corners on an entry want the same value, so overwriting it is enough
    // and the index layout can stay.
    if (hasConflicts()) {
        if (!m_perCorner) {
            Logger::logNodeError(QStringLiteral("MeshFbx"), node,
                                 QStringLiteral("uv set '%1' maps by control point; it is stored per polygon corner "
                                                "to keep corners moved differently apart"),
                                 name());
            m_perCorner = true;
        }
        m_direct = false;
        // Must run before the loop below, which finds its targets through the updated m_entries.
        separateSharedEntries();
        writeIndexTopology();
    }
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const int e = m_entries.value(it.key(), -1);
        if (e < 0 || 2 * qsizetype(e) + 1 >= m_values.size())
            continue;
        m_values[2 * e] = it->x();
        m_values[2 * e + 1] = it->y();
    }
    m_pending.clear();
    writeValues();
}

void MeshUvEditor::writeValues()
{
    setChildArray("UV", 'd', m_values);
}

void MeshUvEditor::writeIndexTopology()
{
    QList<double> indices;
    indices.reserve(m_entries.size());
    // ByPolygonVertex needs one index per polygon corner, in corner order, which is how m_entries
    // is laid out.
    for (int e : std::as_const(m_entries))
        indices.append(e);
    FbxRecord* record = m_element->record();
    m_document->setChildString(record, "MappingInformationType", "ByPolygonVertex");
    m_document->setChildString(record, "ReferenceInformationType", "IndexToDirect");
    setChildArray("UVIndex", 'i', indices);
}

void MeshUvEditor::setChildArray(const char* name, char binaryType, const QList<double>& values)
{
    FbxRecord* record = m_element->record();
    FbxRecord* child = record->child(name);
    FbxValue* value = child ? child->value(0) : nullptr;
    if (!value || !value->isArray()) {
        // A fresh record: values put into one read from ASCII text would not be written.
        m_document->removeRecord(child);
        auto added = std::make_unique<FbxRecord>(name);
        added->values().push_back(m_document->encoding() == FbxValue::Ascii
                                      ? FbxValue(FbxValue::Ascii, 'A', QByteArray("*0 {\n a: \n}"))
                                      : FbxValue(FbxValue::Binary, binaryType, QByteArray(12, '\0')));
        value = record->appendChild(std::move(added))->value(0);
    }
    value->setDoubles(values);
}
