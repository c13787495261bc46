/*
 * Finds nearby items through a hashed grid of cells, and keeps a list of the walls closest to a
 * position. The grid needs Init once, then rounds of Clear, Insert and Query; Clear sets the cell
 * size that both later steps use. Items live in one fixed pool and are chained per bucket by
 * 16-bit indices, so inserting allocates nothing. The wall cache is separate: Rebuild gathers wall
 * segments around a position from the navigation mesh and passes them to InsertSegment, which
 * keeps them sorted by squared distance.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include "Runtime/NavMesh/Library/CrowdGrid.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"

namespace
{
    // Cell numbers are 16 bits wide in the items; a coordinate far off saturates.
    int SaturatedCell(float v)
    {
        const float f = std::floor(v);
        // The negated test also catches NaN, for which every comparison is false, before it
        // reaches the cast to int, where the result would be undefined.
        if (!(f > -32768.0f))
            return -32768;
        if (f > 32767.0f)
            return 32767;
        return (int)f;
    }
}

CrowdGrid* CreateCrowdGrid()
{
    void* mem = NavAlloc(sizeof(CrowdGrid));
    if (mem == nullptr)
        return nullptr;
    // No constructor runs, so zeroing is what makes the Release at the start of Init see null
    // pointers instead of garbage.
    std::memset(mem, 0, sizeof(CrowdGrid));
    return static_cast<CrowdGrid*>(mem);
}

void DestroyCrowdGrid(CrowdGrid* grid)
{
    if (grid == nullptr)
        return;
    grid->Release();
    NavFree(grid);
}

bool CrowdGrid::Init(int maxItems)
{
    Release();
    // Item indices and the end mark share 16 bits.
    if (maxItems <= 0 || maxItems > 0xFFFF)
        return false;
    // Bucket relies on a power of two: its mask of count - 1 would otherwise leave some buckets
    // unreachable.
    m_BucketCount = (int)NavNextPow2((unsigned)maxItems);
    m_Buckets = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * (size_t)m_BucketCount));
    m_Items = static_cast<CrowdGridItem*>(NavAlloc(sizeof(CrowdGridItem) * (size_t)maxItems));
    if (m_Buckets == nullptr || m_Items == nullptr)
        return false;
    m_MaxItems = maxItems;
    Clear(1.0f, 1.0f);
    return true;
}

void CrowdGrid::Release()
{
    NavFree(m_Buckets);
    NavFree(m_Items);
    m_Buckets = nullptr;
    m_Items = nullptr;
    m_MaxItems = m_ItemCount = m_BucketCount = 0;
}

void CrowdGrid::Clear(float cellX, float cellZ)
{
    // Bytes of 0xFF make each bucket 0xFFFF, the end of a chain. The old items need no clearing,
    // since nothing leads to them any more.
    if (m_Buckets != nullptr)
        std::memset(m_Buckets, 0xFF, sizeof(uint16_t) * (size_t)m_BucketCount);
    m_ItemCount = 0;
    // The bounds start inside out, beyond the range of cell numbers, so the first Insert replaces
    // them, and a Query before that gets x0 above x1 and never enters its loops.
    m_MinX = m_MinY = 65535;
    m_MaxX = m_MaxY = -65535;
    m_InvCellX = 1.0f / cellX;
    m_InvCellZ = 1.0f / cellZ;
}

int CrowdGrid::CellX(float v) const { return SaturatedCell(v * m_InvCellX); }
int CrowdGrid::CellZ(float v) const { return SaturatedCell(v * m_InvCellZ); }

uint32_t CrowdGrid::Bucket(int x, int y) const
{
    const uint32_t h = ((uint32_t)x * 73856093u) ^ ((uint32_t)y * 19349663u);
    return h & (uint32_t)(m_BucketCount - 1);
}

// Takes one pool item for each cell the box touches, so a box over 2 by 3 cells uses six. With a
// cell size of 2, the span 3 to 5 covers cells 1 and 2. Once the pool is full, the remaining cells
// are dropped without notice.
void CrowdGrid::Insert(uint16_t id, float minX, float minZ, float maxX, float maxZ)
{
    if (m_Items == nullptr)
        return;
    const int x0 = CellX(minX), y0 = CellZ(minZ);
    const int x1 = CellX(maxX), y1 = CellZ(maxZ);
    m_MinX = std::min(m_MinX, x0);
    m_MinY = std::min(m_MinY, y0);
    m_MaxX = std::max(m_MaxX, x1);
    m_MaxY = std::max(m_MaxY, y1);
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (m_ItemCount >= m_MaxItems)
                return;
            const uint32_t b = Bucket(x, y);
            const uint16_t idx = (uint16_t)m_ItemCount++;
            CrowdGridItem& item = m_Items[idx];
            item.x = (int16_t)x;
            item.y = (int16_t)y;
            item.id = id;
            item.next = m_Buckets[b];
            m_Buckets[b] = idx;
        }
    }
}

// Returns the ids stored in the cells the box touches, which can include items whose own boxes do
// not overlap it. Clipping to the occupied bounds keeps a very large box from walking empty cells.
// When ids is full, the rest is left out in order of discovery, not of distance.
int CrowdGrid::Query(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int maxIds) const
{
    if (m_Items == nullptr || maxIds <= 0)
        return 0;
    const int x0 = std::max(m_MinX, CellX(minX));
    const int y0 = std::max(m_MinY, CellZ(minZ));
    const int x1 = std::min(m_MaxX, CellX(maxX));
    const int y1 = std::min(m_MaxY, CellZ(maxZ));
    int n = 0;
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            for (uint16_t i = m_Buckets[Bucket(x, y)]; i != 0xFFFF; i = m_Items[i].next)
            {
                const CrowdGridItem& item = m_Items[i];
                // Different cells can share a bucket, so the chain may hold items from elsewhere.
                if ((int)item.x != x || (int)item.y != y)
                    continue;
                bool seen = false;
                // An item covering several cells is met once in each of them; this search lets its
                // id through only once.
                for (int k = 0; k < n && !seen; ++k)
                    seen = ids[k] == item.id;
                if (seen)
                    continue;
                ids[n++] = item.id;
                if (n >= maxIds)
                    return n;
            }
        }
    }
    return n;
}

void NavWallCache::Reset()
{
    m_SegmentCount = 0;
    NavVset(m_Center, FLT_MAX, FLT_MAX, FLT_MAX);
}

// Keeps the segments in ascending key order, so a full cache gives up its farthest one. The six
// floats, two end points, are copied, and the caller may reuse its buffer.
void NavWallCache::InsertSegment(float key, const float* segment)
{
    // A key that is not a number compares with nothing and would land past the last segment.
    if (std::isnan(key))
        return;
    int i = 0;
    if (m_SegmentCount == 0)
        i = 0;
    else if (key >= m_Segments[m_SegmentCount - 1].key)
    {
        // The cache is full and this segment is no nearer than the last one, so it is dropped.
        if (m_SegmentCount >= kMaxSegments)
            return;
        i = m_SegmentCount;
    }
    else
    {
        // The last key is known to be larger here, so the loop always stops at a valid position.
        for (i = 0; i < m_SegmentCount; ++i)
            if (key <= m_Segments[i].key)
                break;
        const int tgt = i + 1;
        // The second limit keeps the move inside the array. With 5 segments, i = 2 and room to
        // spare, 3 move up; in a full array the last one is overwritten.
        const int n = std::min(m_SegmentCount - i, kMaxSegments - tgt);
        if (n > 0)
            std::memmove(&m_Segments[tgt], &m_Segments[i], sizeof(WallSegment) * (size_t)n);
    }
    WallSegment& seg = m_Segments[i];
    seg.key = key;
    std::memcpy(seg.p, segment, sizeof(float) * 6);
    m_SegmentCount = std::min(m_SegmentCount + 1, (int)kMaxSegments);
}

void NavWallCache::Rebuild(NavPolyRef ref, const float* position, float range, NavMeshQueryEngine* query, const NavMeshQueryFilter* filter)
{
    if (ref == 0)
    {
        Reset();
        return;
    }
    NavVcopy(m_Center, position);
    m_SegmentCount = 0;
    static const int kMaxLocal = 16;
    NavPolyRef polys[kMaxLocal];
    // Starts at 0, so the loop below does nothing if the search finds no polygons and leaves the
    // count alone.
    int npolys = 0;
    query->FindLocalNeighbourhood(ref, position, range, filter, polys, nullptr, &npolys, kMaxLocal);
    static const int kMaxSegs = 18;
    float segs[kMaxSegs * 6];
    NavPolyRef refs[kMaxSegs];
    const NavTileSet* tiles = query->GetTileSet();
    for (int j = 0; j < npolys; ++j)
    {
        int nsegs = 0;
        query->GetPolyWallSegments(polys[j], filter, segs, refs, &nsegs, kMaxSegs);
        for (int k = 0; k < nsegs; ++k)
        {
            // An edge with a neighbour still counts as a wall if that neighbour cannot be
            // resolved, shares no flag with the filter's include mask, or is an inactive off-mesh
            // connection. The lookup comes first because poly is valid only after it succeeds.
            bool wall = refs[k] == 0;
            if (!wall)
            {
                const NavTile* tile = nullptr;
                const NavPoly* poly = nullptr;
                if (NavStatusFailed(tiles->GetTileAndPolyByRef(refs[k], &tile, &poly)))
                    wall = true;
                else if ((poly->flags & filter->includeMask) == 0)
                    wall = true;
                else if (poly->GetType() == kNavPolyTypeOffMeshConnection && (poly->OffMeshState() & kNavOffMeshActive) == 0)
                    wall = true;
            }
            if (!wall)
                continue;
            const float* s = &segs[k * 6];
            float tseg;
            const float distSqr = NavDistancePointSegmentSqr2D(position, s, s + 3, tseg);
            // Both sides are squared, which avoids a root: with a range of 3 the limit is 9, and a
            // segment 2 away is inserted with key 4.
            if (distSqr > range * range)
                continue;
            InsertSegment(distSqr, s);
        }
    }
}
