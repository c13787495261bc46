/*
 * Holds path requests in a fixed set of slots and works through them in ring order with one shared
 * query engine. Submit fills a free slot and returns a handle, Update advances the searches, Poll
 * reports a request's status, and Take copies out the result and frees the slot. A handle of 0
 * marks a free slot, so the lookups reject it.
 */
#include "Runtime/NavMesh/Library/NavGeometry.h"
#include "Runtime/NavMesh/Library/PathRequestQueue.h"

void PathRequestQueue::Clear()
{
    // The path pointers are dropped without being freed, so this suits only slots that own no
    // buffers yet; Purge is what frees them.
    for (PathRequest& slot : m_Slots)
    {
        NavMeshQueryFilter::Init(slot.filter);
        slot.path = nullptr;
        slot.handle = 0;
        slot.status = 0;
        slot.pathCount = 0;
        slot.keepAlive = 0;
        slot.stamp = 0;
    }
    m_NextHandle = 1;
    m_MaxPathSize = 0;
    m_Head = 0;
    m_Query = nullptr;
}

void PathRequestQueue::Purge()
{
    DestroyNavMeshQueryEngine(m_Query);
    m_Query = nullptr;
    for (PathRequest& slot : m_Slots)
    {
        NavFree(slot.path);
        slot.path = nullptr;
        slot.handle = 0;
    }
}

bool PathRequestQueue::Init(int maxPathSize, int maxSearchNodes, const NavTileSet* tileSet)
{
    Purge();
    m_Query = CreateNavMeshQueryEngine(tileSet, maxSearchNodes);
    if (m_Query == nullptr || maxPathSize <= 0)
        return false;
    m_MaxPathSize = maxPathSize;
    for (PathRequest& slot : m_Slots)
    {
        slot.handle = 0;
        slot.path = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * (size_t)maxPathSize));
        if (slot.path == nullptr)
            return false;
    }
    m_Head = 0;
    return true;
}

uint32_t PathRequestQueue::Submit(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos, const NavMeshQueryFilter& filter)
{
    if (m_Query == nullptr)
        return 0;
    for (PathRequest& slot : m_Slots)
    {
        if (slot.handle != 0)
            continue;
        slot.handle = m_NextHandle++;
        // The counter skips 0 when it wraps: after 4294967295 the next handle is 1.
        if (m_NextHandle == 0)
            m_NextHandle = 1;
        NavVcopy(slot.startPos, startPos);
        NavVcopy(slot.endPos, endPos);
        slot.startRef = startRef;
        slot.endRef = endRef;
        slot.pathCount = 0;
        slot.status = 0;
        slot.keepAlive = 0;
        slot.filter = filter;
        return slot.handle;
    }
    return 0;
}

void PathRequestQueue::Update(int maxIterations)
{
    if (m_Query == nullptr)
        return;
    int budget = maxIterations;
    for (int i = 0; i < kSlotCount; ++i)
    {
        PathRequest& slot = m_Slots[m_Head % kSlotCount];
        if (slot.handle == 0)
        {
            m_Head++;
            continue;
        }
        if (NavStatusSucceed(slot.status) || NavStatusFailed(slot.status))
        {
            // A finished request outlives two visits and is freed on the third (keepAlive 1, 2,
            // 3), so a result nobody takes can't hold its slot for good.
            if (++slot.keepAlive > 2)
            {
                slot.handle = 0;
                slot.status = 0;
            }
            m_Head++;
            continue;
        }
        // Status 0 means submitted but not started. The query gets the slot's own copy of the
        // filter, which stays in place while the search runs over later calls.
        if (slot.status == 0)
        {
            slot.status = m_Query->InitSlicedFindPath(slot.startRef, slot.endRef, slot.startPos, slot.endPos, &slot.filter);
            slot.stamp = m_Query->GetTileSet() != nullptr ? m_Query->GetTileSet()->GetStamp() : 0;
        }
        if (NavStatusInProgress(slot.status))
        {
            int done = 0;
            slot.status = m_Query->UpdateSlicedFindPath(budget, &done);
            budget -= done;
        }
        if (NavStatusSucceed(slot.status))
            slot.status = m_Query->FinalizeSlicedFindPath(slot.path, &slot.pathCount, m_MaxPathSize);
        // With the budget spent, m_Head stays on this slot, so the next call resumes here.
        if (budget <= 0)
            break;
        m_Head++;
    }
}

NavStatus PathRequestQueue::Poll(uint32_t handle) const
{
    for (const PathRequest& slot : m_Slots)
        if (handle != 0 && slot.handle == handle)
            return slot.status;
    return kNavFailure;
}

NavStatus PathRequestQueue::Take(uint32_t handle, NavPolyRef* path, int maxPath, int* count, uint32_t* stamp)
{
    for (PathRequest& slot : m_Slots)
    {
        if (handle == 0 || slot.handle != handle)
            continue;
        slot.handle = 0;
        slot.status = 0;
        // The status is not looked at, so callers Poll first. A longer path is cut to fit: 40
        // polygons with room for 32 give a count of 32.
        const int n = slot.pathCount < maxPath ? slot.pathCount : maxPath;
        for (int i = 0; i < n; ++i)
            path[i] = slot.path[i];
        *count = n > 0 ? n : 0;
        *stamp = slot.stamp;
        return kNavSuccess;
    }
    return kNavFailure;
}

void PathRequestQueue::ForgetStamp(uint32_t handle)
{
    // Only a running search loses its stamp; Take then reports 0 for it.
    for (PathRequest& slot : m_Slots)
        if (handle != 0 && slot.handle == handle && NavStatusInProgress(slot.status))
            slot.stamp = 0;
}
