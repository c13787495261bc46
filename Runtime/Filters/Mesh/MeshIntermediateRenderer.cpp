/*
 * Draws a mesh at a given matrix and stays linked into the mesh's list of intermediate users,
 * through which the mesh can make it drop its pointer.
 */
#include "Runtime/Filters/Mesh/MeshIntermediateRenderer.h"

MeshIntermediateRenderer::MeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Vireo::Material> material,
                                                   int layer, int subMeshIndex, bool castShadows, bool receiveShadows)
    : m_Mesh(mesh), m_SubMeshIndex(subMeshIndex)
{
    // A null mesh gets a box of zero size and is not linked anywhere.
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    Initialize(matrix, bounds, material, layer, castShadows, receiveShadows);
    if (mesh != nullptr)
        mesh->GetUserIntermediates().push_back(m_MeshNode);
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    // Otherwise the mesh's list would keep a node inside a destroyed object.
    m_MeshNode.RemoveFromList();
}

void MeshIntermediateRenderer::Render(int subsetIndex, const VertexChannelMap& channels)
{
    if (m_Mesh == nullptr || m_Mesh->GetSubMeshCount() == 0)
        return;
    DrawMesh(channels, *m_Mesh, subsetIndex);
}
