/*
 * Keeps an agent's path as an array of polygons, from the one under its position to the one at its
 * target. When either end moves a little, the move slides along the mesh and the polygons it
 * visited are spliced into the array, which avoids a new path search. The shortcut methods replace
 * the head of the path with a more direct route found by a ray or a short search. Init must
 * succeed before a path can be stored, and Release gives the array back.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/NavMesh/Library/NavCorridor.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"

namespace
{
    // The furthest polygon of path that visited holds: the largest path index, with the
    // smallest visited index for it. False when they share none.
    bool FurthestCommon(const NavPolyRef* path, int n, const NavPolyRef* visited, int m, int& fi, int& fj)
    {
        for (int i = n - 1; i >= 0; --i)
        {
            for (int j = 0; j < m; ++j)
            {
                if (path[i] == visited[j])
                {
                    fi = i;
                    fj = j;
                    return true;
                }
            }
        }
        return false;
    }
}

// Visited runs from the old start to the new one, so it is copied in reverse to put the new start
// first. Path A B C D with visited A B becomes B C D; path A B C with visited A X, a step off the
// path, becomes X A B C.
int SpliceVisitedAtStart(NavPolyRef* path, int n, int maxPath, const NavPolyRef* visited, int m)
{
    n = std::min(n, maxPath);
    int fi, fj;
    if (n <= 0 || m <= 0 || !FurthestCommon(path, n, visited, m, fi, fj))
        return n;
    const int req = std::min(m - fj, maxPath);
    const int orig = std::min(fi + 1, n);
    int size = std::max(0, n - orig);
    // When both parts do not fit, the new head is kept and polygons are dropped at the target end.
    if (req + size > maxPath)
        size = maxPath - req;
    // The tail must move before the head is written, or the head could overwrite it. The ranges
    // can overlap, hence memmove.
    if (size > 0)
        std::memmove(path + req, path + orig, (size_t)size * sizeof(NavPolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = visited[(m - 1) - i];
    return req + size;
}

// Keeps the path up to its earliest polygon that visited also holds, then appends what was visited
// after it. Path A B C with visited C D grows to A B C D; with visited C B, a target moving back,
// it shrinks to A B.
int SpliceVisitedAtEnd(NavPolyRef* path, int n, int maxPath, const NavPolyRef* visited, int m)
{
    n = std::min(n, maxPath);
    int fi = -1, fj = -1;
    for (int i = 0; i < n && fi < 0; ++i)
    {
        for (int j = 0; j < m; ++j)
        {
            if (path[i] == visited[j])
            {
                fi = i;
                fj = j;
                break;
            }
        }
    }
    if (fi < 0)
        return n;
    const int ppos = fi + 1;
    const int vpos = fj + 1;
    const int count = std::max(0, std::min(m - vpos, maxPath - ppos));
    if (count > 0)
        std::memcpy(path + ppos, visited + vpos, sizeof(NavPolyRef) * (size_t)count);
    return ppos + count;
}

// The shortcut runs forward from the same start, so it is copied in order up to the shared
// polygon, which stays in the tail. Path A B C D with shortcut A X D becomes A X D. A match at
// shortcut index 0 has nothing before it to insert.
int SpliceShortcutAtStart(NavPolyRef* path, int n, int maxPath, const NavPolyRef* shortcut, int m)
{
    n = std::min(n, maxPath);
    int fi, fj;
    if (n <= 0 || m <= 0 || !FurthestCommon(path, n, shortcut, m, fi, fj) || fj == 0)
        return n;
    const int req = std::min(fj, maxPath);
    const int orig = fi;
    int size = std::max(0, n - orig);
    if (req + size > maxPath)
        size = maxPath - req;
    if (size > 0)
        std::memmove(path + req, path + orig, (size_t)size * sizeof(NavPolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = shortcut[i];
    return req + size;
}

void NavCorridor::Clear()
{
    // This forgets m_Polys without freeing it, so use it on raw memory or after Release.
    std::memset(this, 0, sizeof(*this));
}

bool NavCorridor::Init(const NavTileSet* tileSet, int capacity)
{
    // Any earlier array is freed first, so Init can be repeated. After a failure the capacity is
    // 0, and Reset and Assign then store no polygons.
    NavFree(m_Polys);
    m_Polys = nullptr;
    m_Capacity = 0;
    m_Count = 0;
    m_TileSet = tileSet;
    if (capacity <= 0)
        return false;
    m_Polys = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * (size_t)capacity));
    if (m_Polys == nullptr)
        return false;
    m_Capacity = capacity;
    m_Flags = kValid;
    m_Stamp = tileSet != nullptr ? tileSet->GetStamp() : 0;
    return true;
}

void NavCorridor::Release()
{
    NavFree(m_Polys);
    m_Polys = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}

void NavCorridor::Reset(NavPolyRef ref, const float* pos)
{
    NavVcopy(m_Position, pos);
    NavVcopy(m_Target, pos);
    if (m_Capacity > 0)
    {
        m_Polys[0] = ref;
        m_Count = 1;
    }
    m_Flags = kValid;
    m_Stamp = m_TileSet != nullptr ? m_TileSet->GetStamp() : 0;
}

// Paths longer than the capacity lose their end, and an empty one leaves the corridor not valid.
// The position and stamp stay as they were.
void NavCorridor::Assign(const float* target, const NavPolyRef* refs, int n, bool partial)
{
    NavVcopy(m_Target, target);
    n = std::max(0, std::min(n, m_Capacity));
    if (n > 0 && m_Polys != refs)
        std::memmove(m_Polys, refs, sizeof(NavPolyRef) * (size_t)n);
    m_Count = n;
    m_Flags = (uint8_t)((n > 0 ? kValid : 0) | (partial ? kPartial : 0));
}

void NavCorridor::CollapseToTarget()
{
    NavVcopy(m_Position, m_Target);
    if (m_Count > 0)
    {
        m_Polys[0] = m_Polys[m_Count - 1];
        m_Count = 1;
    }
}

// Passing false brings the stamp up to date with the tile set; passing true sets it to 0.
void NavCorridor::MarkStale(bool clear)
{
    m_Stamp = clear ? 0 : (m_TileSet != nullptr ? m_TileSet->GetStamp() : 0);
}

int NavCorridor::CollectCorners(float* verts, unsigned char* flags, NavPolyRef* refs, int maxCorners, const NavMeshQueryEngine* query) const
{
    if (m_Count <= 0 || maxCorners <= 0)
        return 0;
    int k = 0;
    query->FindStraightPath(m_Position, m_Target, m_Polys, m_Count, verts, flags, refs, &k, maxCorners);
    // Corners within 0.01 units of the agent, compared as a squared distance, give no useful
    // direction and are dropped. An off-mesh link corner is kept even there, so the caller still
    // learns that the link has been reached.
    while (k > 0 && (flags[0] & kNavStraightPathOffMeshConnection) == 0 && NavVdist2DSqr(&verts[0], m_Position) <= 0.0001f)
    {
        --k;
        if (k > 0)
        {
            std::memmove(flags, flags + 1, (size_t)k);
            std::memmove(refs, refs + 1, sizeof(NavPolyRef) * (size_t)k);
            std::memmove(verts, verts + 3, sizeof(float) * 3 * (size_t)k);
        }
    }
    // Corners beyond a link cannot be walked to directly, so the list ends with the link: of four
    // corners with the flag on index 1, two remain.
    for (int i = 0; i < k; ++i)
    {
        if ((flags[i] & kNavStraightPathOffMeshConnection) != 0)
        {
            k = i + 1;
            break;
        }
    }
    return k;
}

void NavCorridor::ShortcutVisible(const float* next, float range, const NavMeshQueryEngine* query, const NavMeshQueryFilter* filter)
{
    if (m_Count <= 0)
        return;
    const float d = std::sqrt(NavVdist2DSqr(m_Position, next));
    if (d < 0.01f)
        return;
    float goal[3];
    // Stretches the ray past a near corner to about the full range: with d = 3 and range = 10 the
    // scale is 10 / 3.01, or about 3.32. At or beyond the range the scale is 1 and the ray ends at
    // the corner itself.
    const float scale = range / std::min(d + 0.01f, range);
    for (int k = 0; k < 3; ++k)
        goal[k] = m_Position[k] + (next[k] - m_Position[k]) * scale;
    static const int kMaxRes = 32;
    NavPolyRef res[kMaxRes];
    float t, hitPos[3], norm[3];
    int nres = 0;
    query->Raycast(m_Polys[0], m_Position, goal, filter, &t, hitPos, norm, res, &nres, kMaxRes);
    // Splice only if the ray got practically to its end unblocked and crossed into at least one
    // further polygon.
    if (nres > 1 && t > 0.99f)
        m_Count = SpliceShortcutAtStart(m_Polys, m_Count, m_Capacity, res, nres);
}

bool NavCorridor::ShortcutSearch(NavMeshQueryEngine* query, const NavMeshQueryFilter* filter)
{
    // With fewer than three polygons there is nothing between the two ends to cut out.
    if (m_Count < 3)
        return false;
    static const int kMaxRes = 8;
    NavPolyRef res[kMaxRes];
    int nres = 0;
    NavStatus status = query->InitSlicedFindPath(m_Polys[0], m_Polys[m_Count - 1], m_Position, m_Target, filter);
    if (!NavStatusFailed(status))
        status = query->UpdateSlicedFindPath(8, nullptr);
    if (!NavStatusSucceed(status))
        return false;
    status = query->FinalizeSlicedFindPathPartial(m_Polys, m_Count, res, &nres, kMaxRes);
    if (NavStatusSucceed(status) && nres > 0)
    {
        m_Count = SpliceShortcutAtStart(m_Polys, m_Count, m_Capacity, res, nres);
        // True means that the search gave a result, even if the splice found nothing to change.
        return true;
    }
    return false;
}

void NavCorridor::AdvanceTo(const float* newPos, NavMeshQueryEngine* query, const NavMeshQueryFilter* filter)
{
    // The distance ignores height, so a purely vertical change does not move the corridor.
    if (m_Count <= 0 || NavVdist2DSqr(newPos, m_Position) == 0.0f)
        return;
    float result[3];
    static const int kMaxVisited = 16;
    NavPolyRef visited[kMaxVisited];
    int nvisited = 0;
    const NavStatus status = query->MoveAlongSurface(m_Polys[0], m_Position, newPos, filter, result, visited, &nvisited, kMaxVisited);
    if (NavStatusFailed(status))
    {
        // The path and position are left untouched; only the valid flag is cleared.
        SetValid(false);
        return;
    }
    m_Count = SpliceVisitedAtStart(m_Polys, m_Count, m_Capacity, visited, nvisited);
    // The surface move does not give an exact height, so it is looked up afterwards. This has to
    // follow the splice, which makes m_Polys[0] the polygon under the result. The old height
    // serves as the fallback.
    float h = m_Position[1];
    query->GetPolyHeight(m_Polys[0], result, &h);
    m_Position[0] = result[0];
    m_Position[1] = h;
    m_Position[2] = result[2];
}

// Mirrors AdvanceTo at the other end, starting from the last polygon, but takes the resulting
// height as it is.
void NavCorridor::RetargetTo(const float* newTarget, NavMeshQueryEngine* query, const NavMeshQueryFilter* filter)
{
    if (m_Count <= 0)
        return;
    float result[3];
    static const int kMaxVisited = 16;
    NavPolyRef visited[kMaxVisited];
    int nvisited = 0;
    const NavStatus status = query->MoveAlongSurface(m_Polys[m_Count - 1], m_Target, newTarget, filter, result, visited, &nvisited, kMaxVisited);
    if (NavStatusFailed(status))
    {
        SetValid(false);
        return;
    }
    m_Count = SpliceVisitedAtEnd(m_Polys, m_Count, m_Capacity, visited, nvisited);
    NavVcopy(m_Target, result);
}

// Drops the path up to and including the link and puts the position at its far end. For A B L C
// and link L, prevRef is B, k is 3 and only C remains.
bool NavCorridor::EnterOffMeshLink(NavPolyRef linkRef, float* startPos, float* endPos, const NavMeshQueryEngine* query)
{
    if (m_Count <= 0)
        return false;
    NavPolyRef prevRef = 0;
    int k = -1;
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Polys[i] == linkRef)
        {
            // A link at the very start keeps the path as it is.
            k = i == 0 ? 0 : i + 1;
            break;
        }
        prevRef = m_Polys[i];
    }
    // Refuses, with the path unchanged, when the link is absent or is the last of several
    // polygons, since no polygon would be left to land on.
    if (k < 0 || (k == m_Count && m_Count >= 2))
        return false;
    if (k > 0)
        std::memmove(m_Polys, m_Polys + k, sizeof(NavPolyRef) * (size_t)(m_Count - k));
    m_Count -= k;
    // The polygon before the link tells from which side it is entered, so that the two end points
    // come back in travel order.
    if (NavStatusFailed(query->GetTileSet()->GetOffMeshConnectionPolyEndPoints(prevRef, linkRef, startPos, endPos)))
        return false;
    NavVcopy(m_Position, endPos);
    return true;
}
