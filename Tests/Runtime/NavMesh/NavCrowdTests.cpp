// The crowd and its parts over grid meshes from the data builder's tile writer: surface queries,
// corridor splices, the velocity sampler, the path request queue, the proximity grid, the wall
// cache and whole crowd steps.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include "Runtime/NavMesh/Library/CrowdSimulation.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"
#include "Tests/Runtime/NavMesh/NavTestSupport.h"

namespace
{
    class NavCrowdTest : public ::testing::Test
    {
    protected:
        void Load(const NavMeshGrid& grid)
        {
            m_Grid = grid;
            m_Set = LoadTileSet(BuildNavMeshTileSet(grid));
            ASSERT_TRUE(m_Set);
            m_Query.reset(CreateNavMeshQueryEngine(m_Set.get(), 2048));
            ASSERT_TRUE(m_Query);
            NavMeshQueryFilter::Init(m_Filter);
        }
        NavPolyRef Nearest(float x, float z, float* pos = nullptr)
        {
            const float c[3] = { x, 0, z }, ext[3] = { 0.5f, 1, 0.5f };
            NavPolyRef ref = 0;
            float p[3];
            m_Query->FindNearestPoly(c, ext, &m_Filter, &ref, pos != nullptr ? pos : p);
            return ref;
        }
        // Inside a blocked cell by more than a rounding error: points on its edges are on the mesh.
        bool InBlockedCell(const float* p) const
        {
            const float e = 1e-3f;
            for (float dx : { -e, e })
                for (float dz : { -e, e })
                {
                    const int x = (int)std::floor(p[0] + dx), z = (int)std::floor(p[2] + dz);
                    if (x < 0 || z < 0 || x >= m_Grid.width || z >= m_Grid.depth || m_Grid.IsFree(x, z))
                        return false;
                }
            return true;
        }
        static CrowdMemberParams Params(float radius = 0.4f, float speed = 3.5f)
        {
            CrowdMemberParams p = {};
            p.radius = radius;
            p.height = 2;
            p.maxAcceleration = 8;
            p.maxSpeed = speed;
            p.importance = 49;
            p.updateFlags = 0x1C | kCrowdObstacleAvoidance | kCrowdAutoTraverseOffMeshLink | kCrowdAutoBraking;
            p.avoidancePreset = 3;
            p.walkableMask = 0xFFFFFFFFu;
            return p;
        }
        NavMeshGrid m_Grid;
        NavTileSetPtr m_Set;
        NavQueryPtr m_Query;
        NavMeshQueryFilter m_Filter;
    };
}

TEST_F(NavCrowdTest, MoveAlongSurfaceStopsAtTheWallAndListsThePolygonsFromTheStart)
{
    Load(WalledLevelGrid());
    float start[3];
    const NavPolyRef a = Nearest(10.5f, 17.5f, start);
    const float end[3] = { 10.5f, 0, 19.5f };
    float result[3];
    NavPolyRef visited[16];
    int n = 0;
    // Towards a point inside the walled corner: the move ends on the wall's near side.
    const float behind[3] = { 25.5f, 0, 19.5f };
    float from[3];
    const NavPolyRef b = Nearest(25.5f, 16.5f, from);
    ASSERT_EQ(kNavSuccess, m_Query->MoveAlongSurface(b, from, behind, &m_Filter, result, visited, &n, 16));
    EXPECT_NEAR(25.5f, result[0], 1e-4f);
    EXPECT_NEAR(18.0f, result[2], 1e-4f);
    ASSERT_GE(n, 2);
    EXPECT_EQ(b, visited[0]);
    EXPECT_EQ(Nearest(25.5f, 17.5f), visited[n - 1]);
    // An open move reaches its end exactly; a start that fails the filter is refused.
    ASSERT_EQ(kNavSuccess, m_Query->MoveAlongSurface(a, start, end, &m_Filter, result, visited, &n, 16));
    EXPECT_FLOAT_EQ(19.5f, result[2]);
    NavMeshQueryFilter none;
    NavMeshQueryFilter::Init(none, 0);
    EXPECT_EQ(kNavFailure, m_Query->MoveAlongSurface(a, start, end, &none, result, visited, &n, 16));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, m_Query->MoveAlongSurface(0, start, end, &m_Filter, result, visited, &n, 16));
    // Too small an output keeps the first polygons and says so.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, m_Query->MoveAlongSurface(a, start, end, &m_Filter, result, visited, &n, 1));
    EXPECT_EQ(1, n);
    EXPECT_EQ(a, visited[0]);
}

TEST_F(NavCrowdTest, RaysEndInsideOrHitTheWallWithItsNormal)
{
    Load(WalledLevelGrid());
    float start[3];
    const NavPolyRef a = Nearest(25.5f, 15.5f, start);
    float t, hit[3], normal[3];
    NavPolyRef path[32];
    int n = 0;
    // Inside the start polygon: t is FLT_MAX and the path is that polygon.
    const float near[3] = { 25.7f, 0, 15.7f };
    ASSERT_EQ(kNavSuccess, m_Query->Raycast(a, start, near, &m_Filter, &t, hit, normal, path, &n, 32));
    EXPECT_EQ(FLT_MAX, t);
    EXPECT_EQ(1, n);
    // North into the wall row at z = 18: hit at z = 18 with the normal facing back south.
    const float north[3] = { 25.5f, 0, 21.5f };
    ASSERT_EQ(kNavSuccess, m_Query->Raycast(a, start, north, &m_Filter, &t, hit, normal, path, &n, 32));
    EXPECT_NEAR((18.0f - 15.5f) / 6.0f, t, 1e-5f);
    EXPECT_NEAR(18.0f, hit[2], 1e-4f);
    EXPECT_NEAR(0.0f, normal[0], 1e-6f);
    EXPECT_NEAR(-1.0f, normal[2], 1e-6f);
    EXPECT_EQ(3, n);
    // Across a tile border (x = 16) the ray goes on.
    float from[3];
    const NavPolyRef b = Nearest(12.5f, 12.5f, from);
    const float east[3] = { 20.5f, 0, 12.5f };
    ASSERT_EQ(kNavSuccess, m_Query->Raycast(b, from, east, &m_Filter, &t, hit, normal, path, &n, 32));
    EXPECT_EQ(FLT_MAX, t);
    EXPECT_EQ(9, n);

    // The cost ray ending in its start polygon: t = 1 and L × the area cost.
    m_Filter.areaCost[0] = 3;
    uint32_t blocking = 7;
    float cost = 0;
    ASSERT_EQ(kNavSuccess, m_Query->RaycastCost(a, start, near, &m_Filter, &t, normal, &blocking, &cost));
    EXPECT_EQ(1.0f, t);
    EXPECT_NEAR(3 * std::sqrt(0.08f), cost, 1e-5f);
    EXPECT_EQ(0u, blocking);
    // Into the wall it stops there, having paid for 2.5 units.
    ASSERT_EQ(kNavSuccess, m_Query->RaycastCost(a, start, north, &m_Filter, &t, normal, &blocking, &cost));
    EXPECT_NEAR(2.5f / 6.0f, t, 1e-5f);
    EXPECT_NEAR(3 * 2.5f, cost, 1e-4f);
}

TEST_F(NavCrowdTest, WallSegmentsAndTheNeighbourhood)
{
    NavMeshGrid grid = OpenGrid(3, 3, 3);
    Block(grid, 1, 0);
    Block(grid, 0, 1);
    Block(grid, 2, 1);
    Block(grid, 1, 2);
    Load(grid);
    // The lone centre cell: every edge a border, one segment each with reference 0.
    const NavPolyRef centre = Nearest(1.5f, 1.5f);
    float segs[6 * 8];
    NavPolyRef refs[8];
    int n = 0;
    ASSERT_EQ(kNavSuccess, m_Query->GetPolyWallSegments(centre, &m_Filter, segs, refs, &n, 8));
    EXPECT_EQ(4, n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(0u, refs[i]);
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, m_Query->GetPolyWallSegments(centre, &m_Filter, segs, refs, &n, 3));
    EXPECT_EQ(3, n);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, m_Query->GetPolyWallSegments(0x7FFFFFFF, &m_Filter, segs, refs, &n, 8));

    // On an open 2 × 2-tile mesh: inner portals carry their neighbour, walls without refs drop portals.
    Load(OpenGrid(4, 4, 2));
    const NavPolyRef corner = Nearest(1.5f, 1.5f);
    ASSERT_EQ(kNavSuccess, m_Query->GetPolyWallSegments(corner, &m_Filter, segs, refs, &n, 8));
    EXPECT_EQ(4, n);   // two portals across tile borders and two inner portals
    for (int i = 0; i < n; ++i)
        EXPECT_NE(0u, refs[i]);
    ASSERT_EQ(kNavSuccess, m_Query->GetPolyWallSegments(corner, &m_Filter, segs, nullptr, &n, 8));
    EXPECT_EQ(0, n);

    NavPolyRef found[16], parents[16];
    const float at[3] = { 1.5f, 0, 1.5f };
    ASSERT_EQ(kNavSuccess, m_Query->FindLocalNeighbourhood(corner, at, 0.6f, &m_Filter, found, parents, &n, 16));
    EXPECT_EQ(5, n);   // itself and its four edge neighbours
    EXPECT_EQ(corner, found[0]);
    EXPECT_EQ(0u, parents[0]);
    EXPECT_EQ(corner, parents[1]);
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, m_Query->FindLocalNeighbourhood(corner, at, 0.6f, &m_Filter, found, parents, &n, 2));
    EXPECT_EQ(2, n);
}

TEST(NavCorridorSplices, TheCasesOfTheThreeSplices)
{
    const NavPolyRef A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, X = 9;
    struct Case
    {
        int kind;   // 0 visited at start, 1 visited at end, 2 shortcut at start
        std::vector<NavPolyRef> path, other, want;
        int maxPath;
    } cases[] = {
        { 0, { A, D, E }, { A, B, C }, { C, B, A, D, E }, 256 },
        { 0, { B, E }, { A, B, C }, { C, B, E }, 256 },
        { 0, { A, D, E }, { X }, { A, D, E }, 256 },
        { 0, { A, D, E }, { A, B, C }, { C, B, A }, 3 },
        { 1, { A, B, C }, { C, F }, { A, B, C, F }, 256 },
        { 1, { A, B, C }, { B, F, E }, { A, B, F, E }, 256 },
        { 1, { A, B, C }, { C, F }, { A, B, C }, 3 },
        { 2, { A, B, C, D }, { A, X, C }, { A, X, C, D }, 256 },
        { 2, { A, B, C, D }, { A }, { A, B, C, D }, 256 },
        { 2, { A, B, C, D }, { A, X, C }, { A, X, C }, 3 },
    };
    for (const Case& c : cases)
    {
        std::vector<NavPolyRef> path = c.path;
        path.resize(8);
        int n = 0;
        if (c.kind == 0)
            n = SpliceVisitedAtStart(path.data(), (int)c.path.size(), c.maxPath, c.other.data(), (int)c.other.size());
        else if (c.kind == 1)
            n = SpliceVisitedAtEnd(path.data(), (int)c.path.size(), c.maxPath, c.other.data(), (int)c.other.size());
        else
            n = SpliceShortcutAtStart(path.data(), (int)c.path.size(), c.maxPath, c.other.data(), (int)c.other.size());
        path.resize((size_t)n);
        EXPECT_EQ(c.want, path) << "kind " << c.kind << " max " << c.maxPath;
    }
}

TEST_F(NavCrowdTest, CorridorCornersLinksAndTheClampedAssign)
{
    Load(WalledLevelGrid());
    NavCorridor corridor;
    corridor.Clear();
    ASSERT_TRUE(corridor.Init(m_Set.get(), 4));
    float start[3];
    const NavPolyRef a = Nearest(4.5f, 6.5f, start);
    corridor.Reset(a, start);
    // One polygon: two corners at most, the start corner dropped as it lies on the position.
    float verts[12];
    unsigned char flags[4];
    NavPolyRef refs[4];
    float target[3] = { 4.7f, 0, 6.7f };
    const NavPolyRef one[1] = { a };
    corridor.Assign(target, one, 1, false);
    ASSERT_EQ(1, corridor.CollectCorners(verts, flags, refs, 4, m_Query.get()));
    EXPECT_EQ(kNavStraightPathEnd, flags[0]);
    // More references than room: only the capacity's worth is kept.
    const NavPolyRef many[6] = { a, a, a, a, a, a };
    corridor.Assign(target, many, 6, true);
    EXPECT_EQ(4, corridor.GetPathCount());
    EXPECT_TRUE(corridor.IsPartial());
    // A move straight up or down changes nothing.
    corridor.Reset(a, start);
    const float above[3] = { start[0], start[1] + 3, start[2] };
    corridor.AdvanceTo(above, m_Query.get(), &m_Filter);
    EXPECT_FLOAT_EQ(start[1], corridor.GetPosition()[1]);
    corridor.Release();
}

TEST(VelocitySamplerTest, EmptyStillAndBlockedCases)
{
    std::unique_ptr<VelocitySampler, void (*)(VelocitySampler*)> sampler(CreateVelocitySampler(), DestroyVelocitySampler);
    ASSERT_TRUE(sampler->Init(8, 8));
    VelocitySamplerParams params = VelocitySamplerParams::Default();
    const float pos[3] = { 0, 0, 0 }, vel[3] = { 0, 0, 0 }, dvel[3] = { 1, 0, 0 }, target[3] = { 5, 0, 0 };
    float planned[3];
    // No discs and no walls: the desired velocity as it is, nothing scored.
    EXPECT_EQ(0, sampler->SampleOnRings(pos, 0.5f, 1, vel, dvel, target, planned, params, nullptr));
    EXPECT_FLOAT_EQ(1.0f, planned[0]);
    // A far wall: a speed below 0.00001 stands still.
    const float fp[3] = { 5, 0, 1 }, fq[3] = { 5, 0, -1 };
    sampler->AddWall(fp, fq);
    EXPECT_EQ(0, sampler->SampleOnRings(pos, 0.5f, 0.000001f, vel, dvel, target, planned, params, nullptr));
    EXPECT_FLOAT_EQ(0.0f, planned[0]);
    // The counts of the presets 1 to 4 and of the default, with every candidate inside vmax.
    const int rings[5][4] = { { 5, 2, 1, 11 }, { 5, 2, 2, 22 }, { 7, 2, 3, 45 }, { 7, 3, 3, 66 }, { 7, 3, 3, 66 } };
    std::unique_ptr<VelocitySampleLog, void (*)(VelocitySampleLog*)> log(CreateVelocitySampleLog(128), DestroyVelocitySampleLog);
    const float slow[3] = { 0.1f, 0, 0 };
    for (const auto& r : rings)
    {
        params.ringDivisions = (uint8_t)r[0];
        params.rings = (uint8_t)r[1];
        params.depth = (uint8_t)r[2];
        EXPECT_EQ(r[3], sampler->SampleOnRings(pos, 0.5f, 1, vel, slow, target, planned, params, log.get())) << r[0] << r[1] << r[2];
        EXPECT_EQ(r[3], log->count);
    }
    // A wall the member touches (at x = 0.005, facing it) blocks every candidate that does not
    // point away: the choice moves west.
    sampler->Reset();
    const float p[3] = { 0.005f, 0, 1 }, q[3] = { 0.005f, 0, -1 };
    sampler->AddWall(p, q);
    sampler->SampleOnRings(pos, 0.5f, 1, vel, slow, target, planned, params, nullptr);
    EXPECT_LT(planned[0], 0.0f);
    // Grid sampling: one candidate per side has no spacing and chooses nothing.
    params.gridSize = 1;
    EXPECT_EQ(0, sampler->SampleOnGrid(pos, 0.5f, 1, vel, dvel, target, planned, params, nullptr));
    params.gridSize = 5;
    EXPECT_GT(sampler->SampleOnGrid(pos, 0.5f, 1, vel, dvel, target, planned, params, nullptr), 0);
    // A disc straight ahead turns the choice aside.
    sampler->Reset();
    const float other[3] = { 1.2f, 0, 0 }, ovel[3] = { -1, 0, 0 };
    sampler->AddMovingDisc(other, 0.5f, 0.5f, ovel, ovel);
    params = VelocitySamplerParams::Default();
    sampler->SampleOnRings(pos, 0.5f, 1, vel, dvel, target, planned, params, nullptr);
    EXPECT_GT(std::fabs(planned[2]), 0.1f);
}

TEST_F(NavCrowdTest, RequestQueueSlotsBudgetAndKeepAlive)
{
    Load(OpenGrid(64, 4, 16));
    PathRequestQueue queue;
    queue.Clear();
    ASSERT_TRUE(queue.Init(256, 4096, m_Set.get()));
    float s[3], e[3];
    const NavPolyRef a = Nearest(0.5f, 0.5f, s), b = Nearest(63.5f, 0.5f, e);
    // Same start and end polygon: done in the update that starts it.
    const uint32_t same = queue.Submit(a, a, s, s, m_Filter);
    EXPECT_EQ(1u, same);
    queue.Update(100);
    EXPECT_TRUE(NavStatusSucceed(queue.Poll(same)));
    NavPolyRef path[256];
    int n = 0;
    uint32_t stamp = 0;
    EXPECT_EQ(kNavSuccess, queue.Take(same, path, 256, &n, &stamp));
    EXPECT_EQ(1, n);
    EXPECT_EQ(m_Set->GetStamp(), stamp);
    EXPECT_EQ(kNavFailure, queue.Poll(same));
    // A long search needs several updates of 100 iterations.
    const uint32_t far = queue.Submit(a, b, s, e, m_Filter);
    int updates = 0;
    while (!NavStatusSucceed(queue.Poll(far)) && updates < 50)
    {
        queue.Update(100);
        ++updates;
    }
    EXPECT_GT(updates, 1);
    // Left untaken it is dropped in the third update after it finished.
    queue.Update(100);
    queue.Update(100);
    EXPECT_TRUE(NavStatusSucceed(queue.Poll(far)));
    queue.Update(100);
    EXPECT_EQ(kNavFailure, queue.Poll(far));
    // Eight slots: the ninth submit is refused.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(0u, queue.Submit(a, b, s, e, m_Filter));
    EXPECT_EQ(0u, queue.Submit(a, b, s, e, m_Filter));
    queue.Purge();
}

TEST(CrowdGridTest, BoxesCellsAndBounds)
{
    std::unique_ptr<CrowdGrid, void (*)(CrowdGrid*)> grid(CreateCrowdGrid(), DestroyCrowdGrid);
    ASSERT_TRUE(grid->Init(16));
    grid->Clear(1, 1);
    grid->Insert(7, 0.5f, 0.5f, 1.5f, 1.5f);   // 2 × 2 cells
    EXPECT_EQ(4, grid->GetItemCount());
    uint16_t ids[8];
    const float probes[4][2] = { { 0.2f, 0.2f }, { 1.2f, 0.2f }, { 0.2f, 1.2f }, { 1.2f, 1.2f } };
    for (const auto& p : probes)
    {
        ASSERT_EQ(1, grid->Query(p[0], p[1], p[0], p[1], ids, 8));
        EXPECT_EQ(7, ids[0]);
    }
    EXPECT_EQ(1, grid->Query(0, 0, 2, 2, ids, 8)) << "reported once";
    EXPECT_EQ(0, grid->Query(10, 10, 12, 12, ids, 8));
    // Far coordinates saturate instead of wrapping.
    grid->Insert(8, -1e30f, -1e30f, -1e30f, -1e30f);
    EXPECT_EQ(1, grid->Query(-1e30f, -1e30f, -1e30f, -1e30f, ids, 8));
    EXPECT_EQ(8, ids[0]);
    grid->Clear(1, 1);
    EXPECT_EQ(0, grid->Query(0, 0, 2, 2, ids, 8));
    // A full grid drops further cells silently.
    for (int i = 0; i < 10; ++i)
        grid->Insert((uint16_t)i, 0.5f, 0.5f, 1.5f, 1.5f);
    EXPECT_EQ(16, grid->GetItemCount());
}

TEST_F(NavCrowdTest, WallCacheKeepsTheNearestEight)
{
    NavWallCache cache;
    cache.Reset();
    EXPECT_EQ(FLT_MAX, cache.GetCenter()[0]);
    float seg[6] = { 0, 0, 0, 1, 0, 0 };
    for (int i = 0; i < 8; ++i)
    {
        seg[2] = (float)(i + 1);
        cache.InsertSegment((float)(i + 1), seg);
    }
    seg[2] = 0.5f;
    cache.InsertSegment(0.5f, seg);
    ASSERT_EQ(8, cache.GetSegmentCount());
    EXPECT_EQ(0.5f, cache.GetSegment(0).key);
    EXPECT_EQ(7.0f, cache.GetSegment(7).key);
    cache.InsertSegment(100, seg);
    EXPECT_EQ(7.0f, cache.GetSegment(7).key);
    // A key that is not a number (a wall far beyond float range) is dropped, not stored past
    // the end.
    cache.InsertSegment(std::nanf(""), seg);
    EXPECT_EQ(8, cache.GetSegmentCount());
    EXPECT_EQ(7.0f, cache.GetSegment(7).key);

    Load(WalledLevelGrid());
    const float at[3] = { 25.5f, 0, 17.5f };
    cache.Rebuild(Nearest(25.5f, 17.5f), at, 2.0f, m_Query.get(), &m_Filter);
    ASSERT_GT(cache.GetSegmentCount(), 0);
    EXPECT_NEAR(0.25f, cache.GetSegment(0).key, 1e-5f);   // the wall row half a unit north
    EXPECT_FLOAT_EQ(25.5f, cache.GetCenter()[0]);
    cache.Rebuild(0, at, 2.0f, m_Query.get(), &m_Filter);
    EXPECT_EQ(0, cache.GetSegmentCount());
    EXPECT_EQ(FLT_MAX, cache.GetCenter()[0]);
}

TEST_F(NavCrowdTest, MembersGrowRequestAndShift)
{
    Load(WalledLevelGrid());
    CrowdSimulation crowd;
    ASSERT_TRUE(crowd.Init(4, 5.0f, m_Set.get(), 100));
    EXPECT_FLOAT_EQ(10.0f, crowd.GetExtents()[0]);
    EXPECT_FLOAT_EQ(7.5f, crowd.GetExtents()[1]);
    const float far[3] = { 500, 0, 500 };
    EXPECT_EQ(-1, crowd.AddMember(far, Params()));
    for (int i = 0; i < 4; ++i)
    {
        const float p[3] = { 2.5f + i, 0, 2.5f };
        EXPECT_EQ(i, crowd.AddMember(p, Params()));
    }
    const float p[3] = { 7.5f, 0, 2.5f };
    EXPECT_EQ(4, crowd.AddMember(p, Params()));
    EXPECT_EQ(8, crowd.GetCapacity());
    // Two requests before a step leave one order with the second target.
    float t1[3], t2[3];
    const NavPolyRef r1 = Nearest(10.5f, 2.5f, t1), r2 = Nearest(12.5f, 2.5f, t2);
    EXPECT_TRUE(crowd.RequestMove(0, r1, t1));
    EXPECT_TRUE(crowd.RequestMove(0, r2, t2));
    EXPECT_FALSE(crowd.RequestMove(0, 0, t2));
    ASSERT_EQ(1, crowd.GetMoveOrderCount());
    EXPECT_EQ(r2, crowd.GetMoveOrder(0)->targetPoly);
    EXPECT_EQ(kCrowdStateWalking, crowd.GetMember(0)->state);
    // Unchanged mask: not stale; a new one marks the path stale.
    crowd.Update(1.0f / 30, nullptr, nullptr);
    EXPECT_EQ(0, crowd.GetMoveOrderCount());
    EXPECT_EQ(r2, crowd.GetMember(0)->corridor.GetLastPoly());
    EXPECT_NE(0u, crowd.GetMember(0)->corridor.GetStamp());
    crowd.SetMemberParams(0, Params());
    EXPECT_NE(0u, crowd.GetMember(0)->corridor.GetStamp());
    CrowdMemberParams masked = Params();
    masked.walkableMask = 3;
    crowd.SetMemberParams(0, masked);
    EXPECT_EQ(0u, crowd.GetMember(0)->corridor.GetStamp());
    // Clearing the avoidance bit clears the contacts with it.
    crowd.GetMember(1)->contactCount = 3;
    CrowdMemberParams plain = Params();
    plain.updateFlags &= (uint8_t)~kCrowdObstacleAvoidance;
    crowd.SetMemberParams(1, plain);
    EXPECT_EQ(0, crowd.GetMember(1)->contactCount);
    // A path of none leaves the member idle and invalid; a reset leaves it idle and valid.
    crowd.SetMemberPath(2, p, p, nullptr, 0, false);
    EXPECT_EQ(kCrowdStateIdle, crowd.GetMember(2)->state);
    EXPECT_FALSE(crowd.GetMember(2)->corridor.IsValid());
    crowd.ResetMemberPath(2);
    EXPECT_TRUE(crowd.GetMember(2)->corridor.IsValid());
    // Removing frees the slot for the next member.
    crowd.RemoveMember(3);
    EXPECT_EQ(3, crowd.AddMember(p, Params()));
}

TEST_F(NavCrowdTest, AMemberWalksAroundTheWallThroughTheDoorAndStops)
{
    Load(WalledLevelGrid());
    CrowdSimulation crowd;
    ASSERT_TRUE(crowd.Init(4, 5.0f, m_Set.get(), 100));
    const float start[3] = { 10.5f, 0, 25.5f };
    const int id = crowd.AddMember(start, Params());
    ASSERT_EQ(0, id);
    float goal[3];
    const NavPolyRef g = Nearest(25.5f, 25.5f, goal);
    ASSERT_TRUE(crowd.RequestMove(id, g, goal));
    bool throughDoor = false;
    int frame = 0;
    for (; frame < 600; ++frame)
    {
        crowd.Update(1.0f / 30, nullptr, nullptr);
        const CrowdMember* m = crowd.GetMember(id);
        ASSERT_FALSE(InBlockedCell(m->position)) << frame << " at " << m->position[0] << ", " << m->position[2];
        if (m->position[2] > 17.5f && m->position[2] < 18.5f)
            throughDoor = throughDoor || (m->position[0] > 30 && m->position[0] < 31);
        if (NavVdist2DSqr(m->position, goal) < 0.01f && NavVlen(m->velocity) == 0.0f)
            break;
    }
    EXPECT_LT(frame, 600);
    EXPECT_TRUE(throughDoor);
    EXPECT_GT(crowd.GetSampleCount(), -1);
    EXPECT_NEAR(0.0f, crowd.GetRemainingDistance(id), 1e-3f);
}

TEST_F(NavCrowdTest, AMemberCrossesTheLinkInLengthOverTwiceItsSpeed)
{
    Load(WalledLevelGrid());
    CrowdSimulation crowd;
    ASSERT_TRUE(crowd.Init(4, 5.0f, m_Set.get(), 100));
    const float start[3] = { 4.5f, 0, 4.5f };
    const int id = crowd.AddMember(start, Params());
    float goal[3];
    const NavPolyRef g = Nearest(4.5f, 12.5f, goal);
    ASSERT_TRUE(crowd.RequestMove(id, g, goal));
    int onLink = 0, frame = 0;
    bool linkOccupied = false;
    for (; frame < 600; ++frame)
    {
        crowd.Update(1.0f / 60, nullptr, nullptr);
        const CrowdMember* m = crowd.GetMember(id);
        if (m->state == kCrowdStateOffMeshLink)
        {
            ++onLink;
            linkOccupied = linkOccupied || !m_Set->IsOffMeshConnectionFree(crowd.GetTraversal(id)->linkPoly);
            EXPECT_EQ(+INFINITY, crowd.GetRemainingDistance(id));
        }
        if (NavVdist2DSqr(m->position, goal) < 0.01f && NavVlen(m->velocity) == 0.0f)
            break;
    }
    EXPECT_LT(frame, 600);
    EXPECT_TRUE(linkOccupied);
    // The link is 2 long, crossed at 2 × 3.5: about 0.29 s, 17 frames at 60 Hz.
    EXPECT_NEAR(2.0f / 7.0f * 60, onLink, 2);
    EXPECT_EQ(kCrowdStateWalking, crowd.GetMember(id)->state);
}

TEST_F(NavCrowdTest, TenMembersThroughOneDoorAllArrive)
{
    Load(WalledLevelGrid());
    CrowdSimulation crowd;
    ASSERT_TRUE(crowd.Init(4, 5.0f, m_Set.get(), 100));
    int ids[10];
    float goals[10][3];
    for (int i = 0; i < 10; ++i)
    {
        const float p[3] = { 22.5f + (i % 5) * 1.5f, 0, 10.5f + (i / 5) * 1.5f };
        ids[i] = crowd.AddMember(p, Params());
        ASSERT_GE(ids[i], 0);
        const NavPolyRef g = Nearest(20.5f + (i % 5) * 2, 22.5f + (i / 5) * 3, goals[i]);
        ASSERT_TRUE(crowd.RequestMove(ids[i], g, goals[i]));
    }
    int frame = 0;
    for (; frame < 1800; ++frame)
    {
        crowd.Update(1.0f / 30, nullptr, nullptr);
        int arrived = 0;
        for (int i = 0; i < 10; ++i)
        {
            const CrowdMember* m = crowd.GetMember(ids[i]);
            ASSERT_FALSE(InBlockedCell(m->position)) << i << " frame " << frame;
            arrived += NavVdist2DSqr(m->position, goals[i]) < 0.25f ? 1 : 0;
        }
        if (arrived == 10)
            break;
    }
    EXPECT_LT(frame, 1800);
}

TEST_F(NavCrowdTest, AnOccupiedLinkMakesTheMemberWaitUntilItIsFree)
{
    Load(WalledLevelGrid());
    CrowdSimulation crowd;
    ASSERT_TRUE(crowd.Init(4, 5.0f, m_Set.get(), 100));
    const float start[3] = { 4.5f, 0, 4.5f };
    const int id = crowd.AddMember(start, Params());
    float goal[3];
    ASSERT_TRUE(crowd.RequestMove(id, Nearest(4.5f, 12.5f, goal), goal));
    // Find the link polygon once the path is in, then occupy it.
    NavPolyRef link = 0;
    for (int i = 0; i < 10 && link == 0; ++i)
    {
        crowd.Update(1.0f / 60, nullptr, nullptr);
        const CrowdMember* m = crowd.GetMember(id);
        for (int c = 0; c < m->cornerCount; ++c)
            if (m->cornerFlags[c] & kNavStraightPathOffMeshConnection)
                link = m->cornerPolys[c];
    }
    ASSERT_NE(0u, link);
    ASSERT_EQ(kNavSuccess, m_Set->SetOffMeshConnectionOccupied(link, true));
    int waiting = 0;
    for (int i = 0; i < 120; ++i)
    {
        crowd.Update(1.0f / 60, nullptr, nullptr);
        const CrowdMember* m = crowd.GetMember(id);
        ASSERT_NE(kCrowdStateOffMeshLink, m->state);
        if (m->state == kCrowdStateWaitingForLink)
        {
            ++waiting;
            EXPECT_EQ(0.0f, m->desiredSpeed);
        }
    }
    EXPECT_GT(waiting, 60);
    m_Set->SetOffMeshConnectionOccupied(link, false);
    bool crossed = false;
    for (int i = 0; i < 60 && !crossed; ++i)
    {
        crowd.Update(1.0f / 60, nullptr, nullptr);
        crossed = crowd.GetMember(id)->state == kCrowdStateOffMeshLink;
    }
    EXPECT_TRUE(crossed);
    // Removing the member on the link frees it.
    crowd.RemoveMember(id);
    EXPECT_TRUE(m_Set->IsOffMeshConnectionFree(link));
}

TEST_F(NavCrowdTest, MembersAtOnePointPartSidewaysAndStoppedOnesAreStillPushed)
{
    Load(OpenGrid(16, 16, 16));
    CrowdSimulation crowd;
    ASSERT_TRUE(crowd.Init(4, 5.0f, m_Set.get(), 100));
    const float at[3] = { 8.5f, 0, 4.5f };
    const int a = crowd.AddMember(at, Params());
    const int b = crowd.AddMember(at, Params());
    float goal[3];
    const NavPolyRef g = Nearest(8.5f, 14.5f, goal);
    ASSERT_TRUE(crowd.RequestMove(a, g, goal));
    ASSERT_TRUE(crowd.RequestMove(b, g, goal));
    crowd.StopMember(b);
    for (int i = 0; i < 30; ++i)
        crowd.Update(1.0f / 30, nullptr, nullptr);
    const CrowdMember* ma = crowd.GetMember(a);
    const CrowdMember* mb = crowd.GetMember(b);
    EXPECT_GT(std::sqrt(NavVdist2DSqr(ma->position, mb->position)), 0.5f) << "the two have parted";
    EXPECT_EQ(0.0f, mb->desiredSpeed);
    EXPECT_GT(std::fabs(mb->position[0] - at[0]) + std::fabs(mb->position[2] - at[2]), 0.01f) << "pushed though stopped";
    EXPECT_GT(ma->position[2], 6.0f) << "the walking one went on";
}

TEST_F(NavCrowdTest, EnteringALinkDropsThePathUpToItAndNeedsAPolygonAfterIt)
{
    Load(WalledLevelGrid());
    float s[3], e[3];
    const NavPolyRef a = Nearest(4.5f, 7.5f, s), b = Nearest(4.5f, 9.5f, e);
    // The link polygon: the only one between the two cells.
    std::vector<NavPolyRef> path(64);
    int n = 0;
    ASSERT_FALSE(NavStatusFailed(m_Query->InitSlicedFindPath(a, b, s, e, &m_Filter)));
    m_Query->UpdateSlicedFindPath(1000, nullptr);
    m_Query->FinalizeSlicedFindPath(path.data(), &n, 64);
    ASSERT_EQ(3, n);
    const NavPolyRef link = path[1];
    NavCorridor corridor;
    corridor.Clear();
    ASSERT_TRUE(corridor.Init(m_Set.get(), 8));
    corridor.Reset(a, s);
    corridor.Assign(e, path.data(), 3, false);
    float start[3], end[3];
    ASSERT_TRUE(corridor.EnterOffMeshLink(link, start, end, m_Query.get()));
    EXPECT_EQ(1, corridor.GetPathCount());
    EXPECT_EQ(b, corridor.GetFirstPoly());
    EXPECT_FLOAT_EQ(end[2], corridor.GetPosition()[2]);
    EXPECT_NEAR(9.5f, end[2], 0.01f);
    const NavPolyRef twoPolys[2] = { a, link };
    corridor.Assign(e, twoPolys, 2, false);
    EXPECT_FALSE(corridor.EnterOffMeshLink(link, start, end, m_Query.get()));
    EXPECT_EQ(2, corridor.GetPathCount()) << "nothing changed";
    corridor.Release();
}

TEST_F(NavCrowdTest, AnOffMeshConnectionsNeighbourWordsAreNeverFollowed)
{
    Load(WalledLevelGrid());
    // The link polygon's neighbour words are not checked when a tile loads: a huge inner index
    // there must not be read.
    NavPolyRef link = 0;
    for (int t = 0; t < m_Set->GetMaxTiles() && link == 0; ++t)
    {
        NavTile* tile = m_Set->GetTile(t);
        if (tile->header == nullptr || tile->header->offMeshConCount == 0)
            continue;
        NavPoly& poly = tile->polys[tile->header->offMeshBase];
        poly.neis[0] = poly.neis[1] = 0x7FFF;
        link = m_Set->GetPolyRefBase(tile) | (NavPolyRef)tile->header->offMeshBase;
    }
    ASSERT_NE(0u, link);
    float segs[6 * 4];
    NavPolyRef refs[4];
    int n = 0;
    EXPECT_EQ(kNavSuccess, m_Query->GetPolyWallSegments(link, &m_Filter, segs, refs, &n, 4));
    EXPECT_EQ(2, n);
    EXPECT_EQ(0u, refs[0]);
    float start[3], result[3];
    NavPolyRef visited[16];
    m_Set->GetOffMeshConnectionPolyEndPoints(0, link, start, result);
    const float end[3] = { 4.5f, 0, 12.5f };
    EXPECT_FALSE(NavStatusFailed(m_Query->MoveAlongSurface(link, start, end, &m_Filter, result, visited, &n, 16)));
}
