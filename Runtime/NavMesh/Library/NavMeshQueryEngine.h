#pragma once

#include "Runtime/NavMesh/Library/NavStatus.h"
#include "Runtime/NavMesh/Library/NavTileSet.h"

// Costs per area (the navigation layer 0..31) and the include mask of a query.
struct NavMeshQueryFilter
{
    float areaCost[32];
    uint32_t includeMask;

    static void Init(NavMeshQueryFilter& filter, uint32_t mask);
    static void Init(NavMeshQueryFilter& filter) { Init(filter, 0xFFFFFFFFu); }
    bool PassFilter(const NavPoly& poly) const
    {
        if ((poly.flags & includeMask) == 0)
            return false;
        if (poly.GetType() == kNavPolyTypeOffMeshConnection && (poly.OffMeshState() & kNavOffMeshActive) == 0)
            return false;
        return true;
    }
};

// Heights under a point from another source than the detail meshes (terrains).
class dtHeightQuery
{
public:
    virtual bool GetHeight(NavPolyRef ref, const float* pos, float* height) const = 0;

protected:
    ~dtHeightQuery() {}
};

struct NavNode
{
    float pos[3];
    float cost;
    float total;
    uint32_t pidxAndFlags;
    NavPolyRef id;
    // The search's own bookkeeping: the heuristic once worked out (negative before) and the
    // node's place in the open list, so that neither is looked for again.
    float heuristic;
    int heapIndex;

    enum : uint32_t { kParentMask = 0x3FFFFFFFu, kOpen = 0x40000000u, kClosed = 0x80000000u };
    uint32_t Parent() const { return pidxAndFlags & kParentMask; }
    void SetParent(uint32_t p) { pidxAndFlags = (pidxAndFlags & ~kParentMask) | (p & kParentMask); }
    bool Has(uint32_t f) const { return (pidxAndFlags & f) != 0; }
    void Set(uint32_t f) { pidxAndFlags |= f; }
    void Clear(uint32_t f) { pidxAndFlags &= ~f; }
};

class NavNodePool
{
public:
    bool Init(int maxNodes, int hashSize);
    void Release();
    void Clear();
    NavNode* GetNode(NavPolyRef id);
    NavNode* FindNode(NavPolyRef id);
    uint32_t GetNodeIdx(const NavNode* node) const { return node ? (uint32_t)(node - m_Nodes) + 1 : 0; }
    NavNode* GetNodeAtIdx(uint32_t idx) { return idx ? &m_Nodes[idx - 1] : nullptr; }
    int GetNodeCount() const { return m_NodeCount; }
    int GetMaxNodes() const { return m_MaxNodes; }

private:
    NavNode* m_Nodes;
    uint16_t* m_First;
    uint16_t* m_Next;
    int m_MaxNodes;
    int m_HashSize;
    int m_NodeCount;
};

inline uint32_t NavHashRef(uint32_t a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

// Inline: the path search looks up every neighbour it reaches.
inline NavNode* NavNodePool::GetNode(NavPolyRef id)
{
    const uint32_t bucket = NavHashRef(id) & (uint32_t)(m_HashSize - 1);
    for (uint16_t i = m_First[bucket]; i != 0xFFFF; i = m_Next[i])
        if (m_Nodes[i].id == id)
            return &m_Nodes[i];
    if (m_NodeCount >= m_MaxNodes)
        return nullptr;
    const uint16_t i = (uint16_t)m_NodeCount++;
    NavNode* node = &m_Nodes[i];
    node->pidxAndFlags = 0;
    node->cost = 0;
    node->total = 0;
    node->heuristic = -1;
    node->heapIndex = -1;
    node->id = id;
    m_Next[i] = m_First[bucket];
    m_First[bucket] = i;
    return node;
}

// A binary heap on the nodes' totals. Each entry keeps a copy of its node's total, taken by
// Push and Modify, so that ordering the heap reads only the heap.
class NavNodeQueue
{
public:
    bool Init(int capacity);
    void Release();
    void Clear() { m_Size = 0; }
    NavNode* Top() { return m_Heap[0].node; }
    NavNode* Pop();
    void Push(NavNode* node);
    void Modify(NavNode* node);
    bool Empty() const { return m_Size == 0; }

private:
    struct Entry
    {
        float total;
        NavNode* node;
    };
    void BubbleUp(int i, Entry entry);
    void TrickleDown(int i, Entry entry);
    Entry* m_Heap;
    int m_Capacity;
    int m_Size;
};

class NavMeshQueryEngine
{
public:
    NavStatus Init(const NavTileSet* tileSet, int maxNodes);
    void Release();
    const NavTileSet* GetTileSet() const { return m_TileSet; }
    void SetHeightQuery(const dtHeightQuery* query) { m_HeightQuery = query; }
    const dtHeightQuery* GetHeightQuery() const { return m_HeightQuery; }

    NavStatus FindNearestPoly(const float* center, const float* extents, const NavMeshQueryFilter* filter, NavPolyRef* nearestRef, float* nearestPos) const;
    NavStatus ClosestPointOnPoly(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus ClosestPointOnPolyBoundary(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus GetPolyHeight(NavPolyRef ref, const float* pos, float* height) const;

    NavStatus InitSlicedFindPath(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos, const NavMeshQueryFilter* filter);
    NavStatus UpdateSlicedFindPath(int maxIterations, int* doneIterations);
    NavStatus FinalizeSlicedFindPath(NavPolyRef* path, int* pathCount, int maxPath);
    NavStatus FinalizeSlicedFindPathPartial(const NavPolyRef* existing, int existingCount, NavPolyRef* path, int* pathCount, int maxPath);

    NavStatus GetPortalPoints(NavPolyRef from, NavPolyRef to, float* left, float* right, unsigned char& fromType, unsigned char& toType) const;
    NavStatus GetPortalPoints(NavPolyRef from, const NavPoly* fromPoly, const NavTile* fromTile, NavPolyRef to, const NavPoly* toPoly,
        const NavTile* toTile, float* left, float* right) const;
    // The portal of one of fromPoly's links, without looking the link up.
    NavStatus GetPortalPoints(const NavLink* link, const NavPoly* fromPoly, const NavTile* fromTile, const NavPoly* toPoly,
        const NavTile* toTile, float* left, float* right) const;

    NavStatus FindStraightPath(const float* startPos, const float* endPos, const NavPolyRef* path, int pathCount, float* straightPath,
        unsigned char* straightPathFlags, NavPolyRef* straightPathRefs, int* straightCount, int maxStraight) const;

    // Slides from startPos towards endPos over the surface; the polygons passed run from the
    // start polygon to the one the result lies on.
    NavStatus MoveAlongSurface(NavPolyRef startRef, const float* startPos, const float* endPos, const NavMeshQueryFilter* filter,
        float* resultPos, NavPolyRef* visited, int* visitedCount, int maxVisited);
    // t is FLT_MAX when endPos lies on the surface reached; path is optional.
    NavStatus Raycast(NavPolyRef startRef, const float* startPos, const float* endPos, const NavMeshQueryFilter* filter, float* t,
        float* hitPos, float* hitNormal, NavPolyRef* path, int* pathCount, int maxPath) const;
    // What travel along the ray costs up to the first wall or blocking polygon.
    NavStatus RaycastCost(NavPolyRef startRef, const float* startPos, const float* endPos, const NavMeshQueryFilter* filter, float* t,
        float* hitNormal, uint32_t* blockingFlags, float* cost) const;
    NavStatus FindLocalNeighbourhood(NavPolyRef startRef, const float* centerPos, float radius, const NavMeshQueryFilter* filter,
        NavPolyRef* resultRef, NavPolyRef* resultParent, int* resultCount, int maxResult);
    // Six floats per segment; segmentRefs is optional (without it portals are left out).
    NavStatus GetPolyWallSegments(NavPolyRef ref, const NavMeshQueryFilter* filter, float* segmentVerts, NavPolyRef* segmentRefs,
        int* segmentCount, int maxSegments) const;

    NavNodePool* GetNodePool() { return &m_NodePool; }

private:
    bool GetPolyHeightFromFan(const NavTile* tile, const NavPoly* poly, const float* pos, float* h) const;
    NavStatus GetPolyHeight(const NavTile* tile, const NavPoly* poly, NavPolyRef ref, const float* pos, float* height) const;
    void ClosestPointOnPoly(const NavTile* tile, const NavPoly* poly, NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus ClosestPointOnGroundPoly(const NavTile* tile, const NavPoly* poly, NavPolyRef ref, const float* pos, float* closest) const;
    float AreaFactor(const NavTile* tile, const NavPoly* poly) const;

    const NavTileSet* m_TileSet;
    const dtHeightQuery* m_HeightQuery;
    struct QueryData
    {
        NavStatus status;
        NavNode* lastBestNode;
        float lastBestNodeCost;
        NavPolyRef startRef, endRef;
        float startPos[3], endPos[3];
        const NavMeshQueryFilter* filter;
    } m_Query;
    NavNodePool m_TinyNodePool;
    NavNodePool m_NodePool;
    NavNodeQueue m_OpenList;
};

NavMeshQueryEngine* CreateNavMeshQueryEngine(const NavTileSet* tileSet, int maxNodes);
void DestroyNavMeshQueryEngine(NavMeshQueryEngine* engine);

// A part of a polygon edge, in 255ths of the edge.
struct NavInterval
{
    NavPolyRef ref;
    short tmin, tmax;
};
// Keeps the intervals ordered by their start; a full list ignores the new one.
void NavInsertInterval(NavInterval* ints, int& count, int maxInts, short tmin, short tmax, NavPolyRef ref);

enum NavStraightPathFlags
{
    kNavStraightPathStart = 1,
    kNavStraightPathEnd = 2,
    kNavStraightPathOffMeshConnection = 4
};
