/*
 * Computes a mesh's child errors afresh on each call, skipping null materials and stopping at the
 * first faulty one.
 */
#include "Mesh.h"

#include "Material.h"

Mesh::Mesh(SceneNode* parent)
    : SceneNode(parent)
{
}

bool Mesh::hasChildErrors() const
{
    for (const Material* material : materials())
        if (material && (material->hasErrors() || material->hasChildErrors()))
            return true;
    return false;
}

Mesh* Mesh::mesh() const
{
    return const_cast<Mesh*>(this);
}
