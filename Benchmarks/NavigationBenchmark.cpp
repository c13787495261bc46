// Path searches and crowd steps over grid meshes from the data builder's tile writer, each
// beside a plain floor written here over the same polygons: an A* with std::priority_queue
// over the portal midpoints, and a loop scoring the same candidate velocities against the same
// discs and walls as the crowd's sampler.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>
#include "Runtime/NavMesh/Library/CrowdSimulation.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"
#include "Runtime/NavMesh/Library/NavTileSet.h"
#include "Tools/DataBuilder/NavMeshTiles.h"

namespace
{
    // 128 × 128 cells in 8 × 8 tiles, with two long walls that make the path turn twice.
    NavMeshGrid WalledGrid()
    {
        // Cells are indexed as z * 128 + x. The wall at x = 42 fills z 0 to 109 and leaves rows
        // 110 to 127 open; the wall at x = 85 fills z 18 to 127 and leaves rows 0 to 17 open. A
        // path from low x to high x therefore climbs to z = 110, comes back down to z = 17 and
        // climbs again.
        NavMeshGrid grid;
        grid.width = grid.depth = 128;
        grid.cellsPerTile = 16;
        grid.blocked.assign((size_t)128 * 128, 0);
        for (int z = 0; z < 110; ++z)
            grid.blocked[(size_t)z * 128 + 42] = 1;
        for (int z = 18; z < 128; ++z)
            grid.blocked[(size_t)z * 128 + 85] = 1;
        return grid;
    }

    // Owns the tile set, the query engine over it and the blob the set was loaded from. As a
    // member, the blob stays alive until the destructor body has released the other two. Because
    // the destructor frees raw pointers, an instance has to stay their sole owner and is passed by
    // reference.
    struct Mesh
    {
        NavTileSet* set = nullptr;
        NavMeshQueryEngine* query = nullptr;
        explicit Mesh(const NavMeshGrid& grid, int nodes)
        {
            blob = BuildNavMeshTileSet(grid);
            set = CreateNavTileSet();
            set->InitFromData(blob.data(), blob.size());
            query = CreateNavMeshQueryEngine(set, nodes);
        }
        ~Mesh()
        {
            // The engine was created from the set, so it is released first.
            DestroyNavMeshQueryEngine(query);
            DestroyNavTileSet(set);
        }
        NavPolyRef Nearest(const float* p, float* out) const
        {
            NavMeshQueryFilter filter;
            NavMeshQueryFilter::Init(filter);
            const float ext[3] = { 0.5f, 1, 0.5f };
            NavPolyRef ref = 0;
            query->FindNearestPoly(p, ext, &filter, &ref, out);
            return ref;
        }
        std::vector<unsigned char> blob;
    };

    // The same polygons and links as plain arrays: per polygon its links' targets and portal
    // midpoints.
    struct PlainGraph
    {
        struct Edge
        {
            int to;
            float mid[3];
        };
        // The edges of polygon i run from edges[first[i]] up to, but not including, edges[first[i
        // + 1]]. With first = {0, 2, 5} there are two polygons, and polygon 1 owns edges 2, 3 and
        // 4.
        std::vector<int> first;   // per polygon, its first edge; one more at the end
        std::vector<Edge> edges;
        std::vector<float> verts;   // per polygon, six vertices (unused ones repeat the last)
        std::vector<int> vertCount;
        std::unordered_map<NavPolyRef, int> index;

        // Runs in two passes. The first numbers the polygons of all tiles, because a link may lead
        // to a tile that comes later in the loop; the second can then turn a link's target
        // reference into a number. Everything is copied out of the mesh, so Search needs only
        // these arrays.
        explicit PlainGraph(const Mesh& mesh)
        {
            std::vector<NavPolyRef> refs;
            for (int t = 0; t < mesh.set->GetMaxTiles(); ++t)
            {
                const NavTile* tile = mesh.set->GetTile(t);
                if (tile->header == nullptr)
                    continue;
                const NavPolyRef base = mesh.set->GetPolyRefBase(tile);
                for (int p = 0; p < tile->header->polyCount; ++p)
                {
                    index[base | (NavPolyRef)p] = (int)refs.size();
                    refs.push_back(base | (NavPolyRef)p);
                }
            }
            for (NavPolyRef ref : refs)
            {
                first.push_back((int)edges.size());
                const NavTile* tile = nullptr;
                const NavPoly* poly = nullptr;
                mesh.set->GetTileAndPolyByRef(ref, &tile, &poly);
                vertCount.push_back(poly->vertCount);
                // Padding to six vertices gives each polygon a fixed 18 floats, so Heuristic can
                // find polygon i at i * 18. A triangle stores its vertices 0, 1, 2 and then vertex
                // 2 three more times; vertCount keeps the padding out of the edge loop.
                for (int v = 0; v < 6; ++v)
                    for (int k = 0; k < 3; ++k)
                        verts.push_back(tile->verts[poly->verts[v < poly->vertCount ? v : poly->vertCount - 1] * 3 + k]);
                // Links form a list inside the tile's link array, chained by index through next
                // and ended by kNavNullLink.
                for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
                {
                    float l[3], r[3];
                    unsigned char ft, tt;
                    // A link without portal points gets no edge, so the plain search cannot cross
                    // there.
                    if (NavStatusFailed(mesh.query->GetPortalPoints(ref, tile->links[i].ref, l, r, ft, tt)))
                        continue;
                    Edge e;
                    e.to = index[tile->links[i].ref];
                    NavVlerp(e.mid, l, r, 0.5f);
                    edges.push_back(e);
                }
            }
            // The closing entry gives the last polygon an end to its range. Search also relies on
            // it when it takes first.size() - 1 as the polygon count.
            first.push_back((int)edges.size());
        }

        // The search's heuristic: the distance from p to the nearest point of polygon i (p itself
        // inside it in 2D, else the nearest point of its nearest edge), × 0.999.
        float Heuristic(int i, const float* p) const
        {
            const float* v = &verts[(size_t)i * 18];
            const int nv = vertCount[(size_t)i];
            bool inside = false;
            float best = FLT_MAX, closest[3] = { p[0], p[1], p[2] };
            // b trails a by one and starts at the last vertex, so the loop visits each edge once,
            // the closing one included.
            for (int a = 0, b = nv - 1; a < nv; b = a++)
            {
                const float* va = &v[a * 3];
                const float* vb = &v[b * 3];
                // Even-odd test in the xz plane: each edge crossed by a ray from p towards
                // positive x flips inside. The first comparison holds only if the two z values
                // differ, which keeps the division from having a zero divisor.
                if (((va[2] > p[2]) != (vb[2] > p[2])) && (p[0] < (vb[0] - va[0]) * (p[2] - va[2]) / (vb[2] - va[2]) + va[0]))
                    inside = !inside;
                const float dx = va[0] - vb[0], dz = va[2] - vb[2];
                const float len = dx * dx + dz * dz;
                // t runs from 0 at vb to 1 at va, the same direction as the NavVlerp below. With
                // vb = (0, 0), va = (4, 0) and p = (3, 2) in xz, t = 12 / 16 = 0.75, the nearest
                // point is (3, 0) and the squared distance is 4. An edge of zero length uses t =
                // 0, that is vb itself.
                float t = len > 0 ? ((p[0] - vb[0]) * dx + (p[2] - vb[2]) * dz) / len : 0;
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                const float ex = vb[0] + t * dx - p[0], ez = vb[2] + t * dz - p[2];
                if (ex * ex + ez * ez < best)
                {
                    best = ex * ex + ez * ez;
                    NavVlerp(closest, vb, va, t);
                }
            }
            if (inside)
                NavVcopy(closest, p);
            // The height comes from the polygon's first vertex in both cases, so for a point
            // inside the polygon the result is the height difference × 0.999, which is 0 only at
            // equal height.
            closest[1] = v[1];
            return NavVdist(p, closest) * 0.999f;
        }

        // A* from start to end polygon; the polygon count of the path found.
        int Search(int start, int end, const float* startPos, const float* endPos, std::vector<int>& path) const
        {
            const size_t n = first.size() - 1;
            std::vector<float> cost(n, FLT_MAX);
            std::vector<int> parent(n, -1);
            std::vector<float> pos(n * 3);
            std::vector<char> closed(n, 0);
            // -1 marks a value not computed yet, which works because distances are not negative. A
            // polygon's estimate does not depend on how it was reached, so it is computed once and
            // reused when a cheaper route turns up.
            std::vector<float> heuristic(n, -1.0f);
            typedef std::pair<float, int> Item;
            // std::greater turns the queue into a min-heap, so the lowest estimated total comes
            // out first; equal totals are ordered by polygon number.
            std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
            cost[(size_t)start] = 0;
            NavVcopy(&pos[(size_t)start * 3], startPos);
            open.push({ NavVdist(startPos, endPos) * 0.999f, start });
            while (!open.empty())
            {
                const int cur = open.top().second;
                open.pop();
                // The queue cannot lower an entry's key, so a cheaper route pushes a second entry
                // for the same polygon. The cheapest one is popped first and closes the polygon;
                // the later ones are dropped here.
                if (closed[(size_t)cur])
                    continue;
                closed[(size_t)cur] = 1;
                if (cur == end)
                    break;
                // The pointer stays valid because pos is not resized. Its contents stay fixed
                // during the edge loop too, since cur is already closed and only entries of open
                // polygons are written.
                const float* cp = &pos[(size_t)cur * 3];
                for (int e = first[(size_t)cur]; e < first[(size_t)cur + 1]; ++e)
                {
                    const Edge& edge = edges[(size_t)e];
                    if (closed[(size_t)edge.to] || edge.to == parent[(size_t)cur])
                        continue;
                    float c = cost[(size_t)cur] + NavVdist(cp, edge.mid);
                    // The last leg to the end point is part of the end polygon's cost, and its
                    // estimate is 0 below. With a cost of 10 so far, 3 to the midpoint and 2 from
                    // there to endPos, the end is queued at exactly 15.
                    if (edge.to == end)
                        c += NavVdist(edge.mid, endPos);
                    if (c >= cost[(size_t)edge.to])
                        continue;
                    cost[(size_t)edge.to] = c;
                    parent[(size_t)edge.to] = cur;
                    NavVcopy(&pos[(size_t)edge.to * 3], edge.mid);
                    float& h = heuristic[(size_t)edge.to];
                    if (h < 0)
                        h = edge.to == end ? 0.0f : Heuristic(edge.to, endPos);
                    open.push({ c + h, edge.to });
                }
            }
            path.clear();
            // The parents lead backwards, so the path is stored from end to start.
            for (int p = end; p != -1; p = parent[(size_t)p])
                path.push_back(p);
            return (int)path.size();
        }
    };

    const float kCornerA[3] = { 0.5f, 0, 0.5f };
    const float kCornerB[3] = { 127.5f, 0, 127.5f };

    // What a NavMesh's path query does: both nearest polygons, then the whole search.
    void BM_PathCornerToCorner(benchmark::State& state)
    {
        // Building the grid, the tiles and the engine stays outside the timed loop; the two
        // nearest-polygon lookups are inside it, here and in the floor.
        Mesh mesh(WalledGrid(), 16384);
        NavMeshQueryFilter filter;
        NavMeshQueryFilter::Init(filter);
        std::vector<NavPolyRef> path(4096);
        int count = 0;
        for (auto _ : state)
        {
            float a[3], b[3];
            const NavPolyRef ra = mesh.Nearest(kCornerA, a), rb = mesh.Nearest(kCornerB, b);
            mesh.query->InitSlicedFindPath(ra, rb, a, b, &filter);
            // The sliced search gets its whole iteration budget in one call, after Init and before
            // Finalize, which writes at most path.size() references.
            mesh.query->UpdateSlicedFindPath(65535, nullptr);
            mesh.query->FinalizeSlicedFindPath(path.data(), &count, (int)path.size());
            benchmark::DoNotOptimize(count);
        }
        // The count of the last iteration. The floor reports the same counter, so the lengths of
        // the two paths can be compared.
        state.counters["polygons"] = count;
    }
    BENCHMARK(BM_PathCornerToCorner)->Unit(benchmark::kMicrosecond);

    void BM_PathCornerToCornerPlainAStarFloor(benchmark::State& state)
    {
        Mesh mesh(WalledGrid(), 16384);
        const PlainGraph graph(mesh);
        std::vector<int> path;
        int count = 0;
        for (auto _ : state)
        {
            float a[3], b[3];
            const NavPolyRef ra = mesh.Nearest(kCornerA, a), rb = mesh.Nearest(kCornerB, b);
            // The lookup with at() throws if a reference is not in the graph, rather than quietly
            // searching from polygon 0.
            count = graph.Search(graph.index.at(ra), graph.index.at(rb), a, b, path);
            benchmark::DoNotOptimize(count);
        }
        state.counters["polygons"] = count;
    }
    BENCHMARK(BM_PathCornerToCornerPlainAStarFloor)->Unit(benchmark::kMicrosecond);

    // A crowd of n members on an open 128 × 128 mesh, each walking to a point across it.
    struct CrowdRun
    {
        // The constructor does all the setup, so the benchmarks time a crowd that is already
        // moving. mesh is declared before crowd, so it is built before crowd.Init uses its set and
        // is destroyed after the crowd.
        explicit CrowdRun(int n) : mesh(OpenGrid(), 16384)
        {
            crowd.Init(4, 5.0f, mesh.set, 100);
            for (int i = 0; i < n; ++i)
            {
                // Rows of 40 members, 3 units apart: member 41 starts at (7.5, 7.5). The goal
                // below mirrors the start through (63.5, 63.5), here to (119.5, 119.5), so the
                // members' routes cross in the middle. From member 1,640 on, z reaches 127.5 and
                // the goal's z turns negative, which bounds n.
                const float p[3] = { 4.5f + (float)(i % 40) * 3.0f, 0, 4.5f + (float)(i / 40) * 3.0f };
                CrowdMemberParams params = {};
                params.radius = 0.4f;
                params.height = 2;
                params.maxAcceleration = 8;
                params.maxSpeed = 3.5f;
                params.importance = 49;
                params.updateFlags = 0x1C | kCrowdObstacleAvoidance | kCrowdAutoBraking;
                params.avoidancePreset = 4;
                params.walkableMask = 0xFFFFFFFFu;
                const int id = crowd.AddMember(p, params);
                const float goal[3] = { 127.0f - p[0], 0, 127.0f - p[2] };
                // Every member gets its whole path at once rather than through the request
                // queue's budget, so that all of them walk from the first step.
                float s[3], g[3];
                const NavPolyRef from = mesh.Nearest(p, s), to = mesh.Nearest(goal, g);
                NavMeshQueryFilter filter;
                NavMeshQueryFilter::Init(filter);
                // At most 256 polygons of a route are kept; the same limit is passed to Finalize
                // below.
                NavPolyRef path[256];
                int count = 0;
                mesh.query->InitSlicedFindPath(from, to, s, g, &filter);
                mesh.query->UpdateSlicedFindPath(65535, nullptr);
                mesh.query->FinalizeSlicedFindPath(path, &count, 256);
                crowd.SetMemberPath(id, s, g, path, count, false);
            }
            // The members under way and spread out.
            for (int i = 0; i < 60; ++i)
                crowd.Update(1.0f / 30, nullptr, nullptr);
        }
        // Static, so the constructor can call it before any member exists and
        // BM_CrowdMeshPlainAStar can use it without a crowd.
        static NavMeshGrid OpenGrid()
        {
            NavMeshGrid grid;
            grid.width = grid.depth = 128;
            grid.cellsPerTile = 16;
            grid.blocked.assign((size_t)128 * 128, 0);
            return grid;
        }
        Mesh mesh;
        CrowdSimulation crowd;
    };

    void BM_CrowdUpdate(benchmark::State& state)
    {
        const int n = (int)state.range(0);
        CrowdRun run(n);
        // Each iteration goes on from the state the last one left, so the crowd keeps walking
        // while it is measured.
        for (auto _ : state)
            run.crowd.Update(1.0f / 30, nullptr, nullptr);
        state.SetItemsProcessed(state.iterations() * n);
        // A rate that is then inverted gives seconds per member and step: 1,000 members in a 2 ms
        // update come out as 2 µs.
        state.counters["perMemberStep"] = benchmark::Counter((double)state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    BENCHMARK(BM_CrowdUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

    // The floor: per member, the preset's 66 ring candidates scored in a plain loop against its
    // contacts as discs and its wall cache's segments, the cheapest kept.
    void BM_CrowdSamplingPlainFloor(benchmark::State& state)
    {
        const int n = (int)state.range(0);
        CrowdRun run(n);
        std::vector<CrowdMember*> members((size_t)run.crowd.GetCapacity());
        const int count = run.crowd.GetActiveMembers(members.data(), (int)members.size());
        for (auto _ : state)
        {
            float total = 0;
            for (int i = 0; i < count; ++i)
            {
                const CrowdMember* m = members[(size_t)i];
                const float* dv = m->desiredVelocity;
                // The lower bound of 0.1 keeps the divisions by vmax in the penalty finite for a
                // member that wants to stand still.
                const float vmax = std::fmax(m->desiredSpeed, 0.1f);
                float best = FLT_MAX;
                // For a desired velocity of length 3.5 the first centre lies at 2.45 along it and
                // the radius is 1.05, so the outermost candidates can just reach 3.5. The radius
                // halves after each pass: 1.05, 0.525, 0.2625.
                float cx = dv[0] * 0.7f, cz = dv[2] * 0.7f, cr = vmax * 0.3f;
                for (int pass = 0; pass < 3; ++pass)
                {
                    float bx = 0, bz = 0;
                    for (int k = 0; k < 22; ++k)
                    {
                        const float a = (float)k * 0.2855993f;
                        // k = 0 is the centre itself. The other 21 form three groups of seven at
                        // the full radius, two thirds and one third; k = 8 gives 3 - 7 / 7 = 2, so
                        // 2/3. Since 22 × 0.2855993 is about 6.2832, the angles go round once in
                        // total, and each group covers its own part of the circle.
                        const float f = k == 0 ? 0.0f : (float)(3 - (k - 1) / 7) / 3.0f;
                        const float vx = cx + std::cos(a) * f * cr, vz = cz + std::sin(a) * f * cr;
                        // Hits later than 2 s do not count, so a free candidate and one that hits
                        // after 3 s score alike.
                        float tmin = 2.0f;
                        for (int j = 0; j < m->contactCount; ++j)
                        {
                            // The contact's index is used directly as a position in the list of
                            // active members, so the two numberings have to agree.
                            const CrowdMember* o = members[(size_t)m->contacts[j].index];
                            const float sx = o->position[0] - m->position[0], sz = o->position[2] - m->position[2];
                            // The candidate is taken relative to the mean of both members'
                            // velocities, not to the other's velocity alone, so the avoiding is
                            // shared between the two.
                            const float wx = vx - 0.5f * (m->velocity[0] + o->velocity[0]), wz = vz - 0.5f * (m->velocity[2] + o->velocity[2]);
                            const float aa = wx * wx + wz * wz, b = wx * sx + wz * sz, r = m->params.radius + o->params.radius;
                            const float c = sx * sx + sz * sz - r * r, d = b * b - aa * c;
                            if (aa < 0.0001f || d < 0)
                                continue;
                            // The earlier root of aa·t² - 2b·t + c = 0, the moment the discs
                            // touch. With the other 3 units ahead, r = 0.8 and a closing speed of
                            // 2: aa = 4, b = 6, c = 8.36, d = 2.56 and t = (6 - 1.6) / 4 = 1.1.
                            // Discs that move apart or already overlap give a negative t and are
                            // left out below.
                            const float t = (b - std::sqrt(d)) / aa;
                            if (t >= 0 && t < tmin)
                                tmin = t;
                        }
                        for (int j = 0; j < m->walls.GetSegmentCount(); ++j)
                        {
                            const WallSegment& s = m->walls.GetSegment(j);
                            const float ux = s.q[0] - s.p[0], uz = s.q[2] - s.p[2];
                            const float wx = m->position[0] - s.p[0], wz = m->position[2] - s.p[2];
                            // Intersects the ray position + t·v with the wall p + u·(q - p). d is
                            // 0 when they are parallel, and also for a zero candidate velocity or
                            // a wall of zero length, so such pairs are skipped before the
                            // division.
                            const float d = vz * ux - vx * uz;
                            if (std::fabs(d) < 1e-6f)
                                continue;
                            const float t = (uz * wx - ux * wz) / d, u = (vz * wx - vx * wz) / d;
                            // u between 0 and 1 means the ray meets the wall between its ends. The
                            // time is doubled, so walls weigh less than members: a wall 0.6 s away
                            // counts as 1.2 s, and one more than 1 s away changes nothing.
                            if (t >= 0 && u >= 0 && u <= 1)
                                tmin = std::fmin(tmin, 2 * t);
                        }
                        // The collision term runs from 10 for a hit at once down to about 0.91 at
                        // the 2 s cap, while a deviation of a whole vmax from the desired velocity
                        // costs 0.2 and from the current velocity 0.1. A near collision thus
                        // outweighs both.
                        const float pen = 0.2f * std::hypot(vx - dv[0], vz - dv[2]) / vmax
                            + 0.1f * std::hypot(vx - m->velocity[0], vz - m->velocity[2]) / vmax + 1.0f / (0.1f + tmin * 0.5f);
                        if (pen < best)
                        {
                            best = pen;
                            bx = vx;
                            bz = vz;
                        }
                    }
                    cx = bx;
                    cz = bz;
                    cr *= 0.5f;
                }
                // The sum gives the optimizer a result that depends on each member's scoring.
                total += best;
            }
            benchmark::DoNotOptimize(total);
        }
        state.SetItemsProcessed(state.iterations() * n);
        state.counters["perMemberStep"] = benchmark::Counter((double)state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    BENCHMARK(BM_CrowdSamplingPlainFloor)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

    // One plain A* search of the crowd's open mesh, corner to corner, for scale.
    void BM_CrowdMeshPlainAStar(benchmark::State& state)
    {
        // The same grid as the crowd's, without members; the two nearest-polygon lookups are timed
        // along with the search.
        Mesh mesh(CrowdRun::OpenGrid(), 16384);
        const PlainGraph graph(mesh);
        std::vector<int> path;
        for (auto _ : state)
        {
            float a[3], b[3];
            const NavPolyRef ra = mesh.Nearest(kCornerA, a), rb = mesh.Nearest(kCornerB, b);
            benchmark::DoNotOptimize(graph.Search(graph.index.at(ra), graph.index.at(rb), a, b, path));
        }
    }
    BENCHMARK(BM_CrowdMeshPlainAStar)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
