#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class BaseRenderer;
class IntermediateRenderers;
struct Plane;
struct LODParameters;
namespace occlusionkit
{
    struct Data;
    struct Query;
}

// One renderer's entry in the scene. The renderer writes its layer, LOD fields and
// render-callback flag directly; the scene owns the rest.
struct RendererSceneNode
{
    BaseRenderer* renderer;
    SInt32 layer;
    // The occlusion object this node stands for; -1 for none.
    SInt32 occlusionIndex;
    // Index into the per-camera LOD mask array; 0 for none.
    SInt32 lodGroupIndex;
    // LOD levels this renderer belongs to; 0 is always considered.
    SInt32 lodMask;
    UInt8 noRenderCallback;
    // The game object has a script that handles "OnWillRenderObject".
    UInt8 renderCallback;
    UInt8 boundsDirty;
    // Removal was requested during culling; the node stays until the camera ends.
    UInt8 pendingRemoval;
};

// A node of the renderer on the layer, in no occlusion object or LOD group, with no flag set.
inline RendererSceneNode MakeRendererSceneNode(BaseRenderer* renderer, SInt32 layer)
{
    RendererSceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    node.occlusionIndex = -1;
    node.lodGroupIndex = 0;
    node.lodMask = 0;
    node.noRenderCallback = 0;
    node.renderCallback = 0;
    node.boundsDirty = 0;
    node.pendingRemoval = 0;
    return node;
}

// Bits of a culling record's flags.
enum RendererCullRecordFlags
{
    // The node has a renderer that is not waiting for its removal.
    kCullRecordLive = 1,
    // The renderer casts shadows.
    kCullRecordCastShadows = 2,
    // The renderer has a lightmap index.
    kCullRecordLightmapped = 4
};

// What culling reads of a node, one per handle in a packed array beside the nodes: a cull
// walks the records alone and touches a node (and its renderer) only once its record passed.
// The scene keeps each record in step with its node; the renderer tells the scene what it
// changes (SetNodeLayer, SetNodeRendererFlags).
struct RendererCullRecord
{
    AABB bounds;
    // 1 << layer, tested against culling masks.
    UInt32 layerBit;
    UInt8 layer;
    UInt8 flags;
    UInt16 unused;
};

// Bits of a node's visibility state byte.
enum RendererVisibilityState
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleNotified = 4
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2
};

// What a cull of the nodes reads of the caller's culling parameters. The planes are ordered
// left, right, bottom, top, near, far (inward normals); planar layer distances replace the
// far plane's distance.
struct SceneNodeCullParameters
{
    const Plane* planes;
    int planeCount;
    UInt32 cullingMask;
    // 32 floats: far distance (planar) or radius (spherical, 0 no limit) per layer; may be null
    // with kLayerCullNone.
    const float* layerCullDistances;
    int layerCullMode;
    // Camera position for spherical layer distances.
    Vector3f position;
    // One mask byte per LOD group row; null takes every LOD-controlled node as culled away
    // unless its mask is 0. Filled by RendererScene::Cull.
    const UInt8* lodMasks;
    // Ask the occlusion kit, when the level has occlusion data; the kit's camera is the
    // world-to-clip matrix, the position and the planes beyond the first six.
    bool useOcclusion;
    Matrix4x4f worldToClip;
    // The kit's work memory after its query: dynamic nodes, animations and one-frame
    // renderers are tested against it. RendererScene::Cull releases it.
    void* occlusionBuffer;
    // A node's record must have the required flags and none of the refused ones: a pass that
    // would refuse the node in its callback anyway (a caster test of a renderer that casts no
    // shadows) never touches it. A live renderer is always required.
    UInt8 requiredFlags;
    UInt8 refusedFlags;
    // The callback reads each renderer's materials (caster culling), not its transform info:
    // what the scene starts loading ahead.
    bool callbackReadsMaterials;

    SceneNodeCullParameters()
        : planes(nullptr), planeCount(0), cullingMask(0), layerCullDistances(nullptr),
          layerCullMode(kLayerCullNone), position(0, 0, 0), lodMasks(nullptr), useOcclusion(false),
          occlusionBuffer(nullptr), requiredFlags(0), refusedFlags(0), callbackReadsMaterials(false)
    {
        worldToClip.SetIdentity();
    }
};

// An animation that is updated only while a camera sees its bounds. The scene tests the
// listed ones in each camera's culling and tells them after that culling; the animation
// unlinks itself when it stops culling by bounds or is destroyed.
class SceneCulledAnimation
{
public:
    SceneCulledAnimation() : m_CullingNode(this), m_CullingMark(0) {}
    virtual ~SceneCulledAnimation() { m_CullingNode.RemoveFromList(); }
    virtual AABB GetWorldCullingBounds() = 0;
    virtual int GetCullingLayer() const = 0;
    virtual void SetVisibleFromScene(bool visible) = 0;

    bool IsListedForCulling() const { return m_CullingNode.IsInList(); }
    void UnlinkFromCulling() { m_CullingNode.RemoveFromList(); }

    IntrusiveListNode<SceneCulledAnimation> m_CullingNode;
    // 0 not seen this frame, 1 seen by a camera and not told yet, 2 seen and told.
    UInt8 m_CullingMark;
};

// Something a renderer's became-visible event reached inside a camera's culling that must act
// only once that culling is done (it moves transforms or runs scripts): the scene tells it
// after the camera's culling, before anything is drawn.
class SceneVisibilityListener
{
public:
    SceneVisibilityListener() : m_PendingNode(this) {}
    virtual ~SceneVisibilityListener() { m_PendingNode.RemoveFromList(); }
    virtual void ApplyBecameVisible() = 0;

    IntrusiveListNode<SceneVisibilityListener> m_PendingNode;
};

// Answers whether it accepts the node.
typedef bool (*SceneNodeCullCallback)(void* userData, const RendererSceneNode& node, const AABB& worldBounds);

// The registry of everything that can be drawn, addressed by integer handles (= node index).
// It holds renderers and never owns them. Handles are unstable: removing a node moves the last
// one into its slot and tells that renderer its new handle. Main thread only; the culling depth
// is a re-entrancy guard that defers removals while a pass walks the arrays.
class RendererScene
{
public:
    RendererScene();
    // The renderers still registered learn that they are not.
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // -1 while culling is in progress.
    int AddRenderer(BaseRenderer* renderer);
    // The node's renderer; null (with "Invalid SceneHandle") for an out-of-range handle.
    BaseRenderer* RemoveRenderer(int handle);
    // Inline, every moving renderer marks its node; the list's growth is a call of its own, so
    // that the marking carries no frame. The renderer and the transform its last refresh went
    // through are only addresses, for the refresh to start loading them ahead: nothing is ever
    // read through them.
    void SetNodeBoundsDirty(int handle, const void* rendererHint = nullptr, const void* transformHint = nullptr)
    {
        RendererSceneNode& node = m_Nodes[size_t(handle)];
        if (node.boundsDirty)
            return;
        node.boundsDirty = 1;
        if (m_DirtyNodes.size() == m_DirtyNodes.capacity())
            return ListDirtyNodeGrowing(handle, rendererHint, transformHint);
        const DirtyNode entry = {rendererHint, transformHint, handle};
        m_DirtyNodes.push_back(entry);
    }
    void SetCullingInProgress(bool inProgress);
    bool IsCullingInProgress() const { return m_CullingDepth != 0; }

    // Around each on-screen camera: the end applies the removals deferred by its culls.
    void BeginCameraRender();
    void EndCameraRender();

    // Once a frame before rendering: nodes seen last frame and not this one are told they
    // became invisible, then this frame's visibility becomes last frame's.
    // Animations not seen this frame are told so, and every mark clears.
    void UpdateVisibilityStates();
    // Clears the animation's mark and lists it.
    void AddAnimationForCulling(SceneCulledAnimation& animation);
    // Tells the animations the last culling saw; the cameras call it once their culling is
    // done, so no transform moves and no script runs while the scene is culled.
    void ApplyCulledAnimationVisibility();
    // Queues the listener (once) for the end of the current camera's culling.
    void QueueBecameVisible(SceneVisibilityListener& listener);
    IntrusiveList<SceneCulledAnimation>& GetCulledAnimations() { return m_Animations; }

    // Recomputes the bounds of the nodes marked dirty.
    void UpdateDirtyBounds();
    // Frustum or occlusion (and mask, LOD, layer distance) test of every node; each survivor
    // goes to the callback in handle order, and the accepted ones are marked visible this
    // frame. With occlusion the kit's static objects come first, then the dynamic nodes; the
    // kit's work memory stays in the parameters (ReleaseOcclusionBuffer frees it).
    void CullNodes(SceneNodeCullParameters& parameters, SceneNodeCullCallback callback, void* userData);
    static void ReleaseOcclusionBuffer(SceneNodeCullParameters& parameters);
    // The whole cull for one camera: the LOD masks for the camera, the node cull, the
    // animations, the frame's one-frame renderers and then the extra ones (a camera's), then
    // the became-visible notifications.
    void Cull(SceneNodeCullParameters& parameters, const LODParameters& lod, SceneNodeCullCallback callback,
              void* userData, IntermediateRenderers* extra = nullptr);
    // Each one-frame renderer whose bounds and node pass goes to the callback.
    void CullIntermediateRenderers(const SceneNodeCullParameters& parameters, const IntermediateRenderers& renderers,
                                   SceneNodeCullCallback callback, void* userData) const;
    // With the kit's work memory in the parameters the kit's box test, else the plane test.
    static bool IsVisibleInFrustumOrOcclusion(const SceneNodeCullParameters& parameters, const AABB& bounds);

    // Occlusion: the mapping of the level's occlusion data onto the first nodes, rebuilt
    // before the next camera once marked dirty.
    void SetOcclusionDirty();
    bool IsOcclusionDirty() const { return m_OcclusionDirty; }
    void InitializeOcclusion();
    void ClearOcclusion();
    occlusionkit::Data* GetOcclusionData() const { return m_OcclusionData; }
    occlusionkit::Query* GetOcclusionQuery() const { return m_OcclusionQuery; }
    // The kit's static-object count: nodes below it are the kit's objects in its order.
    int GetStaticObjectCount() const { return m_OcclusionData != nullptr ? m_StaticObjectCount : 0; }
    UInt32 GetQueryMode() const { return m_QueryMode; }
    // Renderers culled visible for the first time are told so, once.
    void NotifyBecameVisible();
    // Marks the listed animations whose bounds pass the culling.
    void CullAnimations(const SceneNodeCullParameters& parameters);

    bool IsNodeCullable(const RendererSceneNode& node, const AABB& bounds, const SceneNodeCullParameters& parameters) const;
    static bool IsLayerDistanceCulled(int layer, const AABB& bounds, const SceneNodeCullParameters& parameters);

    int GetNodeCount() const { return int(m_Nodes.size()); }
    // The layer goes through SetNodeLayer, which keeps the record in step.
    RendererSceneNode& GetNode(int handle) { return m_Nodes[size_t(handle)]; }
    const RendererSceneNode* GetNodes() const { return m_Nodes.data(); }
    AABB& GetNodeBounds(int handle) { return m_Records[size_t(handle)].bounds; }
    const RendererCullRecord& GetCullRecord(int handle) const { return m_Records[size_t(handle)]; }
    const RendererCullRecord* GetCullRecords() const { return m_Records.data(); }
    // The node's layer and its record's.
    void SetNodeLayer(int handle, int layer)
    {
        m_Nodes[size_t(handle)].layer = layer;
        SetRecordLayer(m_Records[size_t(handle)], layer);
    }
    // The record's copy of the renderer's cast-shadows switch and lightmap index.
    void SetNodeRendererFlags(int handle, bool castShadows, bool lightmapped)
    {
        RendererCullRecord& record = m_Records[size_t(handle)];
        record.flags = UInt8((record.flags & kCullRecordLive) | RendererRecordFlags(castShadows, lightmapped));
    }
    static UInt8 RendererRecordFlags(bool castShadows, bool lightmapped)
    {
        return UInt8((castShadows ? kCullRecordCastShadows : 0) | (lightmapped ? kCullRecordLightmapped : 0));
    }
    static void SetRecordLayer(RendererCullRecord& record, int layer)
    {
        record.layer = UInt8(layer & 31);
        record.layerBit = UInt32(1) << (layer & 31);
    }
    UInt8 GetVisibilityState(int handle) const { return m_States[size_t(handle)]; }
    const dynamic_array<int>& GetPendingRemovals() const { return m_PendingRemovals; }
    // The handles of the nodes marked dirty, in marking order.
    std::vector<int> GetDirtyHandles() const;

private:
    // A node waiting for the bounds refresh, with the addresses the refresh loads ahead.
    struct DirtyNode
    {
        const void* renderer;
        const void* transform;
        int handle;
    };
    void ListDirtyNodeGrowing(int handle, const void* rendererHint, const void* transformHint);
    BaseRenderer* RemoveNodeNow(int handle);
    int AppendEmptyNode();
    void SwapNodes(int a, int b);

    dynamic_array<RendererSceneNode> m_Nodes;
    dynamic_array<RendererCullRecord> m_Records;
    dynamic_array<UInt8> m_States;
    dynamic_array<int> m_PendingRemovals;
    dynamic_array<DirtyNode> m_DirtyNodes;
    dynamic_array<int> m_CullIndices;
    IntrusiveList<SceneCulledAnimation> m_Animations;
    IntrusiveList<SceneVisibilityListener> m_PendingVisible;
    int m_CullingDepth;
    occlusionkit::Data* m_OcclusionData;
    occlusionkit::Query* m_OcclusionQuery;
    void* m_PortalStates;
    UInt32 m_QueryMode;
    int m_StaticObjectCount;
    bool m_OcclusionDirty;
};

// Inline: the node cull asks it of every node that passes the planes.
inline bool RendererScene::IsNodeCullable(const RendererSceneNode& node, const AABB& bounds,
                                          const SceneNodeCullParameters& parameters) const
{
    if ((parameters.cullingMask & (UInt32(1) << (node.layer & 31))) == 0)
        return false;
    if (node.renderer == nullptr || node.pendingRemoval)
        return false;
    if (node.lodMask != 0)
    {
        const UInt8 groupMask = parameters.lodMasks != nullptr ? parameters.lodMasks[node.lodGroupIndex] : 0;
        if ((UInt32(node.lodMask) & groupMask) == 0)
            return false;
    }
    // Only these modes cull by layer distance.
    if (parameters.layerCullMode != kLayerCullSpherical && parameters.layerCullMode != kLayerCullPlanar)
        return true;
    return !IsLayerDistanceCulled(node.layer, bounds, parameters);
}

void CreateRendererScene();
void DestroyRendererScene();

namespace RendererSceneInternal
{
    // Read inline by the accessors below: every moving renderer reaches the scene.
    extern RendererScene* gScene;
}

// The scene from the scene-settings class's start-up to its clean-up.
inline RendererScene& GetRendererScene()
{
    if (RendererSceneInternal::gScene == nullptr)
        CreateRendererScene();
    return *RendererSceneInternal::gScene;
}
// Null outside that span.
inline RendererScene* GetRendererScenePtr()
{
    return RendererSceneInternal::gScene;
}
