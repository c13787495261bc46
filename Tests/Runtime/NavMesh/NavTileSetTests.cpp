/*
 * Pins down the bytes of the navigation tile format and checks how a tile set loads them, decodes
 * references and links polygons. Grids are turned into blobs by the data builder, and small
 * helpers read or overwrite values at raw byte offsets. A blob is a 48-byte set header followed by
 * tiles, each with a 104-byte header and then its arrays back to back. The damage cases rely on
 * the same offsets that the field-by-field test checks, so a change of layout has to be carried
 * through both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include "Tests/Runtime/NavMesh/NavTestSupport.h"

namespace
{
    // Copies the bytes out instead of casting the pointer, so the offset need not be aligned for
    // T. There is no bounds check: the caller must know that sizeof(T) bytes follow the offset.
    template <class T>
    T At(const std::vector<unsigned char>& b, size_t offset)
    {
        T v;
        std::memcpy(&v, b.data() + offset, sizeof(T));
        return v;
    }

    // Callers name T explicitly, because it sets how many bytes are overwritten: a plain 500 would
    // be an int and spill over the next 16-bit field. The vector is never grown.
    template <class T>
    void PutAt(std::vector<unsigned char>& b, size_t offset, T v)
    {
        std::memcpy(b.data() + offset, &v, sizeof(T));
    }

    // Offsets inside a tile-set blob holding one tile.
    const size_t kTile = 48;
    // Finds where an array starts by adding up the sizes of those before it, using the counts in
    // the tile header. For the one-cell tile, array 1 is at 48 + 104 + 4 × 12 = 200 and array 6 at
    // 152 + 48 + 36 + 48 + 12 + 0 + 16 = 312. Counts must still be intact, so call it before
    // damaging a blob.
    size_t ArrayOffset(const std::vector<unsigned char>& blob, int array)
    {
        static const size_t kRecord[8] = { 12, 36, 12, 12, 12, 8, 16, 40 };
        // Header offsets of the counts, in the order of the arrays. 28 comes before 24 because the
        // header holds the polygon count first while the vertices are stored first.
        static const size_t kCount[8] = { 28, 24, 32, 36, 40, 44, 48, 52 };
        size_t o = kTile + 104;
        for (int a = 0; a < array; ++a)
            o += (size_t)At<int32_t>(blob, kTile + kCount[a]) * kRecord[a];
        return o;
    }
}

TEST(NavTileFormat, OneCellTileIsWrittenFieldByFieldAndReadsBack)
{
    NavMeshGrid grid = OpenGrid(1, 1, 1);
    // Each axis gets a different value, so swapped coordinates would show up in the checks.
    grid.origin[0] = 10;
    grid.origin[1] = 2;
    grid.origin[2] = -4;
    grid.cellSize = 0.5f;
    grid.walkableRadius = 0.25f;
    grid.walkableHeight = 1.75f;
    grid.walkableClimb = 0.4f;
    const std::vector<unsigned char> blob = BuildNavMeshTileSet(grid);

    EXPECT_EQ(0, std::memcmp(blob.data(), "TESM", 4));
    EXPECT_EQ(1u, At<uint32_t>(blob, 4));
    EXPECT_EQ(1, At<int32_t>(blob, 8));
    EXPECT_EQ(10.0f, At<float>(blob, 12));
    EXPECT_EQ(2.0f, At<float>(blob, 16));
    EXPECT_EQ(-4.0f, At<float>(blob, 20));
    // A tile is one cell of 0.5 wide, so both tile sides are 0.5.
    EXPECT_EQ(0.5f, At<float>(blob, 24));
    EXPECT_EQ(0.5f, At<float>(blob, 28));
    EXPECT_EQ(1, At<int32_t>(blob, 32));
    EXPECT_EQ(1, At<int32_t>(blob, 36));
    // One slot and one polygon: no tile or polygon bits, so the reference is the salt 1.
    EXPECT_EQ(1u, At<uint32_t>(blob, 40));
    const uint32_t dataSize = At<uint32_t>(blob, 44);
    // Adds up to 280 bytes, which makes the whole blob 48 + 280 = 328 bytes.
    const uint32_t expected = 104 + 4 * 12 + 36 + 4 * 12 + 12 + 0 + 2 * 8 + 16 + 0;
    EXPECT_EQ(expected, dataSize);
    ASSERT_EQ(kTile + dataSize, blob.size());

    EXPECT_EQ(0, std::memcmp(blob.data() + kTile, "VAND", 4));
    // Fifteen words fill bytes 4 to 63 of the tile header, between the four-byte tag and the
    // floats at 64.
    const int32_t ints[] = { 13, 0, 0, 0, 0, 1, 4, 4, 1, 0, 2, 1, 0, 1, 0 };
    for (size_t i = 0; i < sizeof(ints) / sizeof(ints[0]); ++i)
        EXPECT_EQ(ints[i], At<int32_t>(blob, kTile + 4 + i * 4)) << "header word " << i + 1;
    // Walkable height, radius and climb come first, then the lower and upper bounds. The upper
    // corner is the origin plus one cell: 10 + 0.5 and -4 + 0.5, with the height unchanged.
    const float floats[] = { 1.75f, 0.25f, 0.4f, 10, 2, -4, 10.5f, 2, -3.5f, 2.0f };
    for (size_t i = 0; i < sizeof(floats) / sizeof(floats[0]); ++i)
        EXPECT_FLOAT_EQ(floats[i], At<float>(blob, kTile + 64 + i * 4)) << "header float " << i;

    // Vertices (x0,z0) (x1,z0) (x0,z1) (x1,z1); the quad runs 0, 2, 3, 1.
    const size_t verts = kTile + 104;
    // The x of vertex 1, one 12-byte vertex in; the next check reads the z of vertex 2, eight
    // bytes into its record.
    EXPECT_EQ(10.5f, At<float>(blob, verts + 12));
    EXPECT_EQ(-3.5f, At<float>(blob, verts + 2 * 12 + 8));
    const size_t poly = verts + 4 * 12;
    EXPECT_EQ(0xFFFFFFFFu, At<uint32_t>(blob, poly));
    // A polygon has room for six corners; the two that a quad does not use stay 0.
    const uint16_t quad[6] = { 0, 2, 3, 1, 0, 0 };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(quad[i], At<uint16_t>(blob, poly + 4 + i * 2));
        EXPECT_EQ(0, At<uint16_t>(blob, poly + 16 + i * 2)) << "a lone cell borders nothing";
    }
    EXPECT_EQ(1u, At<uint32_t>(blob, poly + 28));
    EXPECT_EQ(4, blob[poly + 32]);
    EXPECT_EQ(0, blob[poly + 33]);
    // Skips the single 36-byte polygon and the pool of four 12-byte links, which takes up space in
    // the blob although this tile has no neighbours.
    const size_t detail = poly + 36 + 4 * 12;
    EXPECT_EQ(0u, At<uint32_t>(blob, detail));
    EXPECT_EQ(0u, At<uint32_t>(blob, detail + 4));
    EXPECT_EQ(0, At<uint16_t>(blob, detail + 8));
    EXPECT_EQ(2, At<uint16_t>(blob, detail + 10));
    const size_t tris = detail + 12;
    // The two triangles count corners in the quad's own order 0, 2, 3, 1, not vertices of the
    // tile. Read as vertex numbers, they would overlap instead of covering the cell.
    const uint16_t triWords[8] = { 0, 1, 2, 0, 0, 2, 3, 0 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(triWords[i], At<uint16_t>(blob, tris + i * 2));
    const size_t bv = tris + 16;
    const uint16_t box[6] = { 0, 0, 0, 1, 0, 1 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(box[i], At<uint16_t>(blob, bv + i * 2));
    // A value of zero or more marks a leaf and is the polygon index; a negative one is an escape
    // past a subtree.
    EXPECT_EQ(0, At<int32_t>(blob, bv + 12));

    NavTileSetPtr set = LoadTileSet(blob);
    ASSERT_TRUE(set);
    EXPECT_EQ(1, set->GetTileCount());
    EXPECT_EQ(1u, set->GetStamp());
    const NavTile* tile = set->GetTileAt(0, 0, 0);
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(1u, set->GetPolyRefBase(tile));
    EXPECT_TRUE(set->IsValidPolyRef(1));
    // Nothing borders the cell, so loading must leave its link list empty.
    EXPECT_EQ(kNavNullLink, tile->polys[0].firstLink);
}

TEST(NavTileSet, SetUpAndReferenceCases)
{
    // An empty blob loads with no slots; every reference is invalid.
    NavMeshGrid empty = OpenGrid(0, 0, 4);
    NavStatus status = 0;
    NavTileSetPtr set = LoadTileSet(BuildNavMeshTileSet(empty), &status);
    EXPECT_EQ(kNavSuccess, status);
    ASSERT_TRUE(set);
    EXPECT_EQ(0, set->GetTileCount());
    EXPECT_FALSE(set->IsValidPolyRef(1));

    // One set-up case: the limits given to Init, the status expected, and how the 32-bit reference
    // is divided between tile, polygon and salt.
    struct Split { int maxTiles, maxPolys; NavStatus status; uint32_t tileBits, polyBits, saltBits; };
    // Each limit is rounded up to a power of two and the salt takes what is left: 4 tiles need 2
    // bits, 300 polygons need 9 (up to 512), so 32 - 2 - 9 = 21. In the refused case 12 + 12
    // leaves only 8 bits for the salt, yet the widths can still be read.
    const Split splits[] = {
        { 1, 65536, kNavSuccess, 0, 16, 16 },
        { 4096, 4096, kNavFailure | kNavInvalidParam, 12, 12, 8 },
        { 4, 300, kNavSuccess, 2, 9, 21 },
    };
    for (const Split& s : splits)
    {
        NavTileSetPtr t(CreateNavTileSet());
        NavTileSetParams params = { { 0, 0, 0 }, 1, 1, s.maxTiles, s.maxPolys };
        EXPECT_EQ(s.status, t->Init(params, 4)) << s.maxTiles << " " << s.maxPolys;
        EXPECT_EQ(s.tileBits, t->GetTileBits());
        EXPECT_EQ(s.polyBits, t->GetPolyBits());
        EXPECT_EQ(s.saltBits, t->GetSaltBits());
    }

    // A wrong version, a second tile for the same cell, a wrong salt.
    NavMeshGrid grid = OpenGrid(2, 2, 2);
    // A bare tile without the 48-byte set header, so the version lies at offset 4 of the vector
    // itself.
    std::vector<unsigned char> tile = BuildNavMeshTile(grid, 0, 0);
    NavTileSetPtr t(CreateNavTileSet());
    NavTileSetParams params = { { 0, 0, 0 }, 2, 2, 4, 8 };
    ASSERT_EQ(kNavSuccess, t->Init(params, 4));
    std::vector<unsigned char> v12 = tile;
    PutAt<uint32_t>(v12, 4, 12);
    EXPECT_EQ(kNavFailure | kNavWrongVersion, t->AddTile(v12.data(), (int)v12.size(), 0, 0, nullptr));
    NavPolyRef base = 0;
    // Succeeds only if the refused tile before it did not occupy the cell.
    ASSERT_EQ(kNavSuccess, t->AddTile(tile.data(), (int)tile.size(), 0, 0, &base));
    std::vector<unsigned char> again = tile;
    EXPECT_EQ(kNavFailure, t->AddTile(again.data(), (int)again.size(), 0, 0, nullptr));
    const NavTile* pt = nullptr;
    const NavPoly* pp = nullptr;
    // The low bits of a reference are the polygon index, and a 2 × 2 tile has polygons 0 to 3.
    // With 8 polygons allowed the index is three bits wide, so 4 can be encoded but names nothing.
    EXPECT_EQ(kNavSuccess, t->GetTileAndPolyByRef(base | 3, &pt, &pp));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, t->GetTileAndPolyByRef(base | 4, &pt, &pp)) << "past the polygon count";
    // Tile 0 and polygon 1 exist; only the salt 2 differs from the tile's own.
    const NavPolyRef wrongSalt = t->EncodePolyId(2, 0, 1);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, t->GetTileAndPolyByRef(wrongSalt, &pt, &pp));
    // The null reference gives the plain failure, without the invalid-parameter bit that other bad
    // references get.
    EXPECT_EQ(kNavFailure, t->GetTileAndPolyByRef(0, &pt, &pp));
}

TEST(NavTileSet, PortalsAcrossTwoByTwoTilesLinkBothWays)
{
    NavTileSetPtr set = LoadTileSet(BuildNavMeshTileSet(OpenGrid(4, 4, 2)));
    ASSERT_TRUE(set);
    ASSERT_EQ(4, set->GetTileCount());
    int external = 0;
    for (int i = 0; i < set->GetMaxTiles(); ++i)
    {
        const NavTile* tile = set->GetTile(i);
        for (int p = 0; p < tile->header->polyCount; ++p)
        {
            const NavPoly& poly = tile->polys[p];
            // A polygon's links form a chain of indices into the tile's link pool, ended by
            // kNavNullLink.
            for (uint32_t l = poly.firstLink; l != kNavNullLink; l = tile->links[l].next)
            {
                const NavLink& link = tile->links[l];
                // Links within a tile carry 0xFF as their side; only those that cross a border are
                // checked.
                if (link.side == 0xFF)
                    continue;
                ++external;
                // Cells on both sides of a border line up exactly, so each portal spans the full
                // edge, 0 to 255.
                EXPECT_EQ(0, link.bmin);
                EXPECT_EQ(255, link.bmax);
                EXPECT_EQ(kNavExtLink | link.side, poly.neis[link.edge]);
                // The target links back across the opposite side.
                const NavTile* other = nullptr;
                const NavPoly* otherPoly = nullptr;
                ASSERT_EQ(kNavSuccess, set->GetTileAndPolyByRef(link.ref, &other, &otherPoly));
                EXPECT_NE(tile, other);
                const NavPolyRef self = set->GetPolyRefBase(tile) | (NavPolyRef)p;
                bool back = false;
                // Sides are numbered round eight directions, so the opposite one is four further
                // on, wrapped by the mask: side 6 gives (6 + 4) & 7 = 2.
                for (uint32_t m = otherPoly->firstLink; m != kNavNullLink; m = other->links[m].next)
                    back |= other->links[m].ref == self && other->links[m].side == ((link.side + 4) & 7);
                EXPECT_TRUE(back);
            }
        }
    }
    // Two cells on each of the four inner tile borders, both ways.
    EXPECT_EQ(16, external);
}

TEST(NavTileSet, OffMeshConnectionLinksBothEndsAndBackOnlyWhenBidirectional)
{
    for (bool bidirectional : { true, false })
    {
        NavMeshGrid grid = OpenGrid(4, 1, 4);
        NavMeshGridLink link = { { 0.5f, 0, 0.5f }, { 3.5f, 0, 0.5f }, 0.5f, bidirectional, 0 };
        grid.links.push_back(link);
        NavTileSetPtr set = LoadTileSet(BuildNavMeshTileSet(grid));
        ASSERT_TRUE(set);
        const NavTile* tile = set->GetTileAt(0, 0, 0);
        const NavPolyRef base = set->GetPolyRefBase(tile);
        // The four ground cells are polygons 0 to 3, and the connection's polygon follows them as
        // number 4.
        const NavPolyRef con = base | 4;
        // Both ends lie in the same tile, so no border side is recorded.
        EXPECT_EQ(0xFF, tile->offMeshCons[0].side);
        // Counts the matches instead of stopping at the first, so a link made twice would fail the
        // checks.
        auto linksTo = [&](int from, NavPolyRef to) {
            int n = 0;
            for (uint32_t l = tile->polys[from].firstLink; l != kNavNullLink; l = tile->links[l].next)
                n += tile->links[l].ref == to;
            return n;
        };
        EXPECT_EQ(1, linksTo(4, base | 0));
        EXPECT_EQ(1, linksTo(4, base | 3));
        EXPECT_EQ(1, linksTo(0, con));
        // The connection itself links to both cells in either mode; only the link from the far
        // cell into it depends on the direction flag.
        EXPECT_EQ(bidirectional ? 1 : 0, linksTo(3, con));
        EXPECT_TRUE(set->IsOffMeshConnectionFree(con));
        EXPECT_EQ(kNavSuccess, set->SetOffMeshConnectionOccupied(con, true));
        EXPECT_FALSE(set->IsOffMeshConnectionFree(con));
        set->ResetOffMeshStates();
        EXPECT_TRUE(set->IsOffMeshConnectionFree(con));
        // A ground polygon has no occupied state, so the request must fail.
        EXPECT_EQ(kNavFailure, set->SetOffMeshConnectionOccupied(base | 0, true));
        float a[3], b[3];
        // The first reference says which polygon the agent comes from, and the end points are
        // returned in travel order. Coming from cell 3 below, the point at 3.5 is therefore first,
        // even on a one-way link.
        ASSERT_EQ(kNavSuccess, set->GetOffMeshConnectionPolyEndPoints(base | 0, con, a, b));
        EXPECT_FLOAT_EQ(0.5f, a[0]);
        EXPECT_FLOAT_EQ(3.5f, b[0]);
        ASSERT_EQ(kNavSuccess, set->GetOffMeshConnectionPolyEndPoints(base | 3, con, a, b));
        EXPECT_FLOAT_EQ(3.5f, a[0]);
    }
}

TEST(NavTileSet, DamagedBlobsAreRefusedWithoutReadingPastThem)
{
    NavMeshGrid grid = OpenGrid(2, 2, 2);
    NavMeshGridLink link = { { 0.5f, 0, 0.5f }, { 1.5f, 0, 1.5f }, 0.5f, true, 0 };
    grid.links.push_back(link);
    const std::vector<unsigned char> good = BuildNavMeshTileSet(grid);
    // The undamaged blob has to load, or the failures below would prove nothing.
    ASSERT_TRUE(LoadTileSet(good));

    const size_t polys = ArrayOffset(good, 1);
    const size_t bv = ArrayOffset(good, 6);
    const int32_t dataSize = At<int32_t>(good, 44);
    // A label for the failure message and a function that damages its own copy of the blob, and
    // may also shorten it.
    struct Damage { const char* what; std::function<void(std::vector<unsigned char>&)> apply; };
    const Damage cases[] = {
        { "tile count past the bytes", [](std::vector<unsigned char>& b) { PutAt<int32_t>(b, 8, 1000000); } },
        { "vertex count past the bytes", [](std::vector<unsigned char>& b) { PutAt<int32_t>(b, kTile + 28, 100000); } },
        { "vertex index past vertCount", [&](std::vector<unsigned char>& b) { PutAt<uint16_t>(b, polys + 4, 500); } },
        { "vertCount 7", [&](std::vector<unsigned char>& b) { b[polys + 32] = 7; } },
        { "BV leaf past polyCount", [&](std::vector<unsigned char>& b) { PutAt<int32_t>(b, bv + 12, 40); } },
        { "BV escape past the nodes", [&](std::vector<unsigned char>& b) { PutAt<int32_t>(b, bv + 12, -40); } },
        { "neighbour past polyCount", [&](std::vector<unsigned char>& b) { PutAt<uint16_t>(b, polys + 16, 60); } },
        { "link pool past the bytes", [](std::vector<unsigned char>& b) { PutAt<int32_t>(b, kTile + 32, 1 << 20); } },
        { "dataSize shorter than the arrays", [&](std::vector<unsigned char>& b) {
              // The size field and the blob shrink together, so they still agree with each other;
              // only comparing the size with the array counts can reveal the damage.
              PutAt<int32_t>(b, 44, dataSize - 8);
              b.resize(b.size() - 8); } },
        { "dataSize past the blob", [&](std::vector<unsigned char>& b) { PutAt<int32_t>(b, 44, dataSize + 1); } },
        { "truncated header", [](std::vector<unsigned char>& b) { b.resize(20); } },
        { "negative count", [](std::vector<unsigned char>& b) { PutAt<int32_t>(b, kTile + 44, -1); } },
        { "off-mesh polygon out of place", [](std::vector<unsigned char>& b) { PutAt<int32_t>(b, kTile + 56, 0); } },
    };
    for (const Damage& d : cases)
    {
        // Exactly sized heap copies, so a read past the end is caught by the address sanitizer.
        std::vector<unsigned char> bad = good;
        d.apply(bad);
        // A vector cut by resize keeps its old allocation, where a read past the new end would go
        // unnoticed.
        std::unique_ptr<unsigned char[]> exact(new unsigned char[bad.size()]);
        std::memcpy(exact.get(), bad.data(), bad.size());
        NavTileSetPtr set(CreateNavTileSet());
        EXPECT_TRUE(NavStatusFailed(set->InitFromData(exact.get(), bad.size()))) << d.what;
    }
}
