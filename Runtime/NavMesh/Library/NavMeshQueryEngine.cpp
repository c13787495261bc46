/*
 * Answers queries on a navigation mesh: the nearest polygon, closest points and heights, portals
 * between polygons, an A* path search and the corners of the resulting path. The search runs in
 * slices: InitSlicedFindPath sets up m_Query and the first node, UpdateSlicedFindPath expands
 * nodes within an iteration budget, and a Finalize call turns parent links into a polygon list and
 * wipes m_Query. There is one m_Query per engine, so starting a search discards the one before.
 * The open list points at nodes owned by the node pool, so the two are cleared together.
 * FindStraightPath works from a polygon list alone and needs no search state.
 */
#include <cfloat>
#include <algorithm>
#include <cstring>
#include <vector>
#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"

namespace
{
    // Keeps the estimate slightly below the straight distance, 99.9 for 100 units, so that
    // rounding does not push it above the real remaining cost. Area costs below 1 can still make
    // the real cost smaller than the estimate.
    const float kHScale = 0.999f;
}

void NavMeshQueryFilter::Init(NavMeshQueryFilter& filter, uint32_t mask)
{
    // With a cost of 1 for every area, path cost is simply distance travelled.
    for (int i = 0; i < 32; ++i)
        filter.areaCost[i] = 1.0f;
    filter.includeMask = mask;
}

// ---- node pool

bool NavNodePool::Init(int maxNodes, int hashSize)
{
    m_MaxNodes = maxNodes;
    // Must be a power of two, because FindNode picks the chain by masking with m_HashSize - 1.
    m_HashSize = hashSize;
    m_NodeCount = 0;
    m_Nodes = static_cast<NavNode*>(NavAlloc(sizeof(NavNode) * (size_t)maxNodes));
    m_Next = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * (size_t)maxNodes));
    m_First = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * (size_t)hashSize));
    // Blocks that were allocated stay in the members on failure; the engine's Release hands them
    // back when CreateNavMeshQueryEngine gives up.
    if (m_Nodes == nullptr || m_Next == nullptr || m_First == nullptr)
        return false;
    // Filling with 0xFF bytes sets every entry to 0xFFFF, the end-of-chain mark. That value can
    // therefore never be a node index, which is why the engine allows at most 0xFFFE nodes.
    std::memset(m_First, 0xFF, sizeof(uint16_t) * (size_t)hashSize);
    std::memset(m_Next, 0xFF, sizeof(uint16_t) * (size_t)maxNodes);
    return true;
}

void NavNodePool::Release()
{
    NavFree(m_Nodes);
    NavFree(m_Next);
    NavFree(m_First);
    m_Nodes = nullptr;
    m_Next = m_First = nullptr;
}

void NavNodePool::Clear()
{
    // Resetting the chain heads is enough: old m_Next entries can't be reached without them. Node
    // pointers kept from an earlier search must not be used afterwards, since the same slots are
    // handed out again.
    std::memset(m_First, 0xFF, sizeof(uint16_t) * (size_t)m_HashSize);
    m_NodeCount = 0;
}

// Looks a node up without creating one, so null means the current search has not reached that
// polygon.
NavNode* NavNodePool::FindNode(NavPolyRef id)
{
    const uint32_t bucket = NavHashRef(id) & (uint32_t)(m_HashSize - 1);
    for (uint16_t i = m_First[bucket]; i != 0xFFFF; i = m_Next[i])
        if (m_Nodes[i].id == id)
            return &m_Nodes[i];
    return nullptr;
}

// ---- open list

bool NavNodeQueue::Init(int capacity)
{
    m_Capacity = capacity;
    m_Size = 0;
    m_Heap = static_cast<Entry*>(NavAlloc(sizeof(Entry) * (size_t)(capacity + 1)));
    return m_Heap != nullptr;
}

void NavNodeQueue::Release()
{
    NavFree(m_Heap);
    m_Heap = nullptr;
}

// Moves a gap up from slot i until the parent is no dearer, then drops the entry in. Each entry
// moved on the way gets its new heapIndex, which Modify depends on. From slot 5 the parents are 2
// and then 0.
void NavNodeQueue::BubbleUp(int i, Entry entry)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_Heap[parent].total > entry.total)
    {
        m_Heap[i] = m_Heap[parent];
        m_Heap[i].node->heapIndex = i;
        i = parent;
        parent = (i - 1) / 2;
    }
    m_Heap[i] = entry;
    entry.node->heapIndex = i;
}

// Sends the gap down to a leaf along the cheaper children without comparing against the entry,
// then lets BubbleUp lift the entry to its place. This suits Pop, whose entry comes from the end
// of the heap and tends to belong low down.
void NavNodeQueue::TrickleDown(int i, Entry entry)
{
    int child = i * 2 + 1;
    while (child < m_Size)
    {
        if (child + 1 < m_Size && m_Heap[child].total > m_Heap[child + 1].total)
            child++;
        m_Heap[i] = m_Heap[child];
        m_Heap[i].node->heapIndex = i;
        i = child;
        child = i * 2 + 1;
    }
    BubbleUp(i, entry);
}

// The list must not be empty: slot 0 is read without a test.
NavNode* NavNodeQueue::Pop()
{
    NavNode* result = m_Heap[0].node;
    m_Size--;
    TrickleDown(0, m_Heap[m_Size]);
    // Has to come after TrickleDown. When the last node is popped, TrickleDown writes that same
    // entry back to slot 0 and sets its heapIndex to 0.
    result->heapIndex = -1;
    return result;
}

void NavNodeQueue::Push(NavNode* node)
{
    // A full list drops the node without a word. The engine gives the list as many slots as the
    // pool has nodes and pushes a node only while it isn't open.
    if (m_Size >= m_Capacity)
        return;
    m_Size++;
    BubbleUp(m_Size - 1, Entry{ node->total, node });
}

// Call this after lowering node->total. The heap compares its own copies of the totals, so
// changing the node alone does not reorder it. The entry is only moved up, so a raised total would
// leave the heap out of order.
void NavNodeQueue::Modify(NavNode* node)
{
    // The node knows its place; a stale one falls back to looking for it.
    int i = node->heapIndex;
    if (i < 0 || i >= m_Size || m_Heap[i].node != node)
    {
        for (i = 0; i < m_Size && m_Heap[i].node != node; ++i)
        {
        }
        // The node is not in the list, so there is nothing to move.
        if (i == m_Size)
            return;
    }
    BubbleUp(i, Entry{ node->total, node });
}

// ---- engine

NavMeshQueryEngine* CreateNavMeshQueryEngine(const NavTileSet* tileSet, int maxNodes)
{
    void* mem = NavAlloc(sizeof(NavMeshQueryEngine));
    if (mem == nullptr)
        return nullptr;
    // No constructor runs, so the zeroed bytes are the engine's initial state. They also let
    // Release meet null pointers, not garbage, when Init fails before every pool is allocated. A
    // member that needs a constructor would break this.
    std::memset(mem, 0, sizeof(NavMeshQueryEngine));
    NavMeshQueryEngine* engine = static_cast<NavMeshQueryEngine*>(mem);
    if (NavStatusFailed(engine->Init(tileSet, maxNodes)))
    {
        DestroyNavMeshQueryEngine(engine);
        return nullptr;
    }
    return engine;
}

void DestroyNavMeshQueryEngine(NavMeshQueryEngine* engine)
{
    if (engine == nullptr)
        return;
    engine->Release();
    NavFree(engine);
}

// Returns only the engine's own working memory. The tile set is borrowed, so it must stay alive
// for as long as queries are made.
void NavMeshQueryEngine::Release()
{
    m_TinyNodePool.Release();
    m_NodePool.Release();
    m_OpenList.Release();
}

NavStatus NavMeshQueryEngine::Init(const NavTileSet* tileSet, int maxNodes)
{
    // Node indices are 16 bits wide in the pool's chains.
    if (maxNodes <= 0 || maxNodes > 0xFFFE)
        return kNavFailure | kNavInvalidParam;
    m_TileSet = tileSet;
    if (!m_TinyNodePool.Init(64, 32))
        return kNavFailure | kNavOutOfMemory;
    // As many chains as nodes, so that a lookup in a full pool walks about one node.
    int hashSize = (int)NavNextPow2((unsigned)maxNodes);
    if (hashSize < 1)
        hashSize = 1;
    if (!m_NodePool.Init(maxNodes, hashSize))
        return kNavFailure | kNavOutOfMemory;
    if (!m_OpenList.Init(maxNodes))
        return kNavFailure | kNavOutOfMemory;
    return kNavSuccess;
}

// Cost per unit of distance inside the polygon. It reads the filter of the running search, so it
// depends on m_Query being set up; with no filter there it returns 1.
float NavMeshQueryEngine::AreaFactor(const NavTile* tile, const NavPoly* poly) const
{
    if (poly->GetType() == kNavPolyTypeOffMeshConnection && (poly->OffMeshState() & kNavOffMeshCostOverride) != 0)
    {
        // Off-mesh polygons are matched to their connections by position: with offMeshBase 40,
        // polygon 42 uses connection 2. An index out of range falls through to the area cost.
        const int i = (int)(poly - tile->polys) - tile->header->offMeshBase;
        if (i >= 0 && i < tile->header->offMeshConCount)
            return tile->offMeshCons[i].cost;
    }
    return m_Query.filter != nullptr ? m_Query.filter->areaCost[poly->GetArea()] : 1.0f;
}

// Returns success even when nothing is found, so callers must check nearestRef for 0; nearestPos
// is then left unwritten. The extents choose which tiles and tree nodes are looked at, but the
// distance itself is not tested against them, so the point returned can lie outside the box. A
// null filter rejects every polygon.
NavStatus NavMeshQueryEngine::FindNearestPoly(const float* center, const float* extents, const NavMeshQueryFilter* filter,
    NavPolyRef* nearestRef, float* nearestPos) const
{
    float bmin[3], bmax[3];
    NavVsub(bmin, center, extents);
    NavVadd(bmax, center, extents);
    NavPolyRef bestRef = 0;
    float bestDist = FLT_MAX;
    float bestPos[3];
    NavVcopy(bestPos, center);

    auto searchTile = [&](const NavTile* tile) {
        const NavPolyRef base = m_TileSet->GetPolyRefBase(tile);
        auto testPoly = [&](int ip) {
            const NavPoly* poly = &tile->polys[ip];
            if (poly->GetType() == kNavPolyTypeOffMeshConnection || filter == nullptr || !filter->PassFilter(*poly))
                return;
            float pt[3];
            ClosestPointOnGroundPoly(tile, poly, base | (NavPolyRef)ip, center, pt);
            const float d = NavVdistSqr(center, pt);
            // On equal distances the first polygon found wins, so the order in which tiles are
            // visited can decide the result.
            if (d < bestDist)
            {
                bestDist = d;
                bestRef = base | (NavPolyRef)ip;
                NavVcopy(bestPos, pt);
            }
        };
        if (tile->bvTree != nullptr)
        {
            NavPolyRef polys[128];
            int start = 0;
            // Walked in batches so a large tile is never cut off at the batch size.
            const NavBVNode* node = tile->bvTree;
            const NavBVNode* end = tile->bvTree + tile->header->bvNodeCount;
            const float* tbmin = tile->header->bmin;
            const float* tbmax = tile->header->bmax;
            const float qfac = tile->header->bvQuantFactor;
            uint16_t qmin[3], qmax[3];
            for (int k = 0; k < 3; ++k)
            {
                // The box is clamped to the tile and measured from its lower corner, in the units
                // of the tree's quantised bounds.
                const float mn = std::fmin(std::fmax(bmin[k], tbmin[k]), tbmax[k]) - tbmin[k];
                const float mx = std::fmin(std::fmax(bmax[k], tbmin[k]), tbmax[k]) - tbmin[k];
                // Rounding the lower bound down to even and the upper bound up to odd can only
                // widen the box, so no touching node is missed. With a factor of 10, offsets 0.75
                // and 1.25 become 6 and 13.
                qmin[k] = (uint16_t)((uint32_t)std::fmin(std::fmax(qfac * mn, 0.0f), 65535.0f) & 0xFFFE);
                qmax[k] = (uint16_t)((uint32_t)std::fmin(std::fmax(qfac * mx + 1, 0.0f), 65535.0f) | 1);
            }
            (void)polys;
            (void)start;
            // The tree is a flat array in depth-first order. A leaf holds a polygon index of 0 or
            // more; an inner node holds minus the number of entries to skip when its box is
            // missed, so -5 jumps five nodes ahead. An overlapping inner node simply leads on to
            // its first child.
            while (node < end)
            {
                const bool overlap = NavOverlapQuantBounds(qmin, qmax, node->bmin, node->bmax);
                const bool isLeaf = node->i >= 0;
                if (isLeaf && overlap)
                    testPoly(node->i);
                if (overlap || isLeaf)
                    node++;
                else
                    node += -node->i;
            }
        }
        else
        {
            for (int i = 0; i < tile->header->polyCount; ++i)
                testPoly(i);
        }
        // Anything nearer than the best point so far lies within that distance on each axis, so
        // the box for later tiles can shrink. With the centre at x = 10, a reach of 8 and a hit 2
        // units away, x narrows from 2..18 to 8..12. It never grows past the requested extents.
        if (bestRef != 0)
        {
            const float d = std::sqrt(bestDist);
            for (int k = 0; k < 3; ++k)
            {
                bmin[k] = std::fmax(bmin[k], center[k] - d);
                bmax[k] = std::fmin(bmax[k], center[k] + d);
            }
        }
    };

    int cx, cy;
    m_TileSet->CalcTileLoc(center, &cx, &cy);
    NavTile* tiles[32];
    // The tile under the centre goes first because a close hit there shrinks the box before the
    // range of remaining cells is worked out.
    int n = m_TileSet->GetTilesAt(cx, cy, tiles, 32);
    for (int i = 0; i < n; ++i)
        searchTile(tiles[i]);
    int minx, miny, maxx, maxy;
    m_TileSet->CalcTileLoc(bmin, &minx, &miny);
    m_TileSet->CalcTileLoc(bmax, &maxx, &maxy);
    // Computed in double because the cell range can be too large for int.
    const double cellCount = ((double)maxx - minx + 1) * ((double)maxy - miny + 1);
    // Only the centre cell is in range, and it has been searched already.
    if ((minx == cx && maxx == cx && miny == cy && maxy == cy) || minx > maxx || miny > maxy)
    {
    }
    else if (cellCount > (double)m_TileSet->GetMaxTiles() * 4)
    {
        // A box wider than the tiles there are: walk the slots in row order instead of the cells.
        std::vector<const NavTile*> inRange;
        for (int i = 0; i < m_TileSet->GetMaxTiles(); ++i)
        {
            const NavTile* tile = m_TileSet->GetTile(i);
            if (tile->header != nullptr && tile->header->x >= minx && tile->header->x <= maxx && tile->header->y >= miny
                && tile->header->y <= maxy && !(tile->header->x == cx && tile->header->y == cy))
                inRange.push_back(tile);
        }
        // Gives the same order as the cell walk below, by y and then x, so that ties in distance
        // are settled alike between cells.
        std::stable_sort(inRange.begin(), inRange.end(), [](const NavTile* a, const NavTile* b) {
            return a->header->y != b->header->y ? a->header->y < b->header->y : a->header->x < b->header->x;
        });
        for (const NavTile* tile : inRange)
            searchTile(tile);
    }
    else
    {
        // 64-bit counters, because an int counter would overflow when the last cell is the largest
        // int.
        for (int64_t y = miny; y <= maxy; ++y)
        {
            for (int64_t x = minx; x <= maxx; ++x)
            {
                if (x == cx && y == cy)
                    continue;
                n = m_TileSet->GetTilesAt((int)x, (int)y, tiles, 32);
                for (int i = 0; i < n; ++i)
                    searchTile(tiles[i]);
            }
        }
    }
    if (nearestRef != nullptr)
        *nearestRef = bestRef;
    if (nearestPos != nullptr && bestRef != 0)
        NavVcopy(nearestPos, bestPos);
    return kNavSuccess;
}

// Splits the convex polygon into triangles around vertex 0, so five vertices give (0,1,2), (0,2,3)
// and (0,3,4). It is the fallback for when the detail mesh has no height at the point.
bool NavMeshQueryEngine::GetPolyHeightFromFan(const NavTile* tile, const NavPoly* poly, const float* pos, float* h) const
{
    for (int i = 2; i < poly->vertCount; ++i)
    {
        if (NavClosestHeightPointTriangle(pos, &tile->verts[poly->verts[0] * 3], &tile->verts[poly->verts[i - 1] * 3],
                &tile->verts[poly->verts[i] * 3], *h))
            return true;
    }
    return false;
}

NavStatus NavMeshQueryEngine::ClosestPointOnGroundPoly(const NavTile* tile, const NavPoly* poly, NavPolyRef ref, const float* pos, float* closest) const
{
    // The vertices are read in place; outside the polygon the point moves to the nearest
    // point of its nearest edge (the first of equally near ones).
    const float* verts[kNavMaxVertsPerPoly];
    float edged[kNavMaxVertsPerPoly], edget[kNavMaxVertsPerPoly];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        verts[i] = &tile->verts[poly->verts[i] * 3];
    bool inside = false;
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        const float* vi = verts[i];
        const float* vj = verts[j];
        if (((vi[2] > pos[2]) != (vj[2] > pos[2])) && (pos[0] < (vj[0] - vi[0]) * (pos[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        // Slot j belongs to the edge that starts at vertex j, which is why the interpolation
        // further down goes from vertex imin to the one after it, wrapping to 0.
        edged[j] = NavDistancePointSegmentSqr2D(pos, vj, vi, edget[j]);
    }
    NavVcopy(closest, pos);
    if (!inside)
    {
        float dmin = edged[0];
        int imin = 0;
        for (int i = 1; i < nv; ++i)
        {
            if (edged[i] < dmin)
            {
                dmin = edged[i];
                imin = i;
            }
        }
        NavVlerp(closest, verts[imin], verts[imin + 1 < nv ? imin + 1 : 0], edget[imin]);
    }
    float h;
    // The height is looked up at the moved point, not at pos. If neither lookup succeeds, y stays
    // as it was: that of pos when inside, or the one interpolated along the edge when outside.
    if (!NavStatusFailed(GetPolyHeight(tile, poly, ref, closest, &h)))
        closest[1] = h;
    else if ((tile->header->flags & kNavTileHighestDetail) != 0 && GetPolyHeightFromFan(tile, poly, closest, &h))
        closest[1] = h;
    return kNavSuccess;
}

NavStatus NavMeshQueryEngine::ClosestPointOnPoly(NavPolyRef ref, const float* pos, float* closest) const
{
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    ClosestPointOnPoly(tile, poly, ref, pos, closest);
    return kNavSuccess;
}

void NavMeshQueryEngine::ClosestPointOnPoly(const NavTile* tile, const NavPoly* poly, NavPolyRef ref, const float* pos, float* closest) const
{
    if (poly->GetType() == kNavPolyTypeOffMeshConnection)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        // A link has no surface, so the answer is one of its two ends and never a point between
        // them; on a tie it is the second.
        NavVcopy(closest, NavVdistSqr(pos, v0) < NavVdistSqr(pos, v1) ? v0 : v1);
        return;
    }
    ClosestPointOnGroundPoly(tile, poly, ref, pos, closest);
}

NavStatus NavMeshQueryEngine::ClosestPointOnPolyBoundary(NavPolyRef ref, const float* pos, float* closest) const
{
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    float verts[kNavMaxVertsPerPoly * 3], edged[kNavMaxVertsPerPoly], edget[kNavMaxVertsPerPoly];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        NavVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    // A point inside in x/z comes back unchanged, y included. Outside, the result is interpolated
    // between the polygon's own vertices and the detail mesh is not consulted, unlike in
    // ClosestPointOnPoly.
    if (NavDistancePointPolyEdgesSqr(pos, verts, nv, edged, edget))
    {
        NavVcopy(closest, pos);
        return kNavSuccess;
    }
    float dmin = edged[0];
    int imin = 0;
    for (int i = 1; i < nv; ++i)
    {
        if (edged[i] < dmin)
        {
            dmin = edged[i];
            imin = i;
        }
    }
    NavVlerp(closest, &verts[imin * 3], &verts[((imin + 1) % nv) * 3], edget[imin]);
    return kNavSuccess;
}

NavStatus NavMeshQueryEngine::GetPolyHeight(NavPolyRef ref, const float* pos, float* height) const
{
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(ref, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    return GetPolyHeight(tile, poly, ref, pos, height);
}

// height may be null, which turns the call into a test of whether a height exists at pos. Failure
// on a ground polygon usually means that pos is not above or below it in x/z.
NavStatus NavMeshQueryEngine::GetPolyHeight(const NavTile* tile, const NavPoly* poly, NavPolyRef ref, const float* pos, float* height) const
{
    if (poly->GetType() == kNavPolyTypeOffMeshConnection)
    {
        if (height == nullptr)
            return kNavSuccess;
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        const float d0 = NavVdist(pos, v0), d1 = NavVdist(pos, v1);
        // The height is blended by the distances to both ends: with ends at 2 and 6, and distances
        // 1 and 3, it is 2 + 4 * 1/4 = 3. The sum is 0 only when both ends coincide with pos, and
        // dividing by it must then be avoided.
        const float sum = d0 + d1;
        *height = sum > 0 ? v0[1] + (v1[1] - v0[1]) * d0 / sum : v0[1];
        return kNavSuccess;
    }
    // When a height query is set it has the last word: if it finds nothing, the call fails and the
    // detail mesh is not tried.
    if (m_HeightQuery != nullptr)
    {
        float h = 0;
        if (m_HeightQuery->GetHeight(ref, pos, &h))
        {
            if (height != nullptr)
                *height = h;
            return kNavSuccess;
        }
        return kNavFailure | kNavInvalidParam;
    }
    const uint32_t ip = (uint32_t)(poly - tile->polys);
    // Detail meshes share the polygon's index, so a polygon past their count has none.
    if ((int)ip >= tile->header->detailMeshCount)
        return kNavFailure | kNavInvalidParam;
    const NavPolyDetail* pd = &tile->detailMeshes[ip];
    const bool highest = (tile->header->flags & kNavTileHighestDetail) != 0;
    bool found = false;
    float best = -FLT_MAX;
    for (int j = 0; j < pd->triCount; ++j)
    {
        // Each triangle takes four entries, the first three being vertex indices. Indices below
        // vertCount mean the polygon's own vertices and the rest count on from vertBase: with five
        // vertices and vertBase 100, index 7 is detail vertex 102.
        const uint16_t* t = &tile->detailTris[(pd->triBase + j) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = t[k] < poly->vertCount ? &tile->verts[poly->verts[t[k]] * 3] : &tile->detailVerts[(pd->vertBase + (t[k] - poly->vertCount)) * 3];
        float h;
        if (NavClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
        {
            // Without the flag the first triangle hit settles the height. With it, every triangle
            // is tried and the highest hit is kept, which matters where triangles lie above one
            // another.
            if (!highest)
            {
                if (height != nullptr)
                    *height = h;
                return kNavSuccess;
            }
            if (!found || h > best)
                best = h;
            found = true;
        }
    }
    if (!found)
        return kNavFailure | kNavInvalidParam;
    if (height != nullptr)
        *height = best;
    return kNavSuccess;
}

NavStatus NavMeshQueryEngine::GetPortalPoints(NavPolyRef from, NavPolyRef to, float* left, float* right, unsigned char& fromType, unsigned char& toType) const
{
    const NavTile *fromTile, *toTile;
    const NavPoly *fromPoly, *toPoly;
    if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(from, &fromTile, &fromPoly)))
        return kNavFailure | kNavInvalidParam;
    fromType = fromPoly->GetType();
    if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(to, &toTile, &toPoly)))
        return kNavFailure | kNavInvalidParam;
    toType = toPoly->GetType();
    return GetPortalPoints(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
}

NavStatus NavMeshQueryEngine::GetPortalPoints(NavPolyRef, const NavPoly* fromPoly, const NavTile* fromTile, NavPolyRef to,
    const NavPoly* toPoly, const NavTile* toTile, float* left, float* right) const
{
    // Only direct neighbours have a portal, so the call fails unless a link of the first polygon
    // leads to the second.
    for (uint32_t i = fromPoly->firstLink; i != kNavNullLink; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to)
            return GetPortalPoints(&fromTile->links[i], fromPoly, fromTile, toPoly, toTile, left, right);
    return kNavFailure | kNavInvalidParam;
}

NavStatus NavMeshQueryEngine::GetPortalPoints(const NavLink* link, const NavPoly* fromPoly, const NavTile* fromTile, const NavPoly* toPoly,
    const NavTile* toTile, float* left, float* right) const
{
    // Passing through an off-mesh link means passing through one exact point, so both sides of the
    // portal are the same vertex. The funnel in FindStraightPath is thereby forced through it.
    if (fromPoly->GetType() == kNavPolyTypeOffMeshConnection)
    {
        const float* v = &fromTile->verts[fromPoly->verts[link->edge] * 3];
        NavVcopy(left, v);
        NavVcopy(right, v);
        return kNavSuccess;
    }
    if (toPoly->GetType() == kNavPolyTypeOffMeshConnection)
    {
        const NavPolyRef fromRef = m_TileSet->GetPolyRefBase(fromTile) | (NavPolyRef)(fromPoly - fromTile->polys);
        // Which end of the connection is meant is stored on the connection's own link back to the
        // ground polygon, not on the link passed in. Without such a link back the call fails.
        for (uint32_t i = toPoly->firstLink; i != kNavNullLink; i = toTile->links[i].next)
        {
            if (toTile->links[i].ref == fromRef)
            {
                const float* v = &toTile->verts[toPoly->verts[toTile->links[i].edge] * 3];
                NavVcopy(left, v);
                NavVcopy(right, v);
                return kNavSuccess;
            }
        }
        return kNavFailure | kNavInvalidParam;
    }
    const int v0 = fromPoly->verts[link->edge];
    const int v1 = fromPoly->verts[(link->edge + 1) % fromPoly->vertCount];
    NavVcopy(left, &fromTile->verts[v0 * 3]);
    NavVcopy(right, &fromTile->verts[v1 * 3]);
    // The link may cover only part of the edge, given in 255ths: bmin 51 and bmax 204 leave the
    // stretch from 0.2 to 0.8. For a side of 0xFF the range is ignored, and for the full range the
    // vertices are kept exactly.
    if (link->side != 0xFF && !(link->bmin == 0 && link->bmax == 255))
    {
        const float s = 1.0f / 255.0f;
        const float tmin = std::fmax(link->bmin * s, 0.0f);
        const float tmax = std::fmin(link->bmax * s, 1.0f);
        NavVlerp(left, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], tmin);
        NavVlerp(right, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], tmax);
    }
    return kNavSuccess;
}

NavStatus NavMeshQueryEngine::InitSlicedFindPath(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
    const NavMeshQueryFilter* filter)
{
    std::memset(&m_Query, 0, sizeof(m_Query));
    // Stays in place on each early return below, so that a later update or finalize call sees a
    // failed query.
    m_Query.status = kNavFailure;
    m_Query.startRef = startRef;
    m_Query.endRef = endRef;
    NavVcopy(m_Query.startPos, startPos);
    NavVcopy(m_Query.endPos, endPos);
    // Only the pointer is kept, so the filter must stay alive and unchanged until the search is
    // finalized.
    m_Query.filter = filter;
    if (startRef == 0 || endRef == 0 || !m_TileSet->IsValidPolyRef(startRef) || !m_TileSet->IsValidPolyRef(endRef))
        return kNavFailure | kNavInvalidParam;
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    m_TileSet->GetTileAndPolyByRefUnsafe(startRef, &tile, &poly);
    // Only the start polygon is tested here. The end polygon meets the filter when the search
    // reaches it as a neighbour.
    if (filter == nullptr || !filter->PassFilter(*poly))
        return kNavFailure;
    // No node is created in this case, so both finalize methods compare the two references before
    // they touch lastBestNode.
    if (startRef == endRef)
    {
        m_Query.status = kNavSuccess;
        return kNavSuccess;
    }
    // Must happen in the same place as clearing the open list, or the list would point at nodes
    // that are being reused.
    m_NodePool.Clear();
    m_OpenList.Clear();
    float closest[3];
    ClosestPointOnPoly(startRef, endPos, closest);
    const float h = NavVdist(endPos, closest) * kHScale;
    NavNode* start = m_NodePool.GetNode(startRef);
    NavVcopy(start->pos, startPos);
    start->SetParent(0);
    start->cost = 0;
    start->total = h;
    start->id = startRef;
    start->pidxAndFlags = NavNode::kOpen;
    // Push copies the total into the heap, so the node has to be filled in first.
    m_OpenList.Push(start);
    m_Query.status = kNavInProgress;
    // With the start as the best node so far, finalizing gives at least a one-polygon path even if
    // nothing more is reached.
    m_Query.lastBestNode = start;
    m_Query.lastBestNodeCost = h;
    return kNavInProgress;
}

NavStatus NavMeshQueryEngine::UpdateSlicedFindPath(int maxIterations, int* doneIterations)
{
    // A finished or failed search just reports its status again, and doneIterations is not
    // written.
    if (!NavStatusInProgress(m_Query.status))
        return m_Query.status;
    // Tiles can change between slices, so both ends are checked again on each call.
    if (!m_TileSet->IsValidPolyRef(m_Query.startRef) || !m_TileSet->IsValidPolyRef(m_Query.endRef))
    {
        m_Query.status = kNavFailure;
        return kNavFailure;
    }
    const NavTileSet* tileSet = m_TileSet;
    const NavMeshQueryFilter* filter = m_Query.filter;
    const NavPolyRef endRef = m_Query.endRef;
    const float* endPos = m_Query.endPos;
    // Every bit of a reference except the polygon index. If the index took the low 8 bits, 0x1205
    // and 0x12A0 would agree on these bits and so share a tile.
    const NavPolyRef tileBits = ~tileSet->GetPolyMask();
    // A reference that agrees with one already found valid on every bit but the polygon
    // index names a polygon of the same tile: only its index is left to check.
    auto lookUp = [tileSet, tileBits](NavPolyRef ref, NavPolyRef known, const NavTile* knownTile, const NavTile** tile, const NavPoly** poly) {
        if (ref != 0 && ((ref ^ known) & tileBits) == 0)
        {
            const uint32_t ip = ref & ~tileBits;
            if ((int)ip >= knownTile->header->polyCount)
                return false;
            *tile = knownTile;
            *poly = &knownTile->polys[ip];
            return true;
        }
        return !NavStatusFailed(tileSet->GetTileAndPolyByRef(ref, tile, poly));
    };
    // The node that was on top of the open list after the last pop, looked up then.
    NavPolyRef nextRef = 0;
    const NavTile* nextTile = nullptr;
    const NavPoly* nextPoly = nullptr;
    int iter = 0;
    while (iter < maxIterations && !m_OpenList.Empty())
    {
        NavNode* best = m_OpenList.Pop();
        best->Clear(NavNode::kOpen);
        best->Set(NavNode::kClosed);
        iter++;
        const NavPolyRef bestRef = best->id;
        const NavTile* bestTile = nullptr;
        const NavPoly* bestPoly = nullptr;
        // The earlier lookup is reused only if the expected node is still the one popped.
        // Expanding the last node may have put a cheaper one on top, and then the reference is
        // looked up afresh.
        const bool bestValid = bestRef != 0 && bestRef == nextRef ? (bestTile = nextTile, bestPoly = nextPoly, true)
                                                                   : !NavStatusFailed(tileSet->GetTileAndPolyByRef(bestRef, &bestTile, &bestPoly));
        // The node on top now is most likely the next one expanded: start fetching its
        // polygon's links while this one is worked on.
        nextRef = 0;
        if (!m_OpenList.Empty())
        {
            const NavPolyRef ref = m_OpenList.Top()->id;
            if (bestValid ? lookUp(ref, bestRef, bestTile, &nextTile, &nextPoly) : !NavStatusFailed(tileSet->GetTileAndPolyByRef(ref, &nextTile, &nextPoly)))
            {
                nextRef = ref;
                // A polygon without links holds kNavNullLink, which is no index into the array, so
                // the range is checked before the address is formed.
                if (nextPoly->firstLink < (uint32_t)nextTile->header->maxLinkCount)
                    __builtin_prefetch(&nextTile->links[nextPoly->firstLink]);
            }
        }
        // The goal is accepted when popped, not when first reached, because a cheaper way into it
        // may turn up while it is still open. Detail bits such as kNavOutOfNodes are carried over
        // into the final status.
        if (bestRef == endRef)
        {
            m_Query.lastBestNode = best;
            m_Query.status = kNavSuccess | (m_Query.status & kNavStatusDetailMask);
            if (doneIterations != nullptr)
                *doneIterations = iter;
            return m_Query.status;
        }
        if (!bestValid)
        {
            m_Query.status = kNavFailure;
            if (doneIterations != nullptr)
                *doneIterations = iter;
            return kNavFailure;
        }
        NavPolyRef parentRef = 0;
        // Parent index 0 stands for no parent, as on the start node.
        if (best->Parent() != 0)
            parentRef = m_NodePool.GetNodeAtIdx(best->Parent())->id;
        const NavTile* parentTile = nullptr;
        const NavPoly* parentPoly = nullptr;
        if (parentRef != 0 && !lookUp(parentRef, bestRef, bestTile, &parentTile, &parentPoly))
        {
            m_Query.status = kNavFailure;
            if (doneIterations != nullptr)
                *doneIterations = iter;
            return kNavFailure;
        }
        const uint32_t bestIdx = m_NodePool.GetNodeIdx(best);
        const float bestFactor = AreaFactor(bestTile, bestPoly);
        const NavLink* links = bestTile->links;
        for (uint32_t i = bestPoly->firstLink; i != kNavNullLink; i = links[i].next)
        {
            const NavLink* link = &links[i];
            const NavPolyRef neighbourRef = link->ref;
            // Going straight back to the polygon just come from can't shorten the path.
            if (neighbourRef == 0 || neighbourRef == parentRef)
                continue;
            const NavTile* neighbourTile = nullptr;
            const NavPoly* neighbourPoly = nullptr;
            if (!lookUp(neighbourRef, bestRef, bestTile, &neighbourTile, &neighbourPoly))
                continue;
            if (!filter->PassFilter(*neighbourPoly))
                continue;
            NavNode* neighbourNode = m_NodePool.GetNode(neighbourRef);
            if (neighbourNode == nullptr)
            {
                // Running out of nodes does not end the search. It goes on with the nodes it has,
                // and the bit tells the caller that the result may not be the best path.
                m_Query.status |= kNavOutOfNodes;
                continue;
            }
            // Taken before anything changes, since the tests below need to know whether the node
            // was open or closed on arrival.
            const uint32_t flags = neighbourNode->pidxAndFlags;
            if ((flags & (NavNode::kOpen | NavNode::kClosed)) == 0)
            {
                // First reached: its position is the nearest point of the portal to the
                // current node's, kept off the portal's ends.
                float left[3], right[3];
                if (NavStatusFailed(GetPortalPoints(link, bestPoly, bestTile, neighbourPoly, neighbourTile, left, right)))
                {
                    if (doneIterations != nullptr)
                        *doneIterations = iter;
                    return kNavFailure;
                }
                float d[3];
                NavVsub(d, right, left);
                const float len2 = NavVdot(d, d);
                // A portal shorter than about 0.01 units, including the single point of an
                // off-mesh link, uses its left end. This also keeps the division below away from
                // zero.
                if (len2 > 1e-4f)
                {
                    float rel[3];
                    NavVsub(rel, best->pos, left);
                    // On a portal from x = 0 to x = 10, a node at x = 12 gives t = 1.2, limited to
                    // 0.95, so the neighbour is placed at 9.5. The position is set once, so later
                    // routes to the same polygon are measured to this point too.
                    float t = NavVdot(rel, d) / len2;
                    if (t < 0.05f)
                        t = 0.05f;
                    else if (t > 0.95f)
                        t = 0.95f;
                    NavVmad(neighbourNode->pos, left, d, t);
                }
                else
                {
                    NavVcopy(neighbourNode->pos, left);
                }
            }
            // The stretch between the two positions crosses the current polygon, so its factor
            // applies and not the neighbour's. A cost of 10 plus 5 units at factor 2 makes 20.
            float cost = best->cost + NavVdist(neighbourNode->pos, best->pos) * bestFactor;
            float heuristic;
            if (neighbourRef == endRef)
            {
                // In the last polygon the remaining way to the target is known, so it is added as
                // real cost and nothing is left to estimate.
                cost += NavVdist(endPos, neighbourNode->pos) * AreaFactor(neighbourTile, neighbourPoly);
                heuristic = 0;
            }
            else if (neighbourNode->heuristic >= 0)
                heuristic = neighbourNode->heuristic;
            else
            {
                // The estimate depends only on the polygon and the target, so it is computed once
                // and kept in the node; a negative value means that it isn't known yet.
                float closest[3];
                ClosestPointOnPoly(neighbourTile, neighbourPoly, neighbourRef, endPos, closest);
                heuristic = NavVdist(endPos, closest) * kHScale;
                neighbourNode->heuristic = heuristic;
            }
            // Remembers the node whose polygon comes closest to the target. If the target is never
            // reached, the path ends there.
            if (heuristic < m_Query.lastBestNodeCost)
            {
                m_Query.lastBestNodeCost = heuristic;
                m_Query.lastBestNode = neighbourNode;
            }
            const float total = cost + heuristic;
            // A node already seen is taken up again only if this route is strictly cheaper. That
            // goes for closed nodes as well, which are then reopened.
            if ((flags & (NavNode::kOpen | NavNode::kClosed)) != 0 && total >= neighbourNode->total)
                continue;
            // Sets the new parent and drops the closed bit, while an open bit survives so that the
            // branch below knows whether to move the node or insert it.
            neighbourNode->pidxAndFlags = (flags & ~(NavNode::kParentMask | NavNode::kClosed)) | (bestIdx & NavNode::kParentMask);
            neighbourNode->cost = cost;
            neighbourNode->total = total;
            if ((flags & NavNode::kOpen) != 0)
            {
                m_OpenList.Modify(neighbourNode);
            }
            else
            {
                neighbourNode->pidxAndFlags |= NavNode::kOpen;
                m_OpenList.Push(neighbourNode);
            }
        }
    }
    // An exhausted search is a success even if the target was not reached; FinalizeSlicedFindPath
    // tells the cases apart by looking at lastBestNode.
    if (m_OpenList.Empty())
        m_Query.status = kNavSuccess | (m_Query.status & kNavStatusDetailMask);
    if (doneIterations != nullptr)
        *doneIterations = iter;
    return m_Query.status;
}

static int WritePathFromNode(NavNodePool& pool, NavNode* endNode, NavPolyRef* path, int maxPath, uint32_t& detail)
{
    // Reverse the parent chain in place, then walk it from the start.
    NavNode* prev = nullptr;
    NavNode* node = endNode;
    do
    {
        // The next node must be read before SetParent overwrites the link. A chain that led from C
        // to B to A leads from A to B to C afterwards, so the original parent links are gone and
        // the walk can be made only once per search.
        NavNode* next = pool.GetNodeAtIdx(node->Parent());
        node->SetParent(pool.GetNodeIdx(prev));
        prev = node;
        node = next;
    } while (node != nullptr);
    int n = 0;
    node = prev;
    do
    {
        // When the buffer is short the beginning of the path is kept and the far end is cut off.
        if (n >= maxPath)
        {
            detail |= kNavBufferTooSmall;
            break;
        }
        path[n++] = node->id;
        node = pool.GetNodeAtIdx(node->Parent());
    } while (node != nullptr);
    return n;
}

NavStatus NavMeshQueryEngine::FinalizeSlicedFindPath(NavPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    // Only failure is refused here. A search still in progress can be finalized as well and yields
    // the path to the closest node so far.
    if (NavStatusFailed(m_Query.status))
    {
        std::memset(&m_Query, 0, sizeof(m_Query));
        return kNavFailure;
    }
    int n = 0;
    uint32_t detail = m_Query.status & kNavStatusDetailMask;
    if (m_Query.startRef == m_Query.endRef)
    {
        if (maxPath > 0)
            path[n++] = m_Query.startRef;
        else
            detail |= kNavBufferTooSmall;
    }
    else
    {
        // The path stops short of the target, and the bit lets the caller know.
        if (m_Query.lastBestNode->id != m_Query.endRef)
            detail |= kNavPartialResult;
        n = maxPath > 0 ? WritePathFromNode(m_NodePool, m_Query.lastBestNode, path, maxPath, detail) : 0;
        if (maxPath <= 0)
            detail |= kNavBufferTooSmall;
    }
    std::memset(&m_Query, 0, sizeof(m_Query));
    *pathCount = n;
    return kNavSuccess | detail;
}

NavStatus NavMeshQueryEngine::FinalizeSlicedFindPathPartial(const NavPolyRef* existing, int existingCount, NavPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (existingCount <= 0)
        return kNavFailure;
    if (NavStatusFailed(m_Query.status))
    {
        std::memset(&m_Query, 0, sizeof(m_Query));
        return kNavFailure;
    }
    int n = 0;
    uint32_t detail = m_Query.status & kNavStatusDetailMask;
    if (m_Query.startRef == m_Query.endRef)
    {
        if (maxPath > 0)
            path[n++] = m_Query.startRef;
    }
    else
    {
        NavNode* node = nullptr;
        // Scans the old path from its far end for the last polygon that the search has reached. If
        // the old path is A, B, C, D and there are nodes for A, B and C, the new path ends at C.
        for (int i = existingCount - 1; i >= 0; --i)
        {
            node = m_NodePool.FindNode(existing[i]);
            if (node != nullptr)
                break;
        }
        if (node == nullptr)
            return kNavFailure;
        n = maxPath > 0 ? WritePathFromNode(m_NodePool, node, path, maxPath, detail) : 0;
    }
    std::memset(&m_Query, 0, sizeof(m_Query));
    *pathCount = n;
    return kNavSuccess | detail;
}

// A corner the funnel settles on: the path's end when no polygon follows it, the start of an
// off-mesh link when the polygon after it is one.
static unsigned char CornerFlags(NavPolyRef nextRef, unsigned char nextType)
{
    if (nextRef == 0)
        return kNavStraightPathEnd;
    return nextType == kNavPolyTypeOffMeshConnection ? kNavStraightPathOffMeshConnection : 0;
}

// Pulls a string through the portals of the path with a funnel: an apex plus a left and a right
// side, narrowed portal by portal. When one side crosses the other, the crossed side's point
// becomes a corner and the next apex. The flag and reference outputs may be null; positions take
// three floats for each of maxStraight corners.
NavStatus NavMeshQueryEngine::FindStraightPath(const float* startPos, const float* endPos, const NavPolyRef* path, int pathCount,
    float* straightPath, unsigned char* straightPathFlags, NavPolyRef* straightPathRefs, int* straightCount, int maxStraight) const
{
    *straightCount = 0;
    if (pathCount <= 0 || path[0] == 0 || maxStraight <= 0)
        return kNavFailure | kNavInvalidParam;
    int n = 0;
    // Appends a corner, merging it into the previous one when they coincide; true when the
    // walk must stop (end corner or output full).
    auto append = [&](const float* pos, unsigned char flags, NavPolyRef ref, NavStatus& out) -> bool {
        if (n > 0 && NavVequal(&straightPath[(n - 1) * 3], pos))
        {
            if (straightPathFlags != nullptr)
                straightPathFlags[n - 1] = flags;
            if (straightPathRefs != nullptr)
                straightPathRefs[n - 1] = ref;
            return false;
        }
        NavVcopy(&straightPath[n * 3], pos);
        if (straightPathFlags != nullptr)
            straightPathFlags[n] = flags;
        if (straightPathRefs != nullptr)
            straightPathRefs[n] = ref;
        n++;
        // Filling the last slot counts as too small even if that corner is the end, so the
        // kNavStraightPathEnd flag on the last corner is what shows a complete path.
        if (flags == kNavStraightPathEnd || n >= maxStraight)
        {
            out = n >= maxStraight ? (kNavSuccess | kNavBufferTooSmall) : kNavSuccess;
            return true;
        }
        return false;
    };

    NavStatus result = kNavSuccess;
    if (append(startPos, kNavStraightPathStart, path[0], result))
    {
        *straightCount = n;
        return result;
    }
    float portalApex[3], portalLeft[3], portalRight[3];
    NavVcopy(portalApex, startPos);
    NavVcopy(portalLeft, portalApex);
    NavVcopy(portalRight, portalApex);
    int apexIndex = 0, leftIndex = 0, rightIndex = 0;
    unsigned char leftPolyType = 0, rightPolyType = 0;
    NavPolyRef leftPolyRef = path[0], rightPolyRef = path[0];

    // The funnel restarts behind itself after each corner; bounded so that degenerate input
    // cannot keep it turning in place.
    int64_t steps = 0;
    // Room for rescanning the path after each corner: ten polygons allow 136 steps. It is 64 bits
    // wide because the product grows with the square of the count.
    const int64_t maxSteps = (int64_t)pathCount * (pathCount + 2) + 16;
    for (int i = 0; i < pathCount && steps++ < maxSteps; ++i)
    {
        float left[3], right[3];
        unsigned char fromType = 0, toType = 0;
        if (i + 1 < pathCount)
        {
            if (NavStatusFailed(GetPortalPoints(path[i], path[i + 1], left, right, fromType, toType)))
            {
                // The two polygons are no longer joined, so the path stops at the point of the
                // current one nearest to the target. That corner has no end flag, although the
                // call succeeds.
                float closest[3];
                if (NavStatusFailed(ClosestPointOnPolyBoundary(path[i], endPos, closest)))
                    return kNavFailure | kNavInvalidParam;
                NavStatus ignored;
                append(closest, 0, path[i], ignored);
                *straightCount = n;
                return kNavSuccess | (n >= maxStraight ? (uint32_t)kNavBufferTooSmall : 0u);
            }
            if (i == 0)
            {
                float t;
                // A start within 0.001 units of the first portal is treated as standing on it. The
                // portal is skipped, as it would open the funnel to a meaningless width.
                if (NavDistancePointSegmentSqr2D(portalApex, left, right, t) < 1e-6f)
                    continue;
            }
        }
        else
        {
            // The target acts as a last portal of no width, which closes the funnel.
            NavVcopy(left, endPos);
            NavVcopy(right, endPos);
            fromType = toType = kNavPolyTypeGround;
        }

        // True when the new right point does not widen the funnel; otherwise the old right side
        // stays.
        if (NavTriArea2D(portalApex, portalRight, right) <= 0.0f)
        {
            // Narrowing is allowed while the funnel is still closed at the apex, or while the new
            // right point has not passed the left side.
            if (NavVequal(portalApex, portalRight) || NavTriArea2D(portalApex, portalLeft, right) > 0.0f)
            {
                NavVcopy(portalRight, right);
                // Remembers the polygon entered through this portal. At the target it is 0, which
                // CornerFlags turns into the end flag if this point becomes a corner.
                rightPolyRef = (i + 1 < pathCount) ? path[i + 1] : 0;
                rightPolyType = toType;
                rightIndex = i;
            }
            else
            {
                // The right side has crossed the left, so the string bends around the left point.
                NavVcopy(portalApex, portalLeft);
                apexIndex = leftIndex;
                if (append(portalApex, CornerFlags(leftPolyRef, leftPolyType), leftPolyRef, result))
                {
                    *straightCount = n;
                    return result;
                }
                NavVcopy(portalLeft, portalApex);
                NavVcopy(portalRight, portalApex);
                leftIndex = rightIndex = apexIndex;
                // Scanning resumes at the portal after the one that gave the corner: found at
                // portal 3 while looking at portal 7, it makes the loop go on with 4. Portals in
                // between are seen again from the new apex.
                i = apexIndex;
                continue;
            }
        }
        // The mirror image for the left side, with the signs turned round; here a crossing makes
        // the right point the corner.
        if (NavTriArea2D(portalApex, portalLeft, left) >= 0.0f)
        {
            if (NavVequal(portalApex, portalLeft) || NavTriArea2D(portalApex, portalRight, left) < 0.0f)
            {
                NavVcopy(portalLeft, left);
                leftPolyRef = (i + 1 < pathCount) ? path[i + 1] : 0;
                leftPolyType = toType;
                leftIndex = i;
            }
            else
            {
                NavVcopy(portalApex, portalRight);
                apexIndex = rightIndex;
                if (append(portalApex, CornerFlags(rightPolyRef, rightPolyType), rightPolyRef, result))
                {
                    *straightCount = n;
                    return result;
                }
                NavVcopy(portalLeft, portalApex);
                NavVcopy(portalRight, portalApex);
                leftIndex = rightIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    // If the last corner already lies on the target, this only rewrites its flags and reference,
    // so the end is marked without a duplicate point.
    append(endPos, kNavStraightPathEnd, 0, result);
    *straightCount = n;
    return n >= maxStraight ? (kNavSuccess | kNavBufferTooSmall) : kNavSuccess;
}
