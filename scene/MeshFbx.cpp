/*
 * Turns one FBX geometry into polygon lists, one per used material, whose UVs can be rewritten.
 * The constructor does all the analysis in a fixed order: collect materials, compare instances,
 * count UV sets, sort polygons by material, validate the UV element. A mesh that fails the
 * instance or UV checks gets no lists. The lists share one MeshUvEditor, and commitUvChanges() has
 * it write their new UVs into the document.
 */
#include "MeshFbx.h"

#include "FbxGraph.h"
#include "FbxMeshGeometry.h"
#include "GLogServer.h"
#include "GLogStream.h"
#include "MaterialFbx.h"
#include "MeshUvEditor.h"
#include "PolygonListFbx.h"
#include "SceneFbx.h"

MeshFbx::MeshFbx(SceneFbx* parent, FbxGraphObject* geometry)
    : Mesh(parent)
    , m_geometry(geometry)
    , m_mesh(parent->fbxGraph()->mesh(geometry))
    , m_scene(parent)
{
    const FbxGraph* graph = parent->fbxGraph();
    // value(0) yields null for a geometry without nodes; the mesh then has no name and no
    // materials, and so gets no polygon lists.
    m_node = graph->attributeNodes(geometry).value(0);
    if (m_node)
        m_name = m_node->name();
    int textured = 0;
    collectMaterials(parent, textured);
    for (int i = 0; i < m_mesh->uvElementCount(); ++i)
        m_uvSets.append(m_mesh->uvElement(i)->name());
    // Instances are compared first because the lists take their materials from the first node
    // alone.
    if (checkInstances(graph))
        checkUVSets(textured);
}

MeshFbx::~MeshFbx()
{
    // The lists were given a raw pointer to m_uvEditor. Deleting them here, before the members are
    // destroyed, keeps them from outliving it.
    qDeleteAll(m_polygonLists);
}

QString MeshFbx::logPrefix() const
{
    const QString parentPrefix = parentNode() ? parentNode()->logPrefix() : QString();
    return parentPrefix + QStringLiteral("Mesh '") + m_name + QStringLiteral("': ");
}

void MeshFbx::collectMaterials(SceneFbx* scene, int& texturedCount)
{
    if (!m_node)
        return;
    for (FbxGraphObject* material : scene->fbxGraph()->nodeMaterials(m_node)) {
        MaterialFbx* found = scene->findMaterial(material);
        m_materials.append(found);
        texturedCount += found->textureCount();
    }
}

bool MeshFbx::checkInstances(const FbxGraph* graph)
{
    // Rewriting the UVs of one instance rewrites them all, so every instance must agree.
    const QList<FbxGraphObject*> first = m_node ? graph->nodeMaterials(m_node) : QList<FbxGraphObject*>();
    for (const FbxGraphObject* node : graph->attributeNodes(m_geometry)) {
        if (graph->nodeMaterials(node) != first) {
            addError(QStringLiteral("mesh is instanced with different materials"));
            return false;
        }
    }
    return true;
}

void MeshFbx::checkUVSets(int texturedCount)
{
    const int uvCount = m_mesh->uvElementCount();
    if (uvCount == 0) {
        if (texturedCount > 0)
            addError(QStringLiteral("mesh uses textures without defining uv set"));
    } else if (uvCount >= 2) {
        addError(QStringLiteral("mesh defines multiple uv sets"));
    } else {
        buildPolygonLists();
    }
}

// The result runs parallel to m_materials: lists[i] holds the polygons of material i in ascending
// order. Mapped by polygon with two materials, the indices 0, 1, 0, 5 give {0, 2} and {1}; polygon
// 3 counts as invalid and lands in no list.
QList<QList<int>> MeshFbx::mapPolygonsToMaterials()
{
    const int elementCount = m_mesh->materialElementCount();
    if (m_materials.isEmpty() || elementCount == 0)
        return {};
    if (elementCount > 1)
        addError(QStringLiteral("%1 FbxGeometryElementMaterial objects found (expected: 1)").arg(elementCount));
    const FbxMeshLayer* element = m_mesh->materialElement(0);
    const qsizetype indexCount = element->indices().size();
    const int polygonCount = m_mesh->polygonCount();
    const int materialCount = int(m_materials.size());
    QList<QList<int>> lists(materialCount);
    const bool indexed = element->reference() != FbxMeshLayer::Direct;
    int invalid = 0;
    // In both supported mappings the index count must fit exactly, so that indexAt() stays within
    // the array.
    if (indexed && element->mapping() == FbxMeshLayer::AllSame && indexCount == 1) {
        const int material = element->indexAt(0);
        if (material >= 0 && material < materialCount) {
            for (int polygon = 0; polygon < polygonCount; ++polygon)
                lists[material].append(polygon);
        } else {
            invalid = 1;
        }
    } else if (indexed && element->mapping() == FbxMeshLayer::ByPolygon && indexCount == polygonCount) {
        for (int polygon = 0; polygon < polygonCount; ++polygon) {
            const int material = element->indexAt(polygon);
            if (material >= 0 && material < materialCount)
                lists[material].append(polygon);
            else
                ++invalid;
        }
    } else {
        addError(QStringLiteral("unsupported material/polygon mapping"));
        return {};
    }
    if (invalid > 0)
        GLogStream("MeshFbx", GLogServer::Warning) << m_name << ":" << invalid << "polygons have no valid material assigned";
    return lists;
}

void MeshFbx::buildPolygonLists()
{
    const QList<QList<int>> lists = mapPolygonsToMaterials();
    QList<int> listed;
    for (const QList<int>& list : lists)
        listed += list;
    // Without materials or valid assignments there is no polygon to rewrite, so no editor is
    // created.
    if (listed.isEmpty())
        return;
    FbxMeshLayer* element = m_mesh->uvElement(0);
    auto editor = std::make_unique<MeshUvEditor>(m_scene->fbxGraph()->document(), m_mesh, element);
    const QString problem = editor->validate(listed);
    if (!problem.isNull()) {
        addError(problem);
        return;
    }
    // Kept only after validation; until then m_uvEditor is null and commitUvChanges() does
    // nothing.
    m_uvEditor = std::move(editor);
    m_polygonLists.reserve(lists.size());
    // Materials without polygons are skipped, so a position in m_polygonLists need not match the
    // one in m_materials.
    for (qsizetype j = 0; j < lists.size(); ++j)
        if (!lists[j].isEmpty())
            m_polygonLists.append(new PolygonListFbx(this, m_mesh, m_uvEditor.get(), lists[j], m_materials[j]));
}

void MeshFbx::commitUvChanges()
{
    if (m_uvEditor)
        m_uvEditor->commit(this);
}
