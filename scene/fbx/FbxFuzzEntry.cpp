/*
 * Runs arbitrary bytes through a full cycle of reading, querying, flushing, writing and reading
 * again. Input that the document rejects ends the run early with 0, the same result as a completed
 * run. The graph works on the document's records, so it is built after a successful read and
 * flushed before the write. Query results are mostly discarded, since making the calls is what
 * counts.
 */
#include "FbxFuzzEntry.h"

#include "FbxDocument.h"
#include "FbxGraph.h"
#include "FbxShaderBinding.h"
#include "FbxTextureFile.h"

#include <cstdlib>

namespace {

// Visits each corner of each polygon and looks up its UV in each UV element. The index passed to
// indexAt is the polygon's start plus the corner's position, so corner 2 of a polygon starting at
// 4 asks for 6.
void walkMesh(const FbxMeshGeometry* mesh)
{
    double u = 0, v = 0;
    for (int p = 0; p < mesh->polygonCount(); ++p) {
        for (int k = 0; k < mesh->polygonSize(p); ++k) {
            mesh->polygonVertex(p, k);
            mesh->textureUvIndex(p, k);
            for (int e = 0; e < mesh->uvElementCount(); ++e)
                mesh->uvElement(e)->uv(mesh->uvElement(e)->indexAt(mesh->polygonVertexStart(p) + k), &u, &v);
        }
    }
    for (int e = 0; e < mesh->uvElementCount(); ++e) {
        FbxMeshLayer* layer = mesh->uvElement(e);
        layer->name();
        layer->mapping();
        layer->reference();
        // An element without direct values has no entry 0 to read. Otherwise the first UV is set
        // to the value just read, which runs the editing call without choosing new coordinates.
        if (layer->directCount() > 0) {
            layer->uv(0, &u, &v);
            layer->setUv(0, u, v);
        }
    }
    for (int e = 0; e < mesh->materialElementCount(); ++e)
        mesh->materialElement(e)->indices();
}

} // namespace

int fbxFuzzReader(const uint8_t* data, size_t size)
{
    FbxDocument document;
    if (!document.read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    FbxGraph graph(&document);
    graph.sceneName();
    for (FbxGraphObject* node : graph.nodesDepthFirst()) {
        graph.nodeMaterials(node);
        if (FbxGraphObject* attribute = graph.nodeAttribute(node)) {
            graph.attributeType(attribute);
            graph.attributeNodes(attribute);
            // mesh() gives null for an attribute of another kind, such as a light or camera.
            if (const FbxMeshGeometry* mesh = graph.mesh(attribute))
                walkMesh(mesh);
        }
    }
    const FbxGraph::Kinds textures{FbxGraphObject::FileTexture, FbxGraphObject::LayeredTexture,
                                   FbxGraphObject::ProceduralTexture};
    for (FbxGraphObject* material : graph.objectsOf({FbxGraphObject::Material})) {
        graph.shadingModel(material);
        for (const QByteArray& channel : FbxGraph::textureChannels())
            graph.propertySources(material, channel, textures);
        if (FbxGraphObject* implementation = graph.implementation(material)) {
            const FbxShaderBinding binding(&graph, implementation);
            for (const FbxShaderBinding::Entry& entry : binding.entries())
                graph.hasProperty(material, entry.source);
        }
    }
    for (FbxGraphObject* texture : graph.objectsOf({FbxGraphObject::FileTexture})) {
        FbxTextureFile file(&graph, texture);
        file.uvSet();
        file.cropping();
        file.scaleU();
        file.swapUV();
        file.storedFileName();
    }
    graph.flush();
    const QByteArray written = document.write();
    FbxDocument again;
    // What we write must read again.
    if (!again.read(written))
        std::abort();
    // A failed second read aborts instead of returning, so the failure shows up as a crash.
    return 0;
}
