#include "Runtime/Camera/RendererScene.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

RendererScene* RendererSceneInternal::gScene = nullptr;

namespace
{
    // Index buffers of a cull stay on the stack up to this size.
    const size_t kStackIndexBytes = 2000;

    // Only Renderer components ever own nodes: one-frame renderers are culled from their own
    // list and never enter the node arrays.
    void TellNewHandle(BaseRenderer* renderer, int handle)
    {
        if (renderer != nullptr && renderer->GetRendererType() != kRendererIntermediate)
            static_cast<Renderer*>(renderer)->SetSceneHandle(handle);
    }

    RendererCullRecord MakeCullRecord(const AABB& bounds, int layer, UInt8 flags)
    {
        RendererCullRecord record;
        record.bounds = bounds;
        RendererScene::SetRecordLayer(record, layer);
        record.flags = flags;
        record.unused = 0;
        return record;
    }
}

RendererScene::RendererScene()
    : m_Nodes(kMemRenderer), m_Records(kMemRenderer), m_States(kMemRenderer), m_PendingRemovals(kMemRenderer),
      m_DirtyNodes(kMemRenderer), m_CullIndices(kMemRenderer), m_CullingDepth(0), m_OcclusionData(nullptr),
      m_OcclusionQuery(nullptr), m_PortalStates(nullptr), m_QueryMode(1), m_StaticObjectCount(0), m_OcclusionDirty(false)
{
}

RendererScene::~RendererScene()
{
    if (m_OcclusionQuery != nullptr && GetOcclusionKit() != nullptr)
        GetOcclusionKit()->DestroyQuery(m_OcclusionQuery);
    if (m_PortalStates != nullptr)
        VIREO_FREE(kMemRenderer, m_PortalStates);
    for (const RendererSceneNode& node : m_Nodes)
        if (!node.pendingRemoval)
            TellNewHandle(node.renderer, -1);
}

int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (m_CullingDepth != 0)
        return -1;
    const int layer = renderer->GetLayer();
    m_Nodes.push_back(MakeRendererSceneNode(renderer, layer));
    const UInt8 flags = UInt8(kCullRecordLive | RendererRecordFlags(renderer->GetCastShadows(), renderer->HasLightmapIndex()));
    m_Records.push_back(MakeCullRecord(renderer->GetWorldAABB(), layer, flags));
    m_States.push_back(0);
    return int(m_Nodes.size()) - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= int(m_Nodes.size()))
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    if (m_CullingDepth != 0)
    {
        RendererSceneNode& node = m_Nodes[size_t(handle)];
        if (!node.pendingRemoval)
            m_PendingRemovals.push_back(handle);
        node.pendingRemoval = 1;
        m_Records[size_t(handle)].flags &= UInt8(~kCullRecordLive);
        return node.renderer;
    }
    if (m_OcclusionData != nullptr && handle < m_StaticObjectCount)
    {
        // The kit's objects keep their positions: the node stays as an empty slot.
        RendererSceneNode& node = m_Nodes[size_t(handle)];
        BaseRenderer* removed = node.renderer;
        node.renderer = nullptr;
        node.boundsDirty = 0;
        m_Records[size_t(handle)].flags = 0;
        m_States[size_t(handle)] = 0;
        return removed;
    }
    return RemoveNodeNow(handle);
}

int RendererScene::AppendEmptyNode()
{
    m_Nodes.push_back(MakeRendererSceneNode(nullptr, 0));
    m_Records.push_back(MakeCullRecord(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 0, 0));
    m_States.push_back(0);
    return int(m_Nodes.size()) - 1;
}

void RendererScene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[size_t(a)], m_Nodes[size_t(b)]);
    std::swap(m_Records[size_t(a)], m_Records[size_t(b)]);
    std::swap(m_States[size_t(a)], m_States[size_t(b)]);
    TellNewHandle(m_Nodes[size_t(a)].renderer, a);
    TellNewHandle(m_Nodes[size_t(b)].renderer, b);
}

void RendererScene::SetOcclusionDirty()
{
    ClearOcclusion();
    m_OcclusionDirty = true;
}

void RendererScene::ClearOcclusion()
{
    m_OcclusionData = nullptr;
    m_StaticObjectCount = 0;
    if (m_OcclusionQuery != nullptr && GetOcclusionKit() != nullptr)
        GetOcclusionKit()->DestroyQuery(m_OcclusionQuery);
    m_OcclusionQuery = nullptr;
    if (m_PortalStates != nullptr)
        VIREO_FREE(kMemRenderer, m_PortalStates);
    m_PortalStates = nullptr;
    m_QueryMode = 1;
    for (RendererSceneNode& node : m_Nodes)
        node.occlusionIndex = -1;
    // The last node moves into a freed handle: the same handle is looked at again.
    for (int handle = 0; handle < int(m_Nodes.size());)
    {
        RendererSceneNode& node = m_Nodes[size_t(handle)];
        if (node.renderer != nullptr || node.pendingRemoval)
        {
            ++handle;
            continue;
        }
        if (m_CullingDepth != 0)
        {
            RemoveRenderer(handle);
            ++handle;
        }
        else
            RemoveNodeNow(handle);
    }
}

void RendererScene::InitializeOcclusion()
{
    UpdateDirtyBounds();
    ClearOcclusion();
    SceneSettings* settings = GetSceneSettings();
    occlusionkit::Kit* kit = GetOcclusionKit();
    if (settings == nullptr || kit == nullptr || settings->GetOcclusionData() == nullptr)
        return;
    occlusionkit::Data& data = *settings->GetOcclusionData();
    m_OcclusionData = &data;
    m_QueryMode = settings->GetQueryMode();
    const std::vector<PPtr<Renderer>>& objects = settings->GetPVSObjects();
    const int count = kit->GetStaticObjectCount(data);
    m_StaticObjectCount = count;
    for (int i = 0; i < count; ++i)
    {
        const int user = kit->GetObjectUserIndex(data, i);
        Renderer* renderer = user >= 0 && size_t(user) < objects.size() ? objects[size_t(user)].Get() : nullptr;
        int handle = renderer != nullptr ? renderer->GetSceneHandle() : -1;
        // A renderer named twice stands for its first object; the second gets an empty slot.
        if (handle < 0 || handle >= int(m_Nodes.size()) || m_Nodes[size_t(handle)].renderer != renderer ||
            m_Nodes[size_t(handle)].occlusionIndex != -1)
            handle = AppendEmptyNode();
        m_Nodes[size_t(handle)].occlusionIndex = i;
    }
    for (int h = 0; h < int(m_Nodes.size()); ++h)
    {
        for (int o = m_Nodes[size_t(h)].occlusionIndex; o != -1 && o != h; o = m_Nodes[size_t(h)].occlusionIndex)
            SwapNodes(h, o);
    }
    m_OcclusionQuery = kit->CreateQuery(data);
    const std::vector<PPtr<OcclusionPortal>>& portals = settings->GetPVSPortals();
    const int portalCount = kit->GetPortalCount(data);
    if (m_OcclusionQuery != nullptr && portalCount > 0 && !portals.empty())
    {
        const size_t size = kit->GetPortalStateBufferSize(data);
        m_PortalStates = VIREO_MALLOC(kMemRenderer, size > 0 ? size : 1);
        std::memset(m_PortalStates, 0, size > 0 ? size : 1);
        occlusionkit::PortalStates* states = kit->AttachPortalStates(*m_OcclusionQuery, m_PortalStates);
        for (int i = 0; i < portalCount; ++i)
        {
            const int p = kit->GetPortalUserIndex(data, i) - int(objects.size());
            // Portals are dormant: no object of their class exists, so none resolves.
            if (p >= 0 && size_t(p) < portals.size() && portals[size_t(p)].Get() != nullptr && states != nullptr)
                kit->SetPortalState(*states, i, true);
        }
    }
}

BaseRenderer* RendererScene::RemoveNodeNow(int handle)
{
    BaseRenderer* removed = m_Nodes[size_t(handle)].renderer;
    const int last = int(m_Nodes.size()) - 1;
    if (handle != last)
    {
        m_Nodes[size_t(handle)] = m_Nodes[size_t(last)];
        m_Records[size_t(handle)] = m_Records[size_t(last)];
        m_States[size_t(handle)] = m_States[size_t(last)];
        RendererSceneNode& moved = m_Nodes[size_t(handle)];
        if (moved.boundsDirty)
        {
            const DirtyNode entry = {moved.renderer, nullptr, handle};
            m_DirtyNodes.push_back(entry);
        }
        // A node still waiting for its deferred removal keeps its entry valid.
        if (moved.pendingRemoval)
            for (size_t i = 0; i < m_PendingRemovals.size(); ++i)
                if (m_PendingRemovals[i] == last)
                    m_PendingRemovals[i] = handle;
        TellNewHandle(moved.renderer, handle);
    }
    m_Nodes.resize_uninitialized(size_t(last));
    m_Records.resize_uninitialized(size_t(last));
    m_States.resize_uninitialized(size_t(last));
    return removed;
}

void RendererScene::SetCullingInProgress(bool inProgress)
{
    if (inProgress)
        ++m_CullingDepth;
    else if (m_CullingDepth > 0)
        --m_CullingDepth;
}

void RendererScene::BeginCameraRender()
{
    if (!m_OcclusionDirty)
        return;
    m_OcclusionDirty = false;
    InitializeOcclusion();
}

void RendererScene::EndCameraRender()
{
    if (m_PendingRemovals.empty())
        return;
    // Highest first: a removal moves the last node down, which never disturbs a lower pending
    // handle.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    for (size_t i = m_PendingRemovals.size(); i-- > 0;)
    {
        const int handle = m_PendingRemovals[i];
        if (handle < int(m_Nodes.size()))
            RemoveNodeNow(handle);
    }
    m_PendingRemovals.clear();
}

void RendererScene::ListDirtyNodeGrowing(int handle, const void* rendererHint, const void* transformHint)
{
    const DirtyNode entry = {rendererHint, transformHint, handle};
    m_DirtyNodes.push_back(entry);
}

std::vector<int> RendererScene::GetDirtyHandles() const
{
    std::vector<int> handles;
    handles.reserve(m_DirtyNodes.size());
    for (const DirtyNode& entry : m_DirtyNodes)
        handles.push_back(entry.handle);
    return handles;
}

namespace
{
    // Starts loading what a refresh reads of a renderer component and of the transform its
    // last refresh went through, from addresses that may be stale: a prefetch reads nothing.
    // The renderer's span runs from its object header (the virtual table and the game object,
    // before the BaseRenderer face) over the transform info and the dirty flags to the
    // remembered transform after it; the transform's from the local values (after its
    // component header) to its end.
    inline void PrefetchRefreshHints(const void* renderer, const void* transform)
    {
        // In integers: a hint may be null, and no pointer arithmetic may be done on it.
        const size_t kRendererSpan = BaseRenderer::kComponentPrefetchBefore + sizeof(BaseRenderer) + 64;
        const uintptr_t r = reinterpret_cast<uintptr_t>(renderer) - BaseRenderer::kComponentPrefetchBefore;
        for (size_t at = 0; at < kRendererSpan; at += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(r + at));
        const size_t kTransformSpan = sizeof(Transform) - sizeof(Component);
        const uintptr_t t = reinterpret_cast<uintptr_t>(transform) + sizeof(Component);
        for (size_t at = 0; at < kTransformSpan; at += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(t + at));
        __builtin_prefetch(reinterpret_cast<const void*>(t + kTransformSpan - 1));
    }
}

void RendererScene::UpdateDirtyBounds()
{
    // The renderers and their transforms lie all over memory, so their loads start a few
    // entries ahead, from the addresses the marking left in the list.
    const size_t kAhead = 8;
    // The size and the arrays are read afresh at every entry: a refresh may mark more nodes.
    for (size_t i = 0; i < m_DirtyNodes.size(); ++i)
    {
        if (i + kAhead < m_DirtyNodes.size())
            PrefetchRefreshHints(m_DirtyNodes[i + kAhead].renderer, m_DirtyNodes[i + kAhead].transform);
        const int handle = m_DirtyNodes[i].handle;
        if (handle >= int(m_Nodes.size()))
            continue;
        RendererSceneNode& node = m_Nodes[size_t(handle)];
        if (!node.boundsDirty)
            continue;
        // A node pending removal may hold a renderer that is already gone.
        if (node.renderer != nullptr && !node.pendingRemoval)
            m_Records[size_t(handle)].bounds = node.renderer->GetWorldAABB();
        node.boundsDirty = 0;
    }
    m_DirtyNodes.clear();
}

bool RendererScene::IsLayerDistanceCulled(int layer, const AABB& bounds, const SceneNodeCullParameters& parameters)
{
    if (parameters.layerCullDistances == nullptr)
        return false;
    const float distance = parameters.layerCullDistances[layer & 31];
    switch (parameters.layerCullMode)
    {
    case kLayerCullSpherical:
        if (distance == 0.0f)
            return false;
        return SqrMagnitude(bounds.GetCenter() - parameters.position) > distance * distance;
    case kLayerCullPlanar:
    {
        if (parameters.planeCount < 6)
            return false;
        Plane farPlane = parameters.planes[5];
        farPlane.d = distance;
        return !IntersectAABBPlanes(bounds, &farPlane, 1);
    }
    default:
        return false;
    }
}

bool RendererScene::IsVisibleInFrustumOrOcclusion(const SceneNodeCullParameters& parameters, const AABB& bounds)
{
    if (parameters.occlusionBuffer != nullptr && GetOcclusionKit() != nullptr)
    {
        const Vector3f minimum = bounds.GetMin(), maximum = bounds.GetMax();
        const float lo[3] = {minimum.x, minimum.y, minimum.z}, hi[3] = {maximum.x, maximum.y, maximum.z};
        return GetOcclusionKit()->TestBox(parameters.occlusionBuffer, lo, hi);
    }
    return IntersectAABBPlanes(bounds, parameters.planes, parameters.planeCount);
}

void RendererScene::ReleaseOcclusionBuffer(SceneNodeCullParameters& parameters)
{
    if (parameters.occlusionBuffer != nullptr)
        VIREO_FREE(kMemRendererTemp, parameters.occlusionBuffer);
    parameters.occlusionBuffer = nullptr;
}

void RendererScene::CullNodes(SceneNodeCullParameters& parameters, SceneNodeCullCallback callback, void* userData)
{
    const size_t count = m_Nodes.size();
    if (count == 0)
        return;

    alignas(16) int stackIndices[kStackIndexBytes / sizeof(int)];
    int* indices = stackIndices;
    int* heapIndices = nullptr;
    if (count * sizeof(int) + 15 >= kStackIndexBytes)
    {
        heapIndices = static_cast<int*>(VIREO_MALLOC_ALIGNED(kMemRendererTemp, count * sizeof(int), 16));
        indices = heapIndices;
    }

    UpdateDirtyBounds();
    const RendererCullRecord* records = m_Records.data();

    size_t visible = 0;
    occlusionkit::Kit* kit = GetOcclusionKit();
    if (m_OcclusionQuery != nullptr && parameters.useOcclusion && kit != nullptr)
    {
        const size_t statics = std::min(size_t(m_StaticObjectCount), count);
        alignas(16) int stackStatics[kStackIndexBytes / sizeof(int)];
        int* found = stackStatics;
        int* heapStatics = nullptr;
        if (count * sizeof(int) + 15 >= kStackIndexBytes)
        {
            heapStatics = static_cast<int*>(VIREO_MALLOC_ALIGNED(kMemRendererTemp, count * sizeof(int), 16));
            found = heapStatics;
        }
        occlusionkit::IndexList list = {found, int(statics), 0};
        occlusionkit::Camera camera;
        std::memcpy(camera.worldToClip, parameters.worldToClip.GetPtr(), sizeof(camera.worldToClip));
        camera.position[0] = parameters.position.x;
        camera.position[1] = parameters.position.y;
        camera.position[2] = parameters.position.z;
        float extra[4 * 4];
        camera.extraPlaneCount = std::max(0, std::min(parameters.planeCount - 6, 4));
        for (int i = 0; i < camera.extraPlaneCount; ++i)
        {
            const Plane& plane = parameters.planes[6 + i];
            extra[4 * i + 0] = plane.normal.x, extra[4 * i + 1] = plane.normal.y, extra[4 * i + 2] = plane.normal.z;
            extra[4 * i + 3] = plane.d;
        }
        camera.extraPlanes = extra;
        ReleaseOcclusionBuffer(parameters);
        parameters.occlusionBuffer = VIREO_MALLOC(kMemRendererTemp, occlusionkit::kWorkMemorySize);
        kit->AttachWorkMemory(*m_OcclusionQuery, parameters.occlusionBuffer);
        kit->QueryVisibility(*m_OcclusionQuery, m_QueryMode, list, camera);
        kit->AttachWorkMemory(*m_OcclusionQuery, nullptr);
        const bool frustumCulled = kit->IsResultFrustumCulled(*m_OcclusionQuery);
        // The kit's answer is trusted only for its own objects.
        const int answered = std::max(0, std::min(list.count, int(statics)));
        for (int i = 0; i < answered; ++i)
        {
            const int index = found[i];
            if (index < 0 || size_t(index) >= statics)
                continue;
            if (frustumCulled || IntersectAABBPlanes(records[index].bounds, parameters.planes, parameters.planeCount))
                indices[visible++] = index;
        }
        for (size_t i = statics; i < count; ++i)
            if (IsVisibleInFrustumOrOcclusion(parameters, records[i].bounds))
                indices[visible++] = int(i);
        if (heapStatics != nullptr)
            VIREO_FREE(kMemRendererTemp, heapStatics);
    }
    else
        visible = size_t(CullAABBsByPlanes(&records->bounds, sizeof(RendererCullRecord), int(count), parameters.planes,
                                           parameters.planeCount, indices));

    // A pass that refuses renderers by their flags (casters) applies the records' tests (mask,
    // a live renderer, the flags) while the records are still in the cache, so that only the
    // survivors' nodes and renderers are read. Any other pass leaves the mask and the live
    // renderer to the node filter below, which tests them anyway.
    size_t kept = visible;
    if ((parameters.requiredFlags | parameters.refusedFlags) != 0)
    {
        const UInt32 mask = parameters.cullingMask;
        const UInt8 flagMask = UInt8(kCullRecordLive | parameters.requiredFlags | parameters.refusedFlags);
        const UInt8 flagWant = UInt8(kCullRecordLive | parameters.requiredFlags);
        kept = 0;
        for (size_t i = 0; i < visible; ++i)
        {
            const RendererCullRecord& record = records[indices[i]];
            if ((record.layerBit & mask) != 0 && (record.flags & flagMask) == flagWant)
                indices[kept++] = indices[i];
        }
    }

    // The node filters and the callback in one pass, so that each node is read once. The
    // callback reads each renderer's transform info, or its materials: the renderers lie all
    // over memory, so their loads start a few nodes ahead (a prefetch reads nothing, whatever
    // the node holds). Only Renderer components own nodes.
    const bool materials = parameters.callbackReadsMaterials;
    const size_t kPrefetchAhead = materials ? 16 : 8;
    auto prefetch = [&](size_t at) {
        if (BaseRenderer* renderer = m_Nodes[size_t(indices[at])].renderer)
        {
            if (materials)
                static_cast<const Renderer*>(renderer)->PrefetchMaterialList();
            else
                renderer->PrefetchTransformInfoCopy();
        }
    };
    for (size_t i = 0; i < std::min(kept, kPrefetchAhead); ++i)
        prefetch(i);
    for (size_t i = 0; i < kept; ++i)
    {
        if (i + kPrefetchAhead < kept)
            prefetch(i + kPrefetchAhead);
        // The list was asked for when this node was twice as far ahead: it is in by now, and
        // its entries can start loading.
        if (materials && i + kPrefetchAhead / 2 < kept)
            if (BaseRenderer* renderer = m_Nodes[size_t(indices[i + kPrefetchAhead / 2])].renderer)
                static_cast<const Renderer*>(renderer)->PrefetchMaterialEntries();
        const size_t handle = size_t(indices[i]);
        const RendererSceneNode& node = m_Nodes[handle];
        const AABB& bounds = records[handle].bounds;
        if (IsNodeCullable(node, bounds, parameters) && callback(userData, node, bounds))
            m_States[handle] |= kVisibleThisFrame;
    }

    if (heapIndices != nullptr)
        VIREO_FREE(kMemRendererTemp, heapIndices);
}

void RendererScene::Cull(SceneNodeCullParameters& parameters, const LODParameters& lod, SceneNodeCullCallback callback,
                         void* userData, IntermediateRenderers* extra)
{
    LODGroupManager* lodManager = GetLODGroupManagerPtr();
    parameters.lodMasks = lodManager != nullptr ? lodManager->CalculateLODMasks(lod) : nullptr;
    CullNodes(parameters, callback, userData);
    CullAnimations(parameters);
    CullIntermediateRenderers(parameters, GetSceneIntermediateRenderers(), callback, userData);
    if (extra != nullptr)
        CullIntermediateRenderers(parameters, *extra, callback, userData);
    parameters.lodMasks = nullptr;
    ReleaseOcclusionBuffer(parameters);
    NotifyBecameVisible();
}

void RendererScene::CullIntermediateRenderers(const SceneNodeCullParameters& parameters,
                                              const IntermediateRenderers& renderers, SceneNodeCullCallback callback,
                                              void* userData) const
{
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        const IntermediateRenderer* renderer = renderers[i];
        if (renderer == nullptr)
            continue;
        const AABB& bounds = renderer->GetWorldBounds();
        if (IsVisibleInFrustumOrOcclusion(parameters, bounds) && IsNodeCullable(renderer->GetNode(), bounds, parameters))
            callback(userData, renderer->GetNode(), bounds);
    }
}

void RendererScene::AddAnimationForCulling(SceneCulledAnimation& animation)
{
    animation.m_CullingMark = 0;
    m_Animations.push_back(animation.m_CullingNode);
}

void RendererScene::CullAnimations(const SceneNodeCullParameters& parameters)
{
    for (SceneCulledAnimation& animation : m_Animations)
    {
        if (animation.m_CullingMark != 0)
            continue;
        const int layer = animation.GetCullingLayer();
        if ((parameters.cullingMask & (UInt32(1) << (layer & 31))) == 0)
            continue;
        const AABB bounds = animation.GetWorldCullingBounds();
        if (IsVisibleInFrustumOrOcclusion(parameters, bounds) &&
            !IsLayerDistanceCulled(layer, bounds, parameters))
            animation.m_CullingMark = 1;
    }
}

namespace
{
    // Walks the animations through a moved copy of the list, so that a handler may unlink or
    // destroy any of them; each one goes back to the scene's list before it is visited.
    template<class Visit>
    void WalkCulledAnimations(IntrusiveList<SceneCulledAnimation>& list, Visit visit)
    {
        IntrusiveList<SceneCulledAnimation> pending;
        while (!list.empty())
            pending.push_back(list.front());
        while (!pending.empty())
        {
            IntrusiveListNode<SceneCulledAnimation>& node = pending.front();
            list.push_back(node);
            visit(*node.owner);
        }
    }
}

void RendererScene::ApplyCulledAnimationVisibility()
{
    WalkCulledAnimations(m_Animations, [](SceneCulledAnimation& animation) {
        if (animation.m_CullingMark != 1)
            return;
        animation.m_CullingMark = 2;
        animation.SetVisibleFromScene(true);
    });
    // A listener may destroy others: each leaves the list before it is told.
    while (!m_PendingVisible.empty())
    {
        SceneVisibilityListener& listener = *m_PendingVisible.front().owner;
        listener.m_PendingNode.RemoveFromList();
        listener.ApplyBecameVisible();
    }
}

void RendererScene::QueueBecameVisible(SceneVisibilityListener& listener)
{
    if (!listener.m_PendingNode.IsInList())
        m_PendingVisible.push_back(listener.m_PendingNode);
}

void RendererScene::NotifyBecameVisible()
{
    SetCullingInProgress(true);
    // Indexed walk: a renderer's handler may only defer removals, never shrink the arrays.
    // Sixteen states are compared at once; a block holding a newly visible node is walked one
    // node at a time, reading each state afresh as a handler may have changed it.
    const __m128i newlyVisible = _mm_set1_epi8(char(kVisibleThisFrame));
    for (size_t block = 0; block < m_Nodes.size();)
    {
        const size_t end = std::min(block + 16, m_Nodes.size());
        if (end == block + 16)
        {
            const __m128i states = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_States.data() + block));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(states, newlyVisible)) == 0)
            {
                block = end;
                continue;
            }
        }
        for (size_t i = block; i < end; ++i)
        {
            if (m_States[i] != kVisibleThisFrame)
                continue;
            m_States[i] |= kBecameVisibleNotified;
            if (m_Nodes[i].renderer != nullptr && !m_Nodes[i].pendingRemoval)
                m_Nodes[i].renderer->RendererBecameVisible();
        }
        block = end;
    }
    SetCullingInProgress(false);
}

void RendererScene::UpdateVisibilityStates()
{
    // Handlers of the notification may remove renderers: the removals wait for the walk.
    SetCullingInProgress(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const RendererSceneNode& node = m_Nodes[i];
        if (m_States[i] == kVisibleLastFrame && node.renderer != nullptr && !node.pendingRemoval)
            node.renderer->RendererBecameInvisible();
    }
    SetCullingInProgress(false);
    for (size_t i = 0; i < m_States.size(); ++i)
        m_States[i] = UInt8((m_States[i] * 2) & kVisibleLastFrame);
    WalkCulledAnimations(m_Animations, [](SceneCulledAnimation& animation) {
        const bool seen = animation.m_CullingMark != 0;
        animation.m_CullingMark = 0;
        if (!seen)
            animation.SetVisibleFromScene(false);
    });
    // Without an on-screen camera no camera end would ever apply them, and a pending node
    // keeps the pointer of a renderer that may be destroyed before the next camera.
    if (m_CullingDepth == 0)
        EndCameraRender();
}

void CreateRendererScene()
{
    if (RendererSceneInternal::gScene == nullptr)
        RendererSceneInternal::gScene = new RendererScene();
}

void DestroyRendererScene()
{
    delete RendererSceneInternal::gScene;
    RendererSceneInternal::gScene = nullptr;
}
