#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class LODGroup;
class Transform;
struct RendererSceneNode;
namespace Vireo { class Material; }

// The component that puts a BaseRenderer on a game object: it saves the renderer settings,
// keeps the material list, and holds a node in the renderer scene while it is enabled,
// renderable and its game object is active. Registration is deferred to one flush a frame
// (FlushPendingSceneUpdates), so many changes within a frame cost one registration. Mesh,
// skinned mesh and particle renderers derive from it. Main thread only.
class Renderer : public Component, public BaseRenderer
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Renderer, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<PPtr<Vireo::Material> > MaterialArray;
    typedef dynamic_array<UInt32> SubsetIndexArray;

    Renderer(MemLabelId label, RendererType type);
    ~Renderer() override;

    // Class callbacks: the message handlers, and the identity transform of statically
    // batched renderers whose root is gone.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();
    // Registers (or refreshes) every renderer queued since the last flush, the latest first.
    // The player calls it once a frame before skinning and rendering, and after a level load.
    static void FlushPendingSceneUpdates();
    // Marks the transform information of every renderer in the per-frame update list dirty,
    // in joining order; the player calls it once a frame after the flush.
    static void UpdateRenderersInUpdateList();
    static Transform* GetIdentityTransform();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    // A renderer added at run time gets one empty material slot.
    void ResetAfterCreate() override;
    void SupportedMessagesChanged(UInt32 mask) override;
    void Deactivate(DeactivateOperation operation) override;

    // BaseRenderer
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    void UpdateTransformInfo() override;
    // The local bounds into the transform info's local AABB; subclasses that draw something
    // give them.
    virtual void UpdateLocalAABB() {}
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Vireo::Material> GetMaterial(int index) const override { return m_Materials[size_t(index)]; }
    int GetSubsetIndex(int materialIndex) const override;
    // Starts loading the game object (its layer) and the material list, for the render loops
    // that read them of many renderers; the renderer itself should be loading already. Only
    // hints, though the game object reference is resolved as its first read would.
    void PrefetchGameObjectAndMaterials() const
    {
        const char* go = reinterpret_cast<const char*>(GetGameObjectPtr());
        if (go != nullptr)
        {
            for (size_t offset = 0; offset < sizeof(GameObject); offset += 64)
                __builtin_prefetch(go + offset);
            __builtin_prefetch(go + sizeof(GameObject) - 1);
        }
        if (!m_Materials.empty())
            __builtin_prefetch(m_Materials.data());
    }
    // Start loading what caster culling reads of a renderer: its flags and its material and
    // subset lists; then, once those are in, the material list's entries. Only hints.
    void PrefetchMaterialList() const
    {
        __builtin_prefetch(&m_CastShadows);
        __builtin_prefetch(&m_SubsetIndices);
        __builtin_prefetch(&m_Materials);
    }
    void PrefetchMaterialEntries() const
    {
        if (!m_Materials.empty())
            __builtin_prefetch(m_Materials.data());
    }
    // Rewrites the scene node, adding the renderer first when it is not registered.
    virtual void UpdateSceneRegistration();

    // Materials
    void SetMaterialCount(int count);
    // Callers size the list first.
    void SetMaterial(PPtr<Vireo::Material> material, int index);
    // The material of the slot owned by this renderer: a copy named "<name> (Instance)" the
    // first time, then the same copy.
    Vireo::Material* GetInstantiatedMaterial(int index, bool quiet);
    const MaterialArray& GetMaterialArray() const { return m_Materials; }
    const SubsetIndexArray& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetSubsetIndices(const SubsetIndexArray& indices);
    void ClearSubsetIndices();
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }

    // Scene membership
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsRenderable() const { return m_IsRenderable; }
    void SetRenderable(bool renderable);
    bool ShouldBeInScene() const;
    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    // The scene moved this renderer's node.
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }
    bool IsPendingSceneUpdate() const { return m_PendingNode.IsInList(); }
    // Joins (at the end) or leaves the list of renderers whose transform information is
    // refreshed every frame, for renderers whose bounds move without their transform:
    // skinned meshes and particles. Joining twice or leaving when not in it does nothing.
    void SetPerFrameTransformUpdate(bool on) { SetInUpdateList(on); }
    void SetInUpdateList(bool on);
    bool IsInUpdateList() const { return m_UpdateListNode.IsInList(); }
    // Inline: every transform change of a renderer's game object lands here.
    // The node's entry carries this renderer and the transform of its last refresh, for the
    // refresh to start loading them ahead. A scene that is not there yet is made out of line,
    // so that the marking carries no frame.
    void BoundsChanged()
    {
        m_BoundsDirty = true;
        if (m_SceneHandle == -1)
            return;
        if (RendererScene* scene = GetRendererScenePtr())
            return scene->SetNodeBoundsDirty(m_SceneHandle, static_cast<const BaseRenderer*>(this), m_RememberedTransform);
        MarkNodeInNewScene();
    }
    void TransformChanged()
    {
        m_TransformDirty = true;
        BoundsChanged();
    }
    void LayerChanged();
    // The transform drawn with: the own one, or the static batch root's (the identity
    // transform when that is gone).
    Transform& GetTransform() const;

    // LOD groups
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    // The node's LOD group index and mask from the group that claims this renderer.
    void UpdateLODInfo();

    // Light probes
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }
    int GetLastLightProbeTetIndex() const { return m_LastLightProbeTetIndex; }
    void SetLastLightProbeTetIndex(int cell) { m_LastLightProbeTetIndex = cell; }
    // The anchor's position, else the culled bounds' centre, else the world bounds' centre
    // (the origin when those are not finite).
    Vector3f GetLightProbeInterpolationPosition(const AABB* culledWorldBounds);

protected:
    void CullingFlagsChanged() override;
    void RemoveFromScene();
    void MarkNodeInNewScene();
    void SetPendingSceneUpdate(bool pending);
    void WriteSceneNode();
    void UpdateSubsetIndices();

private:
    Transform& FindTransform(GameObject* go) const;
    // The transform a refresh works with: FindTransform's answer, remembered while it holds.
    Transform& GetRefreshTransform();
    Transform& FindAndRememberTransform(UInt32 stamp);
    // The scale part of UpdateTransformInfo: the inverse scale, and the local bounds of a
    // non-uniformly scaled renderer.
    void ApplyWorldScale(Transform& t);

private:
    // First: read with the dirty flags of the base, and by the transform look-up.
    int m_SceneHandle;
    // The own transform the last refresh found on the game object, with the message receiver
    // stamp and the game object of then. While the stamp stands still no component list has
    // changed, so on the same game object it is still its transform. A stamp of 0 (never a
    // receiver stamp) holds nothing, and the transform is only the address the last refresh
    // went through.
    UInt32 m_RememberedTransformStamp;
    Transform* m_RememberedTransform;
    GameObject* m_RememberedGameObject;
    SubsetIndexArray m_SubsetIndices;
    IntrusiveListNode<Renderer> m_PendingNode;
    IntrusiveListNode<Renderer> m_UpdateListNode;
    MaterialArray m_Materials;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup;
    bool m_Enabled;
    bool m_IsRenderable;
    bool m_UseLightProbes;
    PPtr<Transform> m_LightProbeAnchor;
    int m_LastLightProbeTetIndex;
};

// A Renderer behind a BaseRenderer pointer; null for one-frame renderers.
inline Renderer* CastToRenderer(BaseRenderer* renderer)
{
    return renderer != nullptr && renderer->GetRendererType() != kRendererIntermediate ? static_cast<Renderer*>(renderer)
                                                                                       : nullptr;
}

// The look-ahead of the render loops that visit many renderers lying all over memory: at item
// `index` of `count`, the renderer `ahead` items on starts loading whole and, with
// `gameObjects`, the one half as far on (loaded by then) its game object and materials.
// `rendererAt` gives an item's renderer, which may be null. Loops with little work per item
// look further ahead than those that draw each item.
template<class RendererAt>
inline void PrefetchRenderersAhead(size_t index, size_t count, size_t ahead, const RendererAt& rendererAt, bool gameObjects)
{
    if (index == 0)
        for (size_t k = 1; k < ahead && k < count; ++k)
            if (const BaseRenderer* renderer = rendererAt(k))
                renderer->PrefetchComponent();
    if (index + ahead < count)
        if (const BaseRenderer* renderer = rendererAt(index + ahead))
            renderer->PrefetchComponent();
    if (gameObjects && index + ahead / 2 < count)
        if (const Renderer* renderer = CastToRenderer(rendererAt(index + ahead / 2)))
            renderer->PrefetchGameObjectAndMaterials();
}

// The local bounds of a game object: its active, renderable renderer's bounds in the game
// object's space, else its mesh filter's mesh bounds; false and a zero box without either.
bool GetGameObjectLocalBounds(GameObject& go, AABB& out);

// Mesh filters live in a later library, which installs the look-up of their mesh's bounds.
typedef bool (*MeshFilterLocalBoundsFunction)(GameObject& go, AABB& out);
void SetMeshFilterLocalBoundsFunction(MeshFilterLocalBoundsFunction function);
