#pragma once

#include <memory>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Mesh;
struct SubMesh;

// Draws the mesh its game object's MeshFilter hands it. Under non-uniform scale it draws a
// private copy with the scale applied to the vertices, so the device matrix stays unscaled.
// Runs of mesh renderers collected by the batcher are drawn together: ranges of one statically
// combined mesh with one index list, small meshes transformed into one dynamic buffer.
class MeshRenderer : public Renderer, public BatchRenderable
{
    REGISTER_DERIVED_CLASS(MeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MeshRenderer(MemLabelId label);
    ~MeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void UpdateLocalAABB() override;

    // BaseRenderer, and the batcher's view of it
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    int GetStaticBatchIndex() const override;
    int GetMeshID() const override;
    BatchRenderable* GetBatchRenderable() override { return this; }
    int GetRendererKind() const override { return BatchRenderable::kMeshRenderer; }
    void RenderMultiple(const BatchRenderable::Item* items, int count, const VertexChannelMap& channels) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // A destroyed mesh unlinks its users without telling them, so an unlinked node means the
    // cached pointer is stale.
    Mesh* GetCachedMesh() const { return m_MeshNode.IsInList() ? m_CachedMesh : nullptr; }
    // Follows the mesh reference: a new mesh clears the static-batch subsets and dirties the
    // bounds and the scaled copy.
    void UpdateCachedMesh();
    // The mesh to draw: the scaled copy when the transform scales non-uniformly, else the
    // cached mesh; null without a mesh.
    Mesh* GetMeshUsed();
    void FreeScaledMesh();
    // The scaled copy, null when there is none.
    Mesh* GetScaledMesh() const { return m_ScaledMesh ? m_ScaledMesh->mesh : nullptr; }

    // Message handlers.
    void OnTransformChanged(int mask);
    void OnMeshBoundsChanged();
    void OnMeshDeleted();
    void OnMeshChanged();

private:
    struct ScaledMesh
    {
        Matrix4x4f scaleMatrix;
        Mesh* mesh;
    };

    IntrusiveListNode<Object> m_MeshNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_Mesh;
    std::unique_ptr<ScaledMesh> m_ScaledMesh;
    bool m_ScaledMeshDirty;
    bool m_MeshWasModified;
};

// The build setting that allows dynamic batching lives in a later library, which installs its
// query; without one nothing is batched dynamically.
typedef bool (*DynamicBatchingQuery)();
void SetDynamicBatchingQuery(DynamicBatchingQuery query);
bool IsDynamicBatchingEnabled();

// Small enough to transform on the CPU each frame: uncompressed, indexed, at most 300 vertices
// and 900 vertex-channel values.
bool CanUseDynamicBatching(const Mesh& mesh, UInt32 channelMask, UInt32 vertexCount);
// The submesh at the index, or the last one past the end; null for a mesh without submeshes.
const SubMesh* GetSubMeshClamped(const Mesh& mesh, int index);

enum
{
    kDynamicBatchingMaxVertices = 300,
    kDynamicBatchingMaxValues = 900,
    kDynamicBatchingMaxTotalVertices = 65536,  // a batch holds fewer
    kDynamicBatchingMaxIndices = 32000,
    kStaticBatchingMaxIndices = 49152
};
