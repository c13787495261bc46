#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"

// A mesh drawn for one frame at a world matrix with one material, on the renderer scene's
// list or a camera's. It keeps the mesh while it lives; the mesh tells it when it goes away,
// and from then on it draws nothing.
class MeshIntermediateRenderer : public IntermediateRenderer, public MeshIntermediateUser
{
public:
    // The mesh's bounds at the matrix are the renderer's bounds for the frame.
    MeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Vireo::Material> material, int layer,
                             int subMeshIndex, bool castShadows = true, bool receiveShadows = true);
    ~MeshIntermediateRenderer() override;

    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }
    int GetMeshID() const override { return m_Mesh != nullptr ? int(m_Mesh->GetPoolIndex()) : 0; }
    void ForgetMesh() override { m_Mesh = nullptr; }

    Mesh* GetMesh() const { return m_Mesh; }

private:
    Mesh* m_Mesh;
    int m_SubMeshIndex;
};
