// The local queries of the query engine: sliding along the surface, rays across polygons, the
// neighbourhood of a point and a polygon's walls. They use the small node pool only.
#include <cfloat>
#include <cmath>
#include <cstring>
#include "Runtime/NavMesh/Library/NavGeometry.h"
#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"

namespace
{
    // Bounds how many polygons each of the two breadth-first walks can queue, the start included.
    // Head and tail only move forward, so a slot is not reused after its node is taken out. Once
    // 48 nodes have been queued, further neighbours are not expanded, and the walk finishes with
    // what it has.
    const int kLocalQueueSize = 48;

    // The polygon across inner edge j, or -1: a border, an edge to another tile, or the edge of
    // an off-mesh connection, whose neighbour words are not checked when the tile loads.
    int InnerNeighbour(const NavTile* tile, const NavPoly* poly, int j)
    {
        // The word holds the neighbour's index plus one, so that 0 can stand for a border. A word
        // of 5 means polygon 4 of the same tile.
        const uint16_t nei = poly->neis[j];
        if (nei == 0 || (nei & kNavExtLink) != 0 || poly->GetType() == kNavPolyTypeOffMeshConnection)
            return -1;
        // Both indexing and the reference built from the result depend on this range test. With 10
        // polygons, a word of 10 gives index 9 and a word of 11 gives -1.
        return nei - 1 < tile->header->polyCount ? nei - 1 : -1;
    }

    // Gathers the corners into one packed x, y, z array in the polygon's own order, so corner i
    // also starts edge i and matches neis[i]. The caller's array must have room for
    // kNavMaxVertsPerPoly * 3 floats.
    int PolyVerts(const NavTile* tile, const NavPoly* poly, float* verts)
    {
        const int nv = poly->vertCount;
        for (int i = 0; i < nv; ++i)
            NavVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        return nv;
    }

}

// Keeps the array ordered along the edge by inserting before the first interval that starts at or
// after tmax. With 0..100 and 200..255 stored, 100..200 goes between them, because 200 <= 200
// stops the search at index 1. When the array is full the interval is dropped and nints stays as
// it was.
void NavInsertInterval(NavInterval* ints, int& nints, int maxInts, short tmin, short tmax, NavPolyRef ref)
{
    if (nints + 1 > maxInts)
        return;
    int idx = 0;
    while (idx < nints)
    {
        if (tmax <= ints[idx].tmin)
            break;
        idx++;
    }
    // The source and destination ranges overlap, which memmove allows and memcpy does not. The
    // capacity test above leaves room for the one extra element.
    if (nints - idx > 0)
        std::memmove(ints + idx + 1, ints + idx, sizeof(NavInterval) * (size_t)(nints - idx));
    ints[idx].ref = ref;
    ints[idx].tmin = tmin;
    ints[idx].tmax = tmax;
    nints++;
}

// Walks outward breadth-first from the start polygon until one contains endPos in the ground
// plane, keeping the nearest edge point seen in case none does. When a polygon contains endPos,
// the result is endPos itself with its own height, not a height taken from the surface. The
// visited list is the parent chain from the start to the polygon of the result. The walk keeps its
// state in the small node pool, so it cannot be interleaved with another query that uses that
// pool.
NavStatus NavMeshQueryEngine::MoveAlongSurface(NavPolyRef startRef, const float* startPos, const float* endPos, const NavMeshQueryFilter* filter,
    float* resultPos, NavPolyRef* visited, int* visitedCount, int maxVisited)
{
    *visitedCount = 0;
    const NavTile* startTile = nullptr;
    const NavPoly* startPoly = nullptr;
    // The early returns leave resultPos unwritten, with visitedCount at 0.
    if (startRef == 0 || NavStatusFailed(m_TileSet->GetTileAndPolyByRef(startRef, &startTile, &startPoly)))
        return kNavFailure | kNavInvalidParam;
    if (filter == nullptr || !filter->PassFilter(*startPoly))
        return kNavFailure;

    NavStatus status = kNavSuccess;
    // Nodes left from an earlier query could still carry the closed flag, and the walk would then
    // skip their polygons.
    m_TinyNodePool.Clear();
    NavNode* startNode = m_TinyNodePool.GetNode(startRef);
    // Assigning the whole word, instead of setting the flag, also resets the parent index. The
    // start must have no parent, because that is where the chain followed after the search ends.
    startNode->pidxAndFlags = NavNode::kClosed;
    startNode->cost = 0;
    startNode->total = 0;

    NavNode* queue[kLocalQueueSize];
    int head = 0, tail = 0;
    queue[tail++] = startNode;

    float bestPos[3];
    NavVcopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    NavNode* bestNode = nullptr;

    float searchPos[3];
    // The walk is confined to a circle around the middle of the move that just covers both ends. A
    // move from x = 0 to x = 10 gives centre 5 and radius 5.001; the small margin keeps edges that
    // pass exactly through an end point.
    NavVlerp(searchPos, startPos, endPos, 0.5f);
    const float r = NavVdist(startPos, endPos) / 2.0f + 0.001f;
    const float searchRadSqr = r * r;

    float verts[kNavMaxVertsPerPoly * 3];
    while (head < tail)
    {
        NavNode* cur = queue[head++];
        const NavTile* tile = nullptr;
        const NavPoly* poly = nullptr;
        // The unchecked lookup is enough here: the start reference was resolved above, and
        // neighbours are checked before they enter the queue.
        m_TileSet->GetTileAndPolyByRefUnsafe(cur->id, &tile, &poly);
        const int nverts = PolyVerts(tile, poly, verts);

        if (NavPointInConvexPolygon2D(endPos, verts, nverts))
        {
            bestNode = cur;
            NavVcopy(bestPos, endPos);
            break;
        }

        // j trails i by one, so edge j runs from corner j to corner i. For four corners the order
        // is 3, 0, 1, 2, starting with the closing edge.
        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            // One edge on a tile border can face several polygons of the next tile. At most eight
            // that pass the filter are kept.
            NavPolyRef neis[8];
            int nneis = 0;
            if ((poly->neis[j] & kNavExtLink) != 0)
            {
                for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
                {
                    const NavLink& link = tile->links[k];
                    if (link.edge != j || link.ref == 0)
                        continue;
                    const NavTile* neiTile = nullptr;
                    const NavPoly* neiPoly = nullptr;
                    if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(link.ref, &neiTile, &neiPoly)))
                        continue;
                    if (!filter->PassFilter(*neiPoly))
                        continue;
                    if (nneis < 8)
                        neis[nneis++] = link.ref;
                }
            }
            else if (InnerNeighbour(tile, poly, j) >= 0)
            {
                const uint32_t idx = (uint32_t)InnerNeighbour(tile, poly, j);
                // The base reference has a zero polygon field, so OR-ing in the index completes
                // it.
                const NavPolyRef ref = m_TileSet->GetPolyRefBase(tile) | idx;
                if (filter->PassFilter(tile->polys[idx]))
                    neis[nneis++] = ref;
            }

            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float tseg;
            const float distSqr = NavDistancePointSegmentSqr2D(endPos, vj, vi, tseg);
            // Edges with a neighbour are candidates as well as walls; if a later polygon contains
            // endPos, it replaces the candidate. The strict comparison keeps the first of two
            // equally near points.
            if (distSqr < bestDist)
            {
                // Interpolating between the two corners also gives the result a height on the
                // edge.
                NavVlerp(bestPos, vj, vi, tseg);
                bestDist = distSqr;
                bestNode = cur;
            }

            for (int k = 0; k < nneis; ++k)
            {
                NavNode* neighbour = m_TinyNodePool.GetNode(neis[k]);
                if (neighbour == nullptr || neighbour->Has(NavNode::kClosed))
                    continue;
                float tt;
                // A neighbour refused here is not closed, so it can still be reached later through
                // another edge that does touch the circle.
                if (NavDistancePointSegmentSqr2D(searchPos, vj, vi, tt) > searchRadSqr)
                    continue;
                if (tail < kLocalQueueSize)
                {
                    // Closing the node as it is queued, not when it is taken out, keeps a polygon
                    // from being queued twice and its parent from being overwritten.
                    neighbour->SetParent(m_TinyNodePool.GetNodeIdx(cur));
                    neighbour->Set(NavNode::kClosed);
                    queue[tail++] = neighbour;
                }
            }
        }
    }

    int n = 0;
    if (bestNode != nullptr)
    {
        // Reverse the parent chain so that it runs from the start.
        NavNode* prev = nullptr;
        // Parents point back towards the start, so the links are turned round in place. A chain A,
        // B, C ending at C has C handled first with a null predecessor, which makes C the new end;
        // the loop finishes with prev at A.
        NavNode* node = bestNode;
        do
        {
            NavNode* next = m_TinyNodePool.GetNodeAtIdx(node->Parent());
            node->SetParent(m_TinyNodePool.GetNodeIdx(prev));
            prev = node;
            node = next;
        } while (node != nullptr);
        node = prev;
        do
        {
            // With too little room the list keeps the polygons nearest the start, and the result
            // position is still the full one.
            if (n >= maxVisited)
            {
                status |= kNavBufferTooSmall;
                break;
            }
            visited[n++] = node->id;
            node = m_TinyNodePool.GetNodeAtIdx(node->Parent());
        } while (node != nullptr);
    }
    NavVcopy(resultPos, bestPos);
    *visitedCount = n;
    return status;
}

// Clips the ray against one polygon at a time and follows the link on the edge it leaves by, until
// the end lies inside a polygon or no link can be taken. On arrival t is FLT_MAX; at a wall it is
// the fraction of the ray travelled. The filter is applied to polygons about to be entered, not to
// the start polygon.
NavStatus NavMeshQueryEngine::Raycast(NavPolyRef startRef, const float* startPos, const float* endPos, const NavMeshQueryFilter* filter,
    float* t, float* hitPos, float* hitNormal, NavPolyRef* path, int* pathCount, int maxPath) const
{
    *t = 0;
    if (pathCount != nullptr)
        *pathCount = 0;
    if (startRef == 0 || !m_TileSet->IsValidPolyRef(startRef) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;
    // A zero normal is what the caller sees when the ray ends without meeting a wall.
    NavVset(hitNormal, 0, 0, 0);

    NavStatus status = kNavSuccess;
    NavPolyRef curRef = startRef;
    float verts[kNavMaxVertsPerPoly * 3];
    int n = 0;
    // Every step enters a polygon not entered before along a straight ray; the bound only
    // guards against links that lead in a circle.
    for (int guard = 0; curRef != 0 && guard < 65536; ++guard)
    {
        const NavTile* tile = nullptr;
        const NavPoly* poly = nullptr;
        m_TileSet->GetTileAndPolyByRefUnsafe(curRef, &tile, &poly);
        const int nv = PolyVerts(tile, poly, verts);

        float tmin, tmax;
        int segMin, segMax;
        // When the ray misses the polygon, the walk ends with t and the path as the earlier
        // polygons left them.
        if (!NavIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
        {
            if (pathCount != nullptr)
                *pathCount = n;
            return status;
        }
        // The maximum keeps t from moving backwards when rounding puts an exit slightly before the
        // previous one.
        if (tmax > *t)
            *t = tmax;
        // The count advances only as references are stored, so without a path array pathCount
        // stays 0. A full array sets the status bit, but the ray goes on.
        if (path != nullptr)
        {
            if (n < maxPath)
                path[n++] = curRef;
            else
                status |= kNavBufferTooSmall;
        }
        // No exit edge means that the segment ends inside this polygon.
        if (segMax == -1)
        {
            *t = FLT_MAX;
            if (pathCount != nullptr)
                *pathCount = n;
            if (hitPos != nullptr)
                NavVcopy(hitPos, endPos);
            return status;
        }

        NavPolyRef nextRef = 0;
        for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
        {
            const NavLink& link = tile->links[i];
            if ((int)link.edge != segMax)
                continue;
            const NavTile* nextTile = nullptr;
            const NavPoly* nextPoly = nullptr;
            if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(link.ref, &nextTile, &nextPoly)))
                continue;
            if (nextPoly->GetType() == kNavPolyTypeOffMeshConnection || !filter->PassFilter(*nextPoly))
                continue;
            // These links span the whole edge: side 0xFF marks a link made inside a tile, and 0 to
            // 255 is the full range. Other links need a check of where on the edge the ray
            // crosses.
            if (link.side == 0xFF || (link.bmin == 0 && link.bmax == 255))
            {
                nextRef = link.ref;
                break;
            }
            const int v0 = poly->verts[link.edge];
            const int v1 = poly->verts[(link.edge + 1) % poly->vertCount];
            const float* left = &tile->verts[v0 * 3];
            const float* right = &tile->verts[v1 * 3];
            const float s = 1.0f / 255.0f;
            if (link.side == 0 || link.side == 4)
            {
                // Sides 0 and 4 are tile borders running along z, so the crossing is compared by
                // z. For an edge from z = 0 to z = 10, bmin 51 and bmax 102 open the stretch from
                // 2 to 4.
                float lmin = left[2] + (right[2] - left[2]) * (link.bmin * s);
                float lmax = left[2] + (right[2] - left[2]) * (link.bmax * s);
                // An edge that runs towards smaller z gives the limits in reverse order, and the
                // range test needs them sorted.
                if (lmin > lmax)
                    std::swap(lmin, lmax);
                const float z = startPos[2] + (endPos[2] - startPos[2]) * tmax;
                if (z >= lmin && z <= lmax)
                {
                    nextRef = link.ref;
                    break;
                }
            }
            else if (link.side == 2 || link.side == 6)
            {
                // Sides 2 and 6 run along x, so the same test is made on x.
                float lmin = left[0] + (right[0] - left[0]) * (link.bmin * s);
                float lmax = left[0] + (right[0] - left[0]) * (link.bmax * s);
                if (lmin > lmax)
                    std::swap(lmin, lmax);
                const float x = startPos[0] + (endPos[0] - startPos[0]) * tmax;
                if (x >= lmin && x <= lmax)
                {
                    nextRef = link.ref;
                    break;
                }
            }
        }

        // No link took the ray, so the exit edge acts as a wall. Its direction turned a quarter
        // turn in the ground plane gives the normal: an edge from (0, 0) to (10, 0) in x and z
        // gives (0, 0, -1).
        if (nextRef == 0)
        {
            const int a = segMax;
            const int b = segMax + 1 < nv ? segMax + 1 : 0;
            const float* va = &verts[a * 3];
            const float* vb = &verts[b * 3];
            const float dx = vb[0] - va[0];
            const float dz = vb[2] - va[2];
            hitNormal[0] = dz;
            hitNormal[1] = 0;
            hitNormal[2] = -dx;
            const float len = std::sqrt(dx * dx + dz * dz);
            // An edge of zero length has no direction; the normal then stays zero and the division
            // is avoided.
            if (len > 0)
            {
                hitNormal[0] /= len;
                hitNormal[2] /= len;
            }
            if (hitPos != nullptr)
            {
                for (int k = 0; k < 3; ++k)
                    hitPos[k] = startPos[k] + (endPos[k] - startPos[k]) * *t;
                if (len > 0)
                {
                    // The height is taken again from the wall edge, because the straight ray need
                    // not follow the surface. A hit 4 units along a 10 unit edge whose heights are
                    // 1 and 2 gets height 1.4.
                    const float along = (dx * (hitPos[0] - va[0]) + dz * (hitPos[2] - va[2])) / len;
                    hitPos[1] = va[1] + along * (vb[1] - va[1]) / len;
                }
            }
            if (pathCount != nullptr)
                *pathCount = n;
            return status;
        }
        curRef = nextRef;
    }
    // Reached when the step bound runs out, since the other endings return from inside the loop.
    if (pathCount != nullptr)
        *pathCount = n;
    return status;
}

// Follows the ray as Raycast does, but adds up travelled length times area cost and applies the
// filter to the start polygon too. Arrival is reported as t = 1 with a zero normal. The exit edge
// is found from the side of the ray on which each corner lies.
NavStatus NavMeshQueryEngine::RaycastCost(NavPolyRef startRef, const float* startPos, const float* endPos, const NavMeshQueryFilter* filter,
    float* t, float* hitNormal, uint32_t* blockingFlags, float* cost) const
{
    // On this failure none of the outputs is written.
    if (startRef == 0 || !m_TileSet->IsValidPolyRef(startRef) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;
    *t = 0;
    *cost = 0;
    *blockingFlags = 0;
    NavVset(hitNormal, 0, 0, 0);
    float d[3];
    NavVsub(d, endPos, startPos);
    const float len2D = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    const float dd = d[0] * d[0] + d[2] * d[2];

    NavPolyRef curRef = startRef;
    for (int guard = 0; curRef != 0 && guard < 65536; ++guard)
    {
        const NavTile* tile = nullptr;
        const NavPoly* poly = nullptr;
        if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(curRef, &tile, &poly)))
            break;
        // The blocking polygon's flags go to the caller. t still marks where the ray entered it,
        // and the normal is that of the edge crossed to get there, or zero if the start polygon
        // itself is refused.
        if (!filter->PassFilter(*poly))
        {
            *blockingFlags = poly->flags;
            break;
        }
        const int nv = poly->vertCount;
        float rel[kNavMaxVertsPerPoly * 3];
        float side[kNavMaxVertsPerPoly];
        for (int i = 0; i < nv; ++i)
        {
            NavVsub(&rel[i * 3], &tile->verts[poly->verts[i] * 3], startPos);
            // This 2D cross product is positive on one side of the ray, negative on the other and
            // 0 on the ray's line.
            side[i] = rel[i * 3 + 2] * d[0] - rel[i * 3] * d[2];
        }
        float best = FLT_MAX;
        int bestEdge = -1;
        NavPolyRef nextRef = 0;
        bool foundNeighbour = false;
        for (int i = 0, j = nv - 1; i < nv && nv >= 2; j = i++)
        {
            const float sp = side[j], sc = side[i];
            // Only a change from the positive to the negative side counts, which leaves out the
            // opposite crossing of a convex polygon. The 1e-4 margins skip edges that lie along
            // the ray, where both values are close to 0.
            if (!((sp > 1e-4f && sc <= 0) || (sp >= 0 && sc < -1e-4f)))
                continue;
            // A ray with no ground length finds no exit edge, so it costs nothing and ends below
            // with t = 1.
            if (dd <= 0)
                continue;
            const float* p = &rel[j * 3];
            const float* c = &rel[i * 3];
            const float dotc = c[0] * d[0] + c[2] * d[2];
            const float dotp = p[0] * d[0] + p[2] * d[2];
            // Interpolates to the point where the side value is 0 and divides by the squared
            // length to get a fraction of the ray. With sp = 2, sc = -2, both dot products 50 and
            // dd = 100, the result is 0.5.
            const float param = (dotc * sp - dotp * sc) / (sp - sc) / dd;
            // A ray through a corner can cross two edges at the same fraction; the tie then goes
            // to a later edge if the one held has no link.
            if (param < best || (param == best && !foundNeighbour))
            {
                best = param;
                bestEdge = j;
                nextRef = 0;
                for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
                {
                    if (tile->links[k].edge == j)
                    {
                        nextRef = tile->links[k].ref;
                        break;
                    }
                }
                foundNeighbour = nextRef != 0;
                const float ex = c[0] - p[0], ez = c[2] - p[2];
                hitNormal[0] = ez;
                hitNormal[1] = 0;
                hitNormal[2] = -ex;
            }
        }
        // Travel is paid up to the end of the ray at most.
        const float tExit = bestEdge >= 0 ? std::fmin(best, 1.0f) : 1.0f;
        *cost += len2D * (tExit - *t) * filter->areaCost[poly->GetArea()];
        if (tExit > 0.9999f)
        {
            *t = 1;
            NavVset(hitNormal, 0, 0, 0);
            return kNavSuccess;
        }
        *t = std::fmax(0.0f, tExit);
        // With no link on the exit edge, the loop ends with t at the wall and the wall's normal
        // still in place.
        if (nextRef == 0)
            break;
        curRef = nextRef;
    }
    // The loop stores normals at edge length, so the last one is scaled to unit length here,
    // unless it is zero.
    const float nl = NavVlen(hitNormal);
    if (nl > 0)
        for (int k = 0; k < 3; ++k)
            hitNormal[k] /= nl;
    return kNavSuccess;
}

// Collects polygons near a point that can be laid out flat without covering one another. It
// spreads breadth-first through links whose shared edge comes within the radius, and drops a
// polygon that overlaps one already accepted, such as a floor above another. resultParent, when
// given, holds the polygon from which each was reached.
NavStatus NavMeshQueryEngine::FindLocalNeighbourhood(NavPolyRef startRef, const float* centerPos, float radius, const NavMeshQueryFilter* filter,
    NavPolyRef* resultRef, NavPolyRef* resultParent, int* resultCount, int maxResult)
{
    *resultCount = 0;
    if (startRef == 0 || !m_TileSet->IsValidPolyRef(startRef) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;

    m_TinyNodePool.Clear();
    NavNode* startNode = m_TinyNodePool.GetNode(startRef);
    startNode->pidxAndFlags = NavNode::kClosed;

    NavNode* queue[kLocalQueueSize];
    int head = 0, tail = 0;
    queue[tail++] = startNode;

    const float radiusSqr = radius * radius;
    float pa[kNavMaxVertsPerPoly * 3], pb[kNavMaxVertsPerPoly * 3];
    NavStatus status = kNavSuccess;
    int n = 0;
    if (n < maxResult)
    {
        resultRef[n] = startRef;
        if (resultParent != nullptr)
            resultParent[n] = 0;
        ++n;
    }
    else
        status |= kNavBufferTooSmall;

    while (head < tail)
    {
        NavNode* cur = queue[head++];
        const NavPolyRef curRef = cur->id;
        const NavTile* curTile = nullptr;
        const NavPoly* curPoly = nullptr;
        m_TileSet->GetTileAndPolyByRefUnsafe(curRef, &curTile, &curPoly);

        for (uint32_t i = curPoly->firstLink; i != kNavNullLink; i = curTile->links[i].next)
        {
            const NavPolyRef neighbourRef = curTile->links[i].ref;
            if (neighbourRef == 0)
                continue;
            NavNode* neighbour = m_TinyNodePool.GetNode(neighbourRef);
            if (neighbour == nullptr || neighbour->Has(NavNode::kClosed))
                continue;
            const NavTile* neiTile = nullptr;
            const NavPoly* neiPoly = nullptr;
            if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(neighbourRef, &neiTile, &neiPoly)))
                continue;
            if (neiPoly->GetType() == kNavPolyTypeOffMeshConnection || (neiPoly->flags & filter->includeMask) == 0)
                continue;
            float va[3], vb[3];
            // The two points bound the stretch shared by both polygons, so the radius is measured
            // to the opening and not to the polygon's middle.
            if (NavStatusFailed(GetPortalPoints(curRef, curPoly, curTile, neighbourRef, neiPoly, neiTile, va, vb)))
                continue;
            float tseg;
            if (NavDistancePointSegmentSqr2D(centerPos, va, vb, tseg) > radiusSqr)
                continue;
            // Closing comes before the overlap test, so a polygon rejected for overlap is not
            // tried again from another side. One rejected by the radius stays open and may be
            // reached through another edge.
            neighbour->Set(NavNode::kClosed);
            neighbour->SetParent(m_TinyNodePool.GetNodeIdx(cur));

            const int npa = PolyVerts(neiTile, neiPoly, pa);
            bool overlap = false;
            for (int j = 0; j < n; ++j)
            {
                const NavPolyRef pastRef = resultRef[j];
                // Polygons linked from the current one touch it at their shared edge only.
                bool connected = false;
                for (uint32_t k = curPoly->firstLink; k != kNavNullLink; k = curTile->links[k].next)
                {
                    if (curTile->links[k].ref == pastRef)
                    {
                        connected = true;
                        break;
                    }
                }
                if (connected)
                    continue;
                const NavTile* pastTile = nullptr;
                const NavPoly* pastPoly = nullptr;
                m_TileSet->GetTileAndPolyByRefUnsafe(pastRef, &pastTile, &pastPoly);
                const int npb = PolyVerts(pastTile, pastPoly, pb);
                if (NavOverlapPolyPoly2D(pa, npa, pb, npb))
                {
                    overlap = true;
                    break;
                }
            }
            // An overlapping polygon is not queued either, so the walk does not continue through
            // it.
            if (overlap)
                continue;
            if (n < maxResult)
            {
                resultRef[n] = neighbourRef;
                if (resultParent != nullptr)
                    resultParent[n] = curRef;
                ++n;
            }
            else
                status |= kNavBufferTooSmall;
            if (tail < kLocalQueueSize)
                queue[tail++] = neighbour;
        }
    }
    *resultCount = n;
    return status;
}

// Splits the polygon's outline into segments of six floats, two points each. Walls are stored with
// reference 0; openings are stored with their neighbour, but only when segmentRefs is given.
NavStatus NavMeshQueryEngine::GetPolyWallSegments(NavPolyRef ref, const NavMeshQueryFilter* filter, float* segmentVerts, NavPolyRef* segmentRefs,
    int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(ref, &tile, &poly)) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;
    int n = 0;
    static const int kMaxIntervals = 16;
    NavInterval ints[kMaxIntervals];
    const bool storePortals = segmentRefs != nullptr;
    NavStatus status = kNavSuccess;

    // When the output is full, later segments are skipped and the status bit is set, so the count
    // stays within maxSegments.
    auto store = [&](const float* a, const float* b, NavPolyRef r) {
        if (n >= maxSegments)
        {
            status |= kNavBufferTooSmall;
            return;
        }
        NavVcopy(&segmentVerts[n * 6], a);
        NavVcopy(&segmentVerts[n * 6 + 3], b);
        if (segmentRefs != nullptr)
            segmentRefs[n] = r;
        n++;
    };

    for (int i = 0, j = (int)poly->vertCount - 1; i < (int)poly->vertCount; j = i++)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        if ((poly->neis[j] & kNavExtLink) != 0)
        {
            int nints = 0;
            for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
            {
                const NavLink& link = tile->links[k];
                if (link.edge != j || link.ref == 0)
                    continue;
                const NavTile* neiTile = nullptr;
                const NavPoly* neiPoly = nullptr;
                if (NavStatusFailed(m_TileSet->GetTileAndPolyByRef(link.ref, &neiTile, &neiPoly)))
                    continue;
                // A neighbour refused by the filter adds no interval, so its stretch comes out as
                // wall below.
                if (filter->PassFilter(*neiPoly))
                    NavInsertInterval(ints, nints, kMaxIntervals, link.bmin, link.bmax, link.ref);
            }
            // Sentinels before and after the links' intervals.
            NavInterval all[kMaxIntervals + 2];
            // With links at 0..100 and 150..255, comparing each start with the previous end finds
            // one gap, 100 to 150, which is stored as wall. With no links the gap runs from 0 to
            // 255, the whole edge.
            all[0].ref = 0;
            all[0].tmin = -1;
            all[0].tmax = 0;
            for (int k = 0; k < nints; ++k)
                all[k + 1] = ints[k];
            all[nints + 1].ref = 0;
            all[nints + 1].tmin = 255;
            all[nints + 1].tmax = 256;
            const int total = nints + 2;
            for (int k = 1; k < total; ++k)
            {
                if (storePortals && all[k].ref != 0)
                {
                    float a[3], b[3];
                    NavVlerp(a, vj, vi, all[k].tmin / 255.0f);
                    NavVlerp(b, vj, vi, all[k].tmax / 255.0f);
                    store(a, b, all[k].ref);
                }
                const int imin = all[k - 1].tmax;
                const int imax = all[k].tmin;
                if (imin != imax)
                {
                    float a[3], b[3];
                    NavVlerp(a, vj, vi, imin / 255.0f);
                    NavVlerp(b, vj, vi, imax / 255.0f);
                    store(a, b, 0);
                }
            }
        }
        else
        {
            // A neighbour refused by the filter leaves the reference at 0, so an inner edge to it
            // counts as wall.
            NavPolyRef neiRef = 0;
            if (InnerNeighbour(tile, poly, j) >= 0)
            {
                const uint32_t idx = (uint32_t)InnerNeighbour(tile, poly, j);
                if (filter->PassFilter(tile->polys[idx]))
                    neiRef = m_TileSet->GetPolyRefBase(tile) | idx;
            }
            if (neiRef != 0 && !storePortals)
                continue;
            store(vj, vi, neiRef);
        }
    }
    *segmentCount = n;
    return status;
}
