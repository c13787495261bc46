#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class ParticleSystem;

enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4
};

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3
};

// Draws the particles of the particle system on its game object, and of the systems on child
// game objects that have no renderer of their own: as camera-facing or oriented quads, or as
// meshes. Its bounds come from the particle system after each update. Quads of several of
// these renderers collected by the batcher share one dynamic chunk and one draw.
class ParticleSystemRenderer : public Renderer, public BatchRenderable
{
    REGISTER_DERIVED_CLASS(ParticleSystemRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kMaxMeshes = 4 };

    explicit ParticleSystemRenderer(MemLabelId label);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // BaseRenderer
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateLocalAABB() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    float GetSortingFudge() const override { return m_SortingFudge; }
    BatchRenderable* GetBatchRenderable() override { return this; }

    // The batcher's view.
    int GetRendererKind() const override { return BatchRenderable::kParticleRenderer; }
    int GetParticleRenderMode() const override { return m_RenderMode; }
    void RenderMultiple(const BatchRenderable::Item* items, int count, const VertexChannelMap& channels) override;

    // Bounds handed over by the particle system, in the renderer's space.
    void SetLocalAABB(const AABB& aabb);
    void GetLocalAABB(AABB& out) const { out = m_LocalAABB; }
    // The local bounds moved by the transform's position and rotation, not its scale.
    AABB GetWorldAABB() const;

    // Packs the usable meshes of the four references from slot 0 with their triangle lists.
    void UpdateCachedMeshes();
    // The meshes drawn in mesh mode: the cached slots up to the first missing, empty or
    // vertex-less one. Re-caches first when a mesh changed since.
    int GetUsableMeshes(Mesh* meshes[kMaxMeshes], const dynamic_array<UInt16>* indices[kMaxMeshes]);
    void OnMeshChanged() { m_MeshesDirty = true; }
    void OnMeshDeleted();

    // The system whose particles this renderer draws: the first one on the game object.
    ParticleSystem* GetParticleSystem() const;

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    float GetSortingFudgeValue() const { return m_SortingFudge; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }
    PPtr<Mesh> GetMesh(int slot) const { return m_Mesh[slot]; }
    // Re-caches the meshes.
    void SetMesh(int slot, PPtr<Mesh> mesh);

private:
    int m_RenderMode;
    int m_SortMode;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    float m_NormalDirection;
    Mesh* m_CachedMeshes[kMaxMeshes];
    dynamic_array<UInt16> m_CachedMeshIndices[kMaxMeshes];
    // The renderer is a user of each cached mesh, so that a changed or destroyed mesh tells it.
    IntrusiveListNode<Object> m_MeshNodes[kMaxMeshes];
    bool m_MeshesDirty;
    PPtr<Mesh> m_Mesh[kMaxMeshes];
    AABB m_LocalAABB;
};

// The walk over a system and the systems of child game objects that have no renderer of
// their own (depth first, in child order). The root flag marks the system the walk starts at.
void CountRenderedParticles(size_t& count, ParticleSystem& system, bool root);
void EnableAxisOfRotationInHierarchy(ParticleSystem& system, bool root);
// Gathers the particle bounds of the hierarchy into the root renderer's space.
void ComputeHierarchyBounds(ParticleSystem& system, ParticleSystemRenderer& renderer, Vector3f& min, Vector3f& max, bool root);

// The render mode of a system's renderer; 0 when it has none.
int GetParticleRenderMode(const ParticleSystem& system);
// The renderer on a system's game object, or null.
ParticleSystemRenderer* GetParticleSystemRenderer(const ParticleSystem& system);
