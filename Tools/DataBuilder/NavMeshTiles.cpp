/*
 * Bakes a grid of cells into binary navigation tiles and joins them into one blob. The set builder
 * walks the tiles row by row; the tile builder numbers the free cells, and these numbers then
 * serve as polygon indices for neighbours, detail meshes, tree leaves and off-mesh connections. A
 * tile's sections follow one another without markers, so their order and the counts written
 * beforehand in the header must match what the later loops append. Values are copied as raw
 * memory, in the byte order and struct layout of the building machine.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Tools/DataBuilder/NavMeshTiles.h"
#include "Runtime/NavMesh/Library/NavTileFormat.h"

bool NavMeshGrid::IsFree(int x, int z) const
{
    // Cells outside the grid count as blocked, which gives the mesh its outer border. A cell past
    // the end of the blocked list is free, so an empty list means an open grid.
    if (x < 0 || z < 0 || x >= width || z >= depth)
        return false;
    const size_t i = (size_t)z * (size_t)width + (size_t)x;
    return i >= blocked.size() || blocked[i] == 0;
}

int NavMeshGrid::LayerAt(int x, int z) const
{
    // Masked to 0..31 so that the layer can be used as a bit number in 32-bit flags. The
    // coordinates are not checked here: callers pass cells that are inside the grid.
    const size_t i = (size_t)z * (size_t)width + (size_t)x;
    return i < layers.size() ? (layers[i] & 31) : 0;
}

namespace
{
    template <class T>
    void Put(std::vector<unsigned char>& out, const T& v)
    {
        // Appends the bytes of the value, padding included, so T must be trivially copyable. The
        // copy also works at offsets that are not aligned for T.
        const size_t at = out.size();
        out.resize(at + sizeof(T));
        std::memcpy(out.data() + at, &v, sizeof(T));
    }

    unsigned NextPow2(unsigned v)
    {
        // Copies the highest set bit into all lower ones, then adds one: 5 becomes 4, then 7, then
        // 8. Taking one off first keeps a power of two as it is.
        v--;
        v |= v >> 1; v |= v >> 2; v |= v >> 4; v |= v >> 8; v |= v >> 16;
        return v + 1;
    }

    unsigned Log2(unsigned v)
    {
        // Rounds down: 8 gives 3, and both 0 and 1 give 0. The limit of 31 keeps the shift within
        // the width of the type.
        unsigned r = 0;
        while (r < 31 && (1u << (r + 1)) <= v)
            ++r;
        return r;
    }

    // A leaf of the bounding-volume tree: the box of one polygon in whole cells from the tile's
    // corner, and the polygon's index.
    struct BVItem
    {
        uint16_t bmin[3];
        uint16_t bmax[3];
        int i;
    };

    void Subdivide(std::vector<BVItem>& items, int imin, int imax, std::vector<NavBVNode>& nodes)
    {
        // Writes the subtree of items [imin, imax) depth first, parent before children. The range
        // must not be empty, since it would never reach the single-item case that ends the
        // recursion. n items give 2n - 1 nodes, the number announced in the tile header.
        const int inum = imax - imin;
        const size_t icur = nodes.size();
        nodes.push_back(NavBVNode());
        // Filled as a local and stored by index at the end, because the recursive calls grow the
        // vector and may move its elements.
        NavBVNode node;
        if (inum == 1)
        {
            std::memcpy(node.bmin, items[imin].bmin, sizeof(node.bmin));
            std::memcpy(node.bmax, items[imin].bmax, sizeof(node.bmax));
            node.i = items[imin].i;
            nodes[icur] = node;
            return;
        }
        for (int k = 0; k < 3; ++k)
        {
            node.bmin[k] = 0xFFFF;
            node.bmax[k] = 0;
        }
        for (int i = imin; i < imax; ++i)
            for (int k = 0; k < 3; ++k)
            {
                node.bmin[k] = std::min(node.bmin[k], items[i].bmin[k]);
                node.bmax[k] = std::max(node.bmax[k], items[i].bmax[k]);
            }
        // Splits along the longer side of the box, x on a tie. Height is left out because the mesh
        // is flat.
        const int ax = (node.bmax[0] - node.bmin[0]) >= (node.bmax[2] - node.bmin[2]) ? 0 : 2;
        std::sort(items.begin() + imin, items.begin() + imax, [ax](const BVItem& a, const BVItem& b) { return a.bmin[ax] < b.bmin[ax]; });
        // Halving by count rather than by position leaves both halves non-empty, even when the
        // items share the same minimum.
        const int isplit = imin + inum / 2;
        Subdivide(items, imin, isplit, nodes);
        Subdivide(items, isplit, imax, nodes);
        // An inner node holds the negated size of its subtree, so a search that misses its box can
        // jump past it: a node over three polygons holds -5. Leaves hold a polygon index, which is
        // zero or more.
        node.i = -(int)(nodes.size() - icur);
        nodes[icur] = node;
    }

    int SideOf(int dx, int dz)
    {
        // Rows are dz, columns dx, from -1 to 1: +x is side 0, +z is 2, -x is 4 and -z is 6, with
        // the diagonals between. Clamping gives tiles further away the side of their direction;
        // the tile itself gives -1.
        static const int kSides[3][3] = { { 5, 6, 7 }, { 4, -1, 0 }, { 3, 2, 1 } };
        return kSides[std::clamp(dz, -1, 1) + 1][std::clamp(dx, -1, 1) + 1];
    }

    void TileOf(const NavMeshGrid& grid, const float* p, int& tx, int& tz)
    {
        const float tw = grid.cellSize * (float)grid.cellsPerTile;
        // Floor instead of a plain cast, which would pull points just below the origin into tile
        // 0: with tiles 16 wide, -0.5 belongs to tile -1.
        tx = (int)std::floor((p[0] - grid.origin[0]) / tw);
        tz = (int)std::floor((p[2] - grid.origin[2]) / tw);
    }
}

std::vector<unsigned char> BuildNavMeshTile(const NavMeshGrid& grid, int tx, int tz)
{
    // Vertex and polygon numbers are stored in 16 bits, which limits the cells per tile and the
    // links. A tile of 16 × 16 cells has 17 × 17 = 289 grid vertices.
    const int n = grid.cellsPerTile;
    const float cs = grid.cellSize;
    const int x0 = tx * n, z0 = tz * n;
    const int vw = n + 1;
    // Polygon index per cell of the tile, -1 for blocked cells.
    std::vector<int> polyAt((size_t)n * n, -1);
    int polyCount = 0;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            if (grid.IsFree(x0 + x, z0 + z))
                polyAt[(size_t)z * n + x] = polyCount++;

    // A link belongs to the tile its start lies in, so it is written once even when its end is in
    // another tile.
    std::vector<const NavMeshGridLink*> links;
    for (const NavMeshGridLink& link : grid.links)
    {
        int lx, lz;
        TileOf(grid, link.start, lx, lz);
        if (lx == tx && lz == tz)
            links.push_back(&link);
    }
    // A tile without free cells is still built if a link starts in it.
    if (polyCount == 0 && links.empty())
        return {};

    NavTileHeader h;
    std::memset(&h, 0, sizeof(h));
    h.magic = kNavTileMagic;
    h.version = kNavTileVersion;
    h.x = tx;
    h.y = tz;
    h.polyCount = polyCount + (int)links.size();
    h.vertCount = vw * vw + 2 * (int)links.size();
    h.maxLinkCount = polyCount * 4 + (int)links.size() * 4;
    h.detailMeshCount = polyCount;
    h.detailTriCount = polyCount * 2;
    // A binary tree with one leaf per polygon has 2n - 1 nodes; the formula would give -1 for a
    // tile without cells.
    h.bvNodeCount = polyCount > 0 ? polyCount * 2 - 1 : 0;
    h.offMeshConCount = (int)links.size();
    // Ground polygons come first and link polygons after them, so this is the index of the first
    // link polygon.
    h.offMeshBase = polyCount;
    h.walkableHeight = grid.walkableHeight;
    h.walkableRadius = grid.walkableRadius;
    h.walkableClimb = grid.walkableClimb;
    h.bmin[0] = grid.origin[0] + (float)x0 * cs;
    h.bmin[1] = grid.origin[1];
    h.bmin[2] = grid.origin[2] + (float)z0 * cs;
    h.bmax[0] = h.bmin[0] + (float)n * cs;
    h.bmax[1] = grid.origin[1];
    h.bmax[2] = h.bmin[2] + (float)n * cs;
    // One tree unit equals one cell, which lets the tree boxes below use cell coordinates
    // directly.
    h.bvQuantFactor = 1.0f / cs;

    std::vector<unsigned char> out;
    out.reserve(sizeof(h) + (size_t)h.vertCount * 12 + (size_t)h.polyCount * 36 + (size_t)h.maxLinkCount * 12);
    Put(out, h);
    // Corners of blocked cells are written too, so a vertex index follows from its position as z *
    // vw + x without a lookup table.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
        {
            Put(out, h.bmin[0] + (float)x * cs);
            Put(out, grid.origin[1]);
            Put(out, h.bmin[2] + (float)z * cs);
        }
    for (const NavMeshGridLink* link : links)
        for (int k = 0; k < 6; ++k)
            Put(out, k < 3 ? link->start[k] : link->end[k - 3]);

    // Quads run (x0,z0) (x0,z1) (x1,z1) (x1,z0); edge j crosses to the cell on its side.
    static const int kEdgeDx[4] = { -1, 0, 1, 0 };
    static const int kEdgeDz[4] = { 0, 1, 0, -1 };
    // The same side numbers as SideOf, in the order of the edge offsets above.
    static const uint16_t kEdgeSide[4] = { 4, 2, 0, 6 };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
        {
            if (polyAt[(size_t)z * n + x] < 0)
                continue;
            NavPoly p;
            std::memset(&p, 0, sizeof(p));
            p.firstLink = kNavNullLink;
            // With 16 cells per tile, cell (2, 1) gets the vertices 19, 36, 37 and 20.
            p.verts[0] = (uint16_t)(z * vw + x);
            p.verts[1] = (uint16_t)((z + 1) * vw + x);
            p.verts[2] = (uint16_t)((z + 1) * vw + x + 1);
            p.verts[3] = (uint16_t)(z * vw + x + 1);
            // An edge to a free cell of this tile holds that polygon's index plus one, as zero
            // stands for a closed edge. An edge to a free cell across the tile border holds the
            // external flag and the side instead, because that polygon's index is not known here.
            for (int e = 0; e < 4; ++e)
            {
                const int nx = x + kEdgeDx[e], nz = z + kEdgeDz[e];
                if (nx >= 0 && nz >= 0 && nx < n && nz < n)
                {
                    const int other = polyAt[(size_t)nz * n + nx];
                    p.neis[e] = other >= 0 ? (uint16_t)(other + 1) : 0;
                }
                else if (grid.IsFree(x0 + nx, z0 + nz))
                    p.neis[e] = (uint16_t)(kNavExtLink | kEdgeSide[e]);
            }
            const int layer = grid.LayerAt(x0 + x, z0 + z);
            // The layer is stored twice, as a bit for filtering and as the area number: layer 3
            // gives flags 8 and area 3.
            p.flags = 1u << layer;
            p.vertCount = 4;
            p.SetArea((uint8_t)layer);
            p.SetType(kNavPolyTypeGround);
            Put(out, p);
        }
    for (size_t i = 0; i < links.size(); ++i)
    {
        NavPoly p;
        std::memset(&p, 0, sizeof(p));
        p.firstLink = kNavNullLink;
        // The end points of the links follow the grid vertices, two per link: with 289 grid
        // vertices, link 1 uses 291 and 292.
        p.verts[0] = (uint16_t)(vw * vw + 2 * i);
        p.verts[1] = (uint16_t)(vw * vw + 2 * i + 1);
        p.OffMeshState() = kNavOffMeshActive;
        p.flags = 1u << (links[i]->layer & 31);
        p.vertCount = 2;
        p.SetArea((uint8_t)(links[i]->layer & 31));
        p.SetType(kNavPolyTypeOffMeshConnection);
        Put(out, p);
    }
    // Zeroed room for the links announced in the header. No polygon points into it yet, as each
    // one starts with kNavNullLink.
    out.resize(out.size() + (size_t)h.maxLinkCount * sizeof(NavLink), 0);
    for (int i = 0; i < polyCount; ++i)
    {
        // The detail mesh adds no vertices of its own. Two triangles per quad put the first
        // triangle of polygon 5 at index 10.
        NavPolyDetail d = { 0, (uint32_t)(i * 2), 0, 2 };
        Put(out, d);
    }
    for (int i = 0; i < polyCount; ++i)
    {
        // Splits the quad along the diagonal from corner 0 to corner 2; the fourth value of each
        // triangle is zero.
        const uint16_t tris[8] = { 0, 1, 2, 0, 0, 2, 3, 0 };
        for (uint16_t v : tris)
            Put(out, v);
    }
    if (polyCount > 0)
    {
        std::vector<BVItem> items;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
            {
                const int i = polyAt[(size_t)z * n + x];
                if (i < 0)
                    continue;
                BVItem it;
                it.bmin[0] = (uint16_t)x;
                it.bmin[1] = 0;
                it.bmin[2] = (uint16_t)z;
                it.bmax[0] = (uint16_t)(x + 1);
                it.bmax[1] = 0;
                it.bmax[2] = (uint16_t)(z + 1);
                it.i = i;
                items.push_back(it);
            }
        std::vector<NavBVNode> nodes;
        Subdivide(items, 0, (int)items.size(), nodes);
        for (const NavBVNode& node : nodes)
            Put(out, node);
    }
    for (size_t i = 0; i < links.size(); ++i)
    {
        NavOffMeshConnection c;
        std::memset(&c, 0, sizeof(c));
        std::memcpy(c.pos, links[i]->start, 12);
        std::memcpy(c.pos + 3, links[i]->end, 12);
        c.rad = links[i]->radius;
        c.cost = 1;
        // Must match the order in which the link polygons were written above.
        c.poly = (uint16_t)(polyCount + i);
        c.flags = links[i]->bidirectional ? 1 : 0;
        int ex, ez;
        TileOf(grid, links[i]->end, ex, ez);
        const int side = SideOf(ex - tx, ez - tz);
        // 0xFF marks a link that ends in the tile it starts in.
        c.side = side < 0 ? 0xFF : (uint8_t)side;
        Put(out, c);
    }
    return out;
}

std::vector<unsigned char> BuildNavMeshTileSet(const NavMeshGrid& grid)
{
    const int n = std::max(1, grid.cellsPerTile);
    // Rounds up so that a partial tile at the edge is kept: 33 cells in tiles of 16 need 3 tiles.
    // Its missing cells count as blocked.
    const int tilesX = (grid.width + n - 1) / n;
    const int tilesZ = (grid.depth + n - 1) / n;
    std::vector<std::vector<unsigned char>> tiles;
    int maxPolys = 1;
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx)
        {
            // Empty tiles are left out, so a tile's number in the set does not tell its place in
            // the grid; the x and y in its header do.
            std::vector<unsigned char> tile = BuildNavMeshTile(grid, tx, tz);
            if (tile.empty())
                continue;
            NavTileHeader h;
            std::memcpy(&h, tile.data(), sizeof(h));
            maxPolys = std::max(maxPolys, h.polyCount);
            tiles.push_back(std::move(tile));
        }
    NavTileSetHeader header;
    std::memset(&header, 0, sizeof(header));
    header.magic = kNavTileSetMagic;
    header.version = kNavTileSetVersion;
    header.tileCount = (int)tiles.size();
    std::memcpy(header.params.origin, grid.origin, 12);
    header.params.tileWidth = grid.cellSize * (float)n;
    header.params.tileHeight = grid.cellSize * (float)n;
    header.params.maxTiles = std::max(1, (int)tiles.size());
    header.params.maxPolys = maxPolys;
    std::vector<unsigned char> out;
    Put(out, header);
    // A reference holds the polygon number in the low bits, the tile number above it and a 1 above
    // both. With 4 tiles of up to 256 polygons that is 2 and 8 bits, so tile 2 gets 1024 + 512 =
    // 1536. The widths come from the largest tile, hence the separate first pass.
    const unsigned tileBits = Log2(NextPow2((unsigned)header.params.maxTiles));
    const unsigned polyBits = Log2(NextPow2((unsigned)maxPolys));
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const uint32_t ref = (1u << (tileBits + polyBits)) | ((uint32_t)i << polyBits);
        Put(out, ref);
        // The size comes before the data so that a reader can step from one tile to the next.
        Put(out, (uint32_t)tiles[i].size());
        out.insert(out.end(), tiles[i].begin(), tiles[i].end());
    }
    return out;
}
