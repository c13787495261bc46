#pragma once

#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class Transform;
class VBO;
struct SkinMeshInfo;

// Draws a mesh deformed by a skeleton. Once a frame every visible skinned renderer computes
// one matrix per bone (bone world matrix x bind pose, in its root's space) and hands a skinning
// job to the device, which writes the deformed positions, normals and tangents into the
// renderer's own vertex buffer on the job threads; the renderer then draws from that buffer.
// Its bounds come from the bones every frame (update when offscreen) or from a stored box,
// widened by its blend-shape weights. Main thread only.
class SkinnedMeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SkinnedMeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<PPtr<Transform> > BoneArray;

    // Flags of PrepareSkinMeshInfo.
    enum
    {
        kNoVertexBuffer = 1,
        kSkinToCpuBuffer = 2,
        kRootIsTranslation = 4,
        kAllowGpuSkinning = 8
    };

    explicit SkinnedMeshRenderer(MemLabelId label);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    // Mode 1 (the frame's step): every renderer of the skinning list without a simulating
    // cloth; mode 0 (the physics step): those with one. The kept renderers go to the list.
    static void UpdateAllSkinnedMeshes(int mode, std::vector<SkinnedMeshRenderer*>* kept);
    // Copies each renderer's CPU-skinned vertices into its vertex buffer.
    static void UploadSkinnedBuffers(const std::vector<SkinnedMeshRenderer*>& renderers);
    static int GetSkinningListSize();

    // Script-facing.
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    Mesh* GetCachedMesh() const { return m_MeshNode.IsInList() ? m_CachedMesh : nullptr; }
    const BoneArray& GetBones() const { return m_Bones; }
    void SetBones(const BoneArray& bones);
    PPtr<Transform> GetRootBonePPtr() const { return m_RootBone; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    AABB GetLocalBounds();
    void SetLocalBounds(const AABB& bounds);
    bool GetDirtyAABB() const { return m_DirtyAABB; }
    void BakeMesh(Mesh& target);

    // Blend-shape weights: one per blend shape of the mesh, in its order. They only widen the
    // bounds; skinning does not apply them.
    int GetBlendShapeWeightCount() const { return int(m_BlendShapeWeights.size()); }
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    Transform& GetRootBone();
    bool IsInSkinningList() const { return m_SkinNode.IsInList(); }
    bool IsVisible() const { return m_Visible; }
    VBO* GetVertexBuffer() const { return m_VBO; }
    // The bones-per-vertex value skinning uses: the quality, or the quality level's.
    int GetBonesPerVertex() const;

    bool PrepareSkinMeshInfo(SkinMeshInfo& info, UInt32 wantedChannels, int flags);
    bool PrepareSkinning(SkinMeshInfo& info, UInt32 wantedChannels, int flags);
    bool SubmitSkinning(const SkinMeshInfo& info, int fence, int flags);

    // Message handlers.
    void OnMeshDeleted();
    void OnMeshChanged() { m_MeshChanged = true; }
    void OnBlendShapeCountChanged();

private:
    void UpdateCachedMesh();
    void UpdateSkinningListMembership();
    void ResizeBlendShapeWeights();
    bool NeedsPerFrameTransformUpdate() const;
    // World matrices of the bones (identity for the unresolved); the count that resolved.
    int GetBoneWorldMatrices(Matrix4x4f* out) const;
    // The union of the bones' bounds under relative x bone world matrix; false when no bone
    // resolves or the mesh's bone bounds do not match the bones.
    bool CalculateBoneBasedBounds(const Matrix4x4f& relative, MinMaxAABB& out);

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh;
    BoneArray m_Bones;
    PPtr<Transform> m_RootBone;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB;
    SInt32 m_Quality;
    bool m_UpdateWhenOffscreen;
    bool m_DirtyAABB;
    bool m_Visible;
    VBO* m_VBO;
    dynamic_array<UInt8> m_SkinnedBuffer;
    UInt32 m_SourceChannels;
    bool m_MeshChanged;
    bool m_SkinRequested;
    void* m_GPUSkinning;
    IntrusiveListNode<Object> m_MeshNode;
    IntrusiveListNode<SkinnedMeshRenderer> m_SkinNode;
};

// The current quality level's bones per vertex lives in a later library, which installs it;
// without one skinning blends four bones.
typedef int (*SkinQualitySource)();
void SetSkinQualitySource(SkinQualitySource source);
