/*
 * Runs the navigation query engine over small hand-made grids and checks nearest-polygon lookups,
 * sliced searches, area costs and corner output. The tests share one fixture, which turns a grid
 * into a tile set, puts a query engine on top of it and keeps the filter that the searches use. A
 * grid has to be loaded before anything else, because the engine pointer is empty until then.
 * Points are first mapped to polygon references, and these go into a search that is started,
 * advanced and finalised in that order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include "Tests/Runtime/NavMesh/NavTestSupport.h"

namespace
{
    class NavQueryTest : public ::testing::Test
    {
    protected:
        // An ASSERT inside a helper leaves only the helper, so after a failed load the calling
        // test still goes on to its next line.
        void Load(const NavMeshGrid& grid, int maxNodes = 2048)
        {
            m_Set = LoadTileSet(BuildNavMeshTileSet(grid));
            ASSERT_TRUE(m_Set);
            m_Query.reset(CreateNavMeshQueryEngine(m_Set.get(), maxNodes));
            ASSERT_TRUE(m_Query);
            NavMeshQueryFilter::Init(m_Filter);
        }
        // Expects success even where no polygon is in reach; the sign of a miss is the returned 0,
        // so callers that need a polygon must test for it.
        NavPolyRef Nearest(float x, float z, float* pos = nullptr)
        {
            const float c[3] = { x, 0, z }, ext[3] = { 0.5f, 1, 0.5f };
            NavPolyRef ref = 0;
            float p[3];
            EXPECT_EQ(kNavSuccess, m_Query->FindNearestPoly(c, ext, &m_Filter, &ref, pos != nullptr ? pos : p));
            return ref;
        }
        // Runs a whole search: start, one update with the full budget, finalise. If the start is
        // refused, its status is returned and path keeps its old content.
        NavStatus Path(float sx, float sz, float ex, float ez, std::vector<NavPolyRef>& path, int budget = 100000)
        {
            const float s[3] = { sx, 0, sz }, e[3] = { ex, 0, ez };
            const NavPolyRef a = Nearest(sx, sz), b = Nearest(ex, ez);
            NavStatus st = m_Query->InitSlicedFindPath(a, b, s, e, &m_Filter);
            if (NavStatusFailed(st))
                return st;
            // The status of the update is dropped on purpose of the check: finalising reports the
            // outcome, including a partial result.
            m_Query->UpdateSlicedFindPath(budget, nullptr);
            // Room for 4096 references is ample, as the largest grid here has 32 × 32 = 1024
            // cells; the vector is cut to the real length afterwards.
            path.resize(4096);
            int n = 0;
            st = m_Query->FinalizeSlicedFindPath(path.data(), &n, (int)path.size());
            path.resize((size_t)n);
            return st;
        }
        // Declared before the engine so that it is destroyed after it; members go in reverse
        // order, and the engine was created from a raw pointer to this set.
        NavTileSetPtr m_Set;
        NavQueryPtr m_Query;
        NavMeshQueryFilter m_Filter;
    };
}

TEST_F(NavQueryTest, NearestPolygonAndHeights)
{
    NavMeshGrid grid = OpenGrid(4, 4, 2);
    grid.origin[1] = 3;
    Load(grid);
    float pos[3];
    const NavPolyRef ref = Nearest(2.5f, 1.5f, pos);
    ASSERT_NE(0u, ref);
    EXPECT_FLOAT_EQ(2.5f, pos[0]);
    EXPECT_FLOAT_EQ(3.0f, pos[1]);
    float h = 0;
    // The y of 0 differs from the mesh height of 3, so a height merely copied from the input would
    // fail the check.
    const float at[3] = { 2.5f, 0, 1.5f };
    EXPECT_EQ(kNavSuccess, m_Query->GetPolyHeight(ref, at, &h));
    EXPECT_FLOAT_EQ(3.0f, h);
    // Out of reach: success with no polygon.
    EXPECT_EQ(0u, Nearest(40, 40));
    // A point beside the mesh snaps onto its nearest edge.
    const float c[3] = { -0.3f, 3, 1.5f }, ext[3] = { 1, 1, 1 };
    NavPolyRef edgeRef = 0;
    m_Query->FindNearestPoly(c, ext, &m_Filter, &edgeRef, pos);
    ASSERT_NE(0u, edgeRef);
    EXPECT_FLOAT_EQ(0.0f, pos[0]);
    float closest[3];
    EXPECT_EQ(kNavFailure | kNavInvalidParam, m_Query->ClosestPointOnPoly(0x7FFFFFFF, c, closest));
    // A filter that excludes every flag finds nothing.
    NavMeshQueryFilter none;
    NavMeshQueryFilter::Init(none, 0);
    // Starts at a non-zero value, so the check proves that the call itself writes 0 when nothing
    // matches.
    NavPolyRef r = 1;
    m_Query->FindNearestPoly(c, ext, &none, &r, pos);
    EXPECT_EQ(0u, r);
}

TEST_F(NavQueryTest, PathSearchCases)
{
    Load(WalledLevelGrid());
    std::vector<NavPolyRef> path;
    // Same polygon: one polygon at once.
    EXPECT_EQ(kNavSuccess, Path(1.2f, 1.2f, 1.8f, 1.7f, path));
    EXPECT_EQ(1u, path.size());
    // Behind the wall through the door; the corners turn at the door.
    EXPECT_EQ(kNavSuccess, Path(10.5f, 10.5f, 25.5f, 25.5f, path));
    // Has to stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(Nearest(25.5f, 25.5f), path.back());
    float corners[64 * 3];
    unsigned char flags[64];
    NavPolyRef refs[64];
    int n = 0;
    const float s[3] = { 10.5f, 0, 10.5f }, e[3] = { 25.5f, 0, 25.5f };
    EXPECT_EQ(kNavSuccess, m_Query->FindStraightPath(s, e, path.data(), (int)path.size(), corners, flags, refs, &n, 64));
    // Start and end alone would make two corners; a third shows that the path bends somewhere.
    ASSERT_GE(n, 3);
    EXPECT_EQ(kNavStraightPathStart, flags[0]);
    EXPECT_EQ(kNavStraightPathEnd, flags[n - 1]);
    // The door is the cell x 30 to 31, z 18 to 19. A distance of 0.51 from z = 18.5 accepts
    // corners on either face of the wall, with a little room for rounding.
    bool throughDoor = false;
    for (int i = 1; i < n - 1; ++i)
        throughDoor |= corners[i * 3] >= 30 && corners[i * 3] <= 31 && std::fabs(corners[i * 3 + 2] - 18.5f) <= 0.51f;
    EXPECT_TRUE(throughDoor);
    // Across the trench only over the link: the corridor holds the connection polygon.
    EXPECT_EQ(kNavSuccess, Path(4.5f, 5.5f, 4.5f, 11.5f, path));
    bool crossesLink = false;
    for (NavPolyRef r : path)
    {
        const NavTile* t = nullptr;
        const NavPoly* p = nullptr;
        m_Set->GetTileAndPolyByRef(r, &t, &p);
        crossesLink |= p->GetType() == kNavPolyTypeOffMeshConnection;
    }
    EXPECT_TRUE(crossesLink);
    // Over the link the corridor is the cells z = 5, 6, 7, the connection, then z = 9, 10, 11:
    // seven polygons. The trench fills x = 0 to 17, so walking round it from x = 4 takes 14 cells
    // out and 14 back.
    EXPECT_LT(path.size(), 12u) << "the link is shorter than the walk around the trench";
    // Invalid references and a start the filter rejects.
    const float p0[3] = { 0, 0, 0 };
    EXPECT_EQ(kNavFailure | kNavInvalidParam, m_Query->InitSlicedFindPath(0, Nearest(1, 1), p0, p0, &m_Filter));
    NavMeshQueryFilter none;
    NavMeshQueryFilter::Init(none, 0);
    // Both references are valid here, so the plain failure without the invalid-parameter bit comes
    // from the filter.
    EXPECT_EQ(kNavFailure, m_Query->InitSlicedFindPath(Nearest(1, 1), Nearest(2, 2), p0, p0, &none));
}

TEST_F(NavQueryTest, UnreachableAndExhaustedSearchesReturnPartialCorridors)
{
    NavMeshGrid grid = OpenGrid(16, 16, 16);
    for (int z = 0; z < 16; ++z)
        Block(grid, 8, z);
    // The wall at x = 8 leaves 8 × 16 = 128 cells on the near side, four times the 32 nodes
    // allowed.
    Load(grid, 32);
    std::vector<NavPolyRef> path;
    // The far half is unreachable: the open list runs dry, partial to the nearest polygon.
    NavStatus st = Path(1.5f, 1.5f, 12.5f, 1.5f, path);
    EXPECT_TRUE(NavStatusSucceed(st));
    EXPECT_TRUE(st & kNavPartialResult);
    EXPECT_TRUE(st & kNavOutOfNodes) << "32 nodes are not enough for half the grid";
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(Nearest(1.5f, 1.5f), path.front());

    // Finalising mid-search returns the corridor to the best node so far.
    const float s[3] = { 0.5f, 0, 0.5f }, e[3] = { 7.5f, 0, 15.5f };
    // The goal is 7 + 15 = 22 cell steps from the start, so a budget of three iterations cannot
    // finish the search.
    ASSERT_EQ(kNavInProgress, m_Query->InitSlicedFindPath(Nearest(0.5f, 0.5f), Nearest(7.5f, 15.5f), s, e, &m_Filter));
    int done = 0;
    EXPECT_EQ(kNavInProgress, m_Query->UpdateSlicedFindPath(3, &done));
    EXPECT_EQ(3, done);
    NavPolyRef out[8];
    int n = 0;
    st = m_Query->FinalizeSlicedFindPath(out, &n, 8);
    EXPECT_TRUE(st & kNavPartialResult);
    EXPECT_GE(n, 2);
    // Masks out the success bit, so any kind of failure passes; an existing path of length 0 must
    // not count as success.
    EXPECT_EQ(0, m_Query->FinalizeSlicedFindPathPartial(out, 0, out, &n, 8) & kNavSuccess);
}

TEST_F(NavQueryTest, AreaCostsSteerTheSearch)
{
    // A strip of layer-3 cells across the direct route; cheap it is crossed, dear it is avoided.
    NavMeshGrid grid = OpenGrid(9, 9, 9);
    grid.layers.assign(81, 0);
    // Stops at x = 7, which leaves the cell at x = 8 as the one way round the strip.
    for (int x = 0; x < 8; ++x)
        grid.layers[4 * 9 + x] = 3;
    Load(grid);
    std::vector<NavPolyRef> path;
    auto crosses = [&](const std::vector<NavPolyRef>& p) {
        for (NavPolyRef r : p)
        {
            const NavTile* t = nullptr;
            const NavPoly* poly = nullptr;
            m_Set->GetTileAndPolyByRef(r, &t, &poly);
            if (poly->GetArea() == 3)
                return true;
        }
        return false;
    };
    // The filter is handed over by pointer at each search, so changing a cost needs no reload.
    // Straight on is nine cells; the way round adds eight out and eight back.
    m_Filter.areaCost[3] = 0;
    ASSERT_EQ(kNavSuccess, Path(0.5f, 0.5f, 0.5f, 8.5f, path));
    EXPECT_TRUE(crosses(path));
    m_Filter.areaCost[3] = 50;
    ASSERT_EQ(kNavSuccess, Path(0.5f, 0.5f, 0.5f, 8.5f, path));
    EXPECT_FALSE(crosses(path));
    // The mask reading: excluding layer 3's bit forbids the strip outright.
    m_Filter.areaCost[3] = 1;
    // The cost is back at 1, where going straight would be the cheaper route, so only the cleared
    // bit can explain a detour.
    m_Filter.includeMask = ~(1u << 3);
    ASSERT_EQ(kNavSuccess, Path(0.5f, 0.5f, 0.5f, 8.5f, path));
    EXPECT_FALSE(crosses(path));
}

TEST_F(NavQueryTest, StraightPathCornerCases)
{
    Load(OpenGrid(4, 4, 4));
    const NavPolyRef ref = Nearest(1.5f, 1.5f);
    const float s[3] = { 1.2f, 0, 1.2f }, e[3] = { 1.7f, 0, 1.8f };
    float corners[8 * 3];
    unsigned char flags[8];
    int n = 0;
    // One polygon has no portals to turn at, so just the two end points come out. The null
    // argument shows that the polygon references are optional.
    EXPECT_EQ(kNavSuccess, m_Query->FindStraightPath(s, e, &ref, 1, corners, flags, nullptr, &n, 8));
    ASSERT_EQ(2, n);
    EXPECT_EQ(kNavStraightPathStart, flags[0]);
    EXPECT_EQ(kNavStraightPathEnd, flags[1]);
    // Coinciding start and end merge into one corner, the end's flag winning.
    EXPECT_EQ(kNavSuccess, m_Query->FindStraightPath(s, s, &ref, 1, corners, flags, nullptr, &n, 8));
    ASSERT_EQ(1, n);
    EXPECT_EQ(kNavStraightPathEnd, flags[0]);
    // A full output is reported.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, m_Query->FindStraightPath(s, e, &ref, 1, corners, flags, nullptr, &n, 1));
    const NavPolyRef none = 0;
    EXPECT_EQ(kNavFailure | kNavInvalidParam, m_Query->FindStraightPath(s, e, &none, 1, corners, flags, nullptr, &n, 8));
}
