#pragma once

#include "PolyItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

class ISceneProject;

// A flat table over the polygon lists of a project's loaded models: one row per texture of a
// list's material that is drawn with the list's UV set. A value; copies share their rows.
// Rows point into the models' scenes and are valid until a model is reloaded or removed.
class PolyTable
{
public:
    explicit PolyTable(ISceneProject* project);
    PolyTable(ISceneProject* project, int capacity);

    void update();

    ISceneProject* project() const { return m_project; }
    const QList<PolyItem>& items() const { return m_items; }

    PolyTable filterByMaterial(const Material* material) const;
    PolyTable filterByMesh(const Mesh* mesh) const;
    QList<PolyTable> groupByMaterial() const;
    QList<PolyTable> groupByUVSet() const;
    QList<Mesh*> meshes() const;
    QList<PolygonList*> polygons() const;
    QList<QString> textureTypes() const;
    QList<QString> uvSets() const;
    int polygonCount() const;
    // Semicolon-separated text, one line per row after the header; throws Error when it cannot be written.
    void dump(const QString& path) const;

    template <typename Predicate>
    PolyTable filter(Predicate predicate) const
    {
        PolyTable result(m_project, int(m_items.size() / 2));
        for (const PolyItem& item : m_items)
            if (predicate(item))
                result.m_items.append(item);
        return result;
    }

    // Groups in the order of their first rows; a null and an empty string are one key.
    template <typename KeyFunction>
    QList<PolyTable> groupBy(KeyFunction key) const
    {
        QList<PolyTable> groups;
        groups.reserve(m_items.size() / 2);
        QHash<decltype(key(std::declval<const PolyItem&>())), int> index;
        for (const PolyItem& item : m_items) {
            const auto k = key(item);
            auto found = index.constFind(k);
            if (found == index.constEnd()) {
                found = index.insert(k, int(groups.size()));
                groups.append(PolyTable(m_project, int(m_items.size() / 2)));
            }
            groups[found.value()].m_items.append(item);
        }
        return groups;
    }

    template <typename ValueFunction>
    QList<decltype(std::declval<ValueFunction>()(std::declval<const PolyItem&>()))> distinctValues(ValueFunction value) const
    {
        QList<decltype(value(std::declval<const PolyItem&>()))> result;
        for (const PolyItem& item : m_items) {
            const auto v = value(item);
            if (!result.contains(v))
                result.append(v);
        }
        return result;
    }

private:
    QList<PolyItem> m_items;
    ISceneProject* m_project;
};
