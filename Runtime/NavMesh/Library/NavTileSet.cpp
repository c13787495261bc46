/*
 * Turns baked tile bytes into a linked polygon graph addressed by 32-bit references. InitFromData
 * reads the blob, has Init allocate the slots and fix how a reference's bits are divided, then
 * copies each tile and hands it to AddTile. AddTile validates the bytes, takes a slot, points into
 * the data in place, and then links polygons inside the tile before linking to tiles around it.
 * Free slots and position buckets are both chained through the tile's next field, so a slot
 * belongs to one chain at a time. Init must come before AddTile, because references and hashing
 * depend on its fields.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include "Runtime/NavMesh/Library/NavTileSet.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"

namespace
{
    // Shifts of 32 or more give 0 instead of the undefined result of the plain operator.
    inline uint32_t ShiftLeft(uint32_t v, uint32_t s) { return s >= 32 ? 0u : v << s; }
    inline uint32_t ShiftRight(uint32_t v, uint32_t s) { return s >= 32 ? 0u : v >> s; }
    // 32 bits need their own case, because shifting a 32-bit value by 32 is undefined. Three bits
    // give 7.
    inline uint32_t Mask(uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

    // Unsigned arithmetic lets negative cell numbers wrap in a defined way. The mask must be a
    // power of two minus one, and since different cells can share a bucket, callers still compare
    // x and y.
    inline uint32_t HashTilePos(int x, int y, int mask)
    {
        const uint32_t h1 = 0x8da6b343u;
        const uint32_t h2 = 0xd8163841u;
        const uint32_t n = h1 * (uint32_t)x + h2 * (uint32_t)y;
        return n & (uint32_t)mask;
    }

    // Adds up the arrays that follow the header: 12 bytes for a vertex of three floats, 8 for a
    // detail triangle of four 16-bit values. It must cover the same arrays that AddTile steps
    // through, or the size check would not protect those pointers.
    inline size_t ArraysSize(const NavTileHeader& h)
    {
        return (size_t)h.vertCount * 12 + (size_t)h.polyCount * sizeof(NavPoly) + (size_t)h.maxLinkCount * sizeof(NavLink)
            + (size_t)h.detailMeshCount * sizeof(NavPolyDetail) + (size_t)h.detailVertCount * 12
            + (size_t)h.detailTriCount * 8 + (size_t)h.bvNodeCount * sizeof(NavBVNode)
            + (size_t)h.offMeshConCount * sizeof(NavOffMeshConnection);
    }

    // Takes the head of the tile's list of unused links, which is threaded through their next
    // fields. Null means that the tile's baked number of links is used up.
    NavLink* AllocLink(NavTile* tile)
    {
        if (tile->linksFreeList == kNavNullLink)
            return nullptr;
        const uint32_t i = tile->linksFreeList;
        tile->linksFreeList = tile->links[i].next;
        return &tile->links[i];
    }

    void AddLink(NavTile* tile, NavPoly* poly, NavPolyRef ref, uint8_t edge, uint8_t side, uint8_t bmin, uint8_t bmax)
    {
        // The index must be read before AllocLink, which moves the head on to the next free link.
        const uint32_t index = tile->linksFreeList;
        NavLink* link = AllocLink(tile);
        if (link == nullptr)
            return;
        link->ref = ref;
        link->edge = edge;
        link->side = side;
        link->bmin = bmin;
        link->bmax = bmax;
        // The new link goes to the front of the polygon's list, so links are visited in the
        // reverse of the order in which they were added.
        link->next = poly->firstLink;
        poly->firstLink = index;
    }

    // Flattens a border edge to two points, position along the border and height, with the smaller
    // position first. For side 0, an edge from z = 8, y = 1 to z = 3, y = 2 gives (3, 2) and (8,
    // 1). Sides 2 and 6 use x in place of z.
    void CalcSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
    {
        if (side == 0 || side == 4)
        {
            if (va[2] < vb[2])
            {
                bmin[0] = va[2]; bmin[1] = va[1];
                bmax[0] = vb[2]; bmax[1] = vb[1];
            }
            else
            {
                bmin[0] = vb[2]; bmin[1] = vb[1];
                bmax[0] = va[2]; bmax[1] = va[1];
            }
        }
        else if (side == 2 || side == 6)
        {
            if (va[0] < vb[0])
            {
                bmin[0] = va[0]; bmin[1] = va[1];
                bmax[0] = vb[0]; bmax[1] = vb[1];
            }
            else
            {
                bmin[0] = vb[0]; bmin[1] = vb[1];
                bmax[0] = va[0]; bmax[1] = va[1];
            }
        }
        else
        {
            // Diagonal sides carry no slab: an empty range never overlaps.
            bmin[0] = 1; bmin[1] = 0;
            bmax[0] = 0; bmax[1] = 0;
        }
    }

    // Gives the coordinate across the border, which two edges on the same border line have in
    // common.
    float GetSlabCoord(const float* va, int side)
    {
        if (side == 0 || side == 4)
            return va[0];
        if (side == 2 || side == 6)
            return va[2];
        return 0;
    }

    // Tells whether two flattened edges share a stretch at a height that can be stepped between.
    // Shrinking both by px rules out edges that meet only at a corner: 0..5 and 5..10 with px =
    // 0.01 give 5.01 > 4.99 and are refused.
    bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
    {
        const float minx = std::fmax(amin[0] + px, bmin[0] + px);
        const float maxx = std::fmin(amax[0] - px, bmax[0] - px);
        if (minx > maxx)
            return false;
        // Each edge becomes a line, height = slope * position + offset. The divisions rely on the
        // test above: with px above 0, an edge of zero length cannot pass it.
        const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
        const float ak = amin[1] - ad * amin[0];
        const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
        const float bk = bmin[1] - bd * bmin[0];
        const float aminy = ad * minx + ak;
        const float amaxy = ad * maxx + ak;
        const float bminy = bd * minx + bk;
        const float bmaxy = bd * maxx + bk;
        const float dmin = bminy - aminy;
        const float dmax = bmaxy - amaxy;
        // Height differences of opposite sign at the two ends mean that the lines cross within the
        // shared stretch.
        if (dmin * dmax < 0)
            return true;
        // Otherwise one end must be within twice py in height. Comparing squares avoids taking
        // absolute values; py = 0.5 allows a difference of 1.
        const float thr = (py * 2) * (py * 2);
        return dmin * dmin <= thr || dmax * dmax <= thr;
    }
}

// Works from the outside in: counts first, then the total size, then the contents that those sizes
// make readable. AddTile compares magic and version before calling this, as they are not looked at
// here.
bool NavValidateTileData(const unsigned char* data, size_t dataSize)
{
    if (data == nullptr || dataSize < sizeof(NavTileHeader))
        return false;
    NavTileHeader h;
    std::memcpy(&h, data, sizeof(h));
    // A negative count would turn into a huge size_t in the size sum.
    if (h.polyCount < 0 || h.vertCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0
        || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
        return false;
    // Indices are 16 bits wide; links are numbered below the null link.
    if (h.vertCount > 0xFFFF || h.polyCount > 0x7FFF || h.detailVertCount > 0x7FFFFFFF / 12 || h.detailTriCount > 0x7FFFFFFF / 8
        || h.maxLinkCount > 0x7FFFFFFF / 12 || h.detailMeshCount > h.polyCount || h.offMeshConCount > h.polyCount
        || h.bvNodeCount > 0x7FFFFFFF / 16)
        return false;
    // The subtraction cannot wrap, because dataSize was found above to be at least the header's
    // size.
    if (ArraysSize(h) > dataSize - sizeof(NavTileHeader))
        return false;
    // Connection polygons occupy one run starting at offMeshBase. The limit is written as a
    // subtraction so that base plus count cannot overflow.
    if (h.offMeshConCount > 0 && (h.offMeshBase < 0 || h.offMeshBase > h.polyCount - h.offMeshConCount))
        return false;

    // Every coordinate must be a finite number: the queries' geometry assumes it.
    auto finite = [](const unsigned char* at, size_t count) {
        for (size_t i = 0; i < count; ++i)
        {
            float v;
            std::memcpy(&v, at + i * 4, 4);
            if (!std::isfinite(v))
                return false;
        }
        return true;
    };
    // Sixteen 4-byte fields take the first 64 bytes of the header; the ten floats from
    // walkableHeight to bvQuantFactor follow.
    if (!finite(data + 64, 10))
        return false;
    const unsigned char* p = data + sizeof(NavTileHeader);
    if (!finite(p, (size_t)h.vertCount * 3))
        return false;
    p += (size_t)h.vertCount * 12;
    const NavPoly* polys = reinterpret_cast<const NavPoly*>(p);
    p += (size_t)h.polyCount * sizeof(NavPoly);
    p += (size_t)h.maxLinkCount * sizeof(NavLink);
    const NavPolyDetail* details = reinterpret_cast<const NavPolyDetail*>(p);
    p += (size_t)h.detailMeshCount * sizeof(NavPolyDetail);
    p += (size_t)h.detailVertCount * 12;
    if (!finite(p - (size_t)h.detailVertCount * 12, (size_t)h.detailVertCount * 3))
        return false;
    const uint16_t* tris = reinterpret_cast<const uint16_t*>(p);
    p += (size_t)h.detailTriCount * 8;
    const NavBVNode* nodes = reinterpret_cast<const NavBVNode*>(p);
    p += (size_t)h.bvNodeCount * sizeof(NavBVNode);
    const NavOffMeshConnection* cons = reinterpret_cast<const NavOffMeshConnection*>(p);

    for (int i = 0; i < h.polyCount; ++i)
    {
        const NavPoly& poly = polys[i];
        const bool offMesh = poly.GetType() == kNavPolyTypeOffMeshConnection;
        // A connection has exactly two corners, which also leaves vertex slot 4 free for its state
        // word.
        if (offMesh ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > kNavMaxVertsPerPoly))
            return false;
        // The area is a navigation layer: the filters hold 32 costs.
        if (poly.GetType() > kNavPolyTypeOffMeshConnection || poly.GetArea() >= 32)
            return false;
        // ResetOffMeshStates finds connection polygons by this range, so one outside it would be
        // missed.
        if (offMesh && (h.offMeshConCount == 0 || i < h.offMeshBase || i >= h.offMeshBase + h.offMeshConCount))
            return false;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.verts[j] >= h.vertCount)
                return false;
            const uint16_t nei = poly.neis[j];
            // The word is index plus one, so a value equal to polyCount is still valid and names
            // the last polygon.
            if (!offMesh && (nei & kNavExtLink) == 0 && nei != 0 && nei > h.polyCount)
                return false;
            // The low byte of an external edge is a direction from 0 to 7.
            if ((nei & kNavExtLink) != 0 && (nei & 0xFF) > 7)
                return false;
        }
        if (!offMesh && i < h.detailMeshCount)
        {
            const NavPolyDetail& d = details[i];
            // Sums are made in 64 bits, because two large 32-bit values could wrap and pass the
            // test.
            if ((uint64_t)d.triBase + d.triCount > (uint64_t)h.detailTriCount
                || (uint64_t)d.vertBase + d.vertCount > (uint64_t)h.detailVertCount)
                return false;
            for (int t = 0; t < d.triCount; ++t)
            {
                const uint16_t* tri = &tris[(d.triBase + t) * 4];
                // Corners are numbered with the polygon's own vertices first and its detail
                // vertices after them. With 4 and 3 of them, indices 0 to 6 are valid. The fourth
                // value of the record is not one of these indices.
                for (int k = 0; k < 3; ++k)
                    if (tri[k] >= poly.vertCount + d.vertCount)
                        return false;
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i)
    {
        const int32_t v = nodes[i].i;
        // A value of 0 or more names a polygon; a negative one is how many nodes to skip. In a
        // tree of 10, node 7 may hold -3, which lands on the end, but not -4. INT32_MIN is tested
        // apart because it cannot be negated.
        if (v >= h.polyCount || (v < 0 && (v == INT32_MIN || -v > h.bvNodeCount - i)))
            return false;
    }
    for (int i = 0; i < h.offMeshConCount; ++i)
    {
        const NavOffMeshConnection& c = cons[i];
        // The linking code uses vertex slots 0 and 1 of this polygon, which a polygon of
        // connection type has been checked to fill.
        if (c.poly >= h.polyCount || polys[c.poly].GetType() != kNavPolyTypeOffMeshConnection)
            return false;
        // 0xFF means that both ends are looked for in this tile; other values give the direction
        // of the tile holding the far end.
        if (c.side != 0xFF && c.side > 7)
            return false;
        // The first eight floats of the record are the two end points, the radius and the cost.
        if (!finite(reinterpret_cast<const unsigned char*>(&c), 8))
            return false;
    }
    return true;
}

// No constructor runs; the set starts from zeroed memory. Its null pointers are what GetTileAt and
// GetTilesAt test to answer for a set without tiles.
NavTileSet* CreateNavTileSet()
{
    void* mem = NavAlloc(sizeof(NavTileSet));
    if (mem == nullptr)
        return nullptr;
    std::memset(mem, 0, sizeof(NavTileSet));
    NavTileSet* set = static_cast<NavTileSet*>(mem);
    set->m_Stamp = 1;
    return set;
}

// Frees the data of tiles marked kNavTileFreeData and leaves other data to whoever supplied it.
// Tile data has to go before the slot array, since the slots hold the pointers to it.
void NavTileSet::Release()
{
    for (int i = 0; i < m_MaxTiles && m_Tiles != nullptr; ++i)
    {
        if ((m_Tiles[i].flags & kNavTileFreeData) != 0)
        {
            NavFree(m_Tiles[i].data);
            m_Tiles[i].data = nullptr;
            m_Tiles[i].dataSize = 0;
        }
    }
    NavFree(m_PosLookup);
    NavFree(m_Tiles);
    m_PosLookup = nullptr;
    m_Tiles = nullptr;
}

void DestroyNavTileSet(NavTileSet* set)
{
    if (set == nullptr)
        return;
    set->Release();
    NavFree(set);
}

NavStatus NavTileSet::Init(const NavTileSetParams& params, int slotCount)
{
    // Cells of no size, or of a size that is not a number, place no point in any tile.
    if (slotCount <= 0 || !(params.tileWidth > 0) || !(params.tileHeight > 0) || !std::isfinite(params.tileWidth)
        || !std::isfinite(params.tileHeight))
        return kNavFailure | kNavInvalidParam;
    std::memcpy(&m_Params, &params, sizeof(params));
    m_MaxTiles = slotCount;
    // About one bucket for every four slots, rounded up to a power of two so that a mask can
    // replace a division. 100 slots give 25, then 32 buckets and mask 31. Fewer than four slots
    // give 0 here, which the next test covers.
    m_LutSize = (int)NavNextPow2((unsigned)(slotCount / 4));
    if (m_LutSize < 1)
        m_LutSize = 1;
    m_LutMask = m_LutSize - 1;
    m_Tiles = static_cast<NavTile*>(NavAlloc(sizeof(NavTile) * (size_t)m_MaxTiles));
    if (m_Tiles == nullptr)
        return kNavFailure | kNavOutOfMemory;
    m_PosLookup = static_cast<NavTile**>(NavAlloc(sizeof(NavTile*) * (size_t)m_LutSize));
    if (m_PosLookup == nullptr)
        return kNavFailure | kNavOutOfMemory;
    std::memset(m_Tiles, 0, sizeof(NavTile) * (size_t)m_MaxTiles);
    std::memset(m_PosLookup, 0, sizeof(NavTile*) * (size_t)m_LutSize);
    m_NextFree = nullptr;
    // Running backwards leaves slot 0 at the head of the free list. The salt starts at 1, so even
    // polygon 0 of slot 0 has a reference other than 0, the value that means none.
    for (int i = m_MaxTiles - 1; i >= 0; --i)
    {
        m_Tiles[i].salt = 1;
        m_Tiles[i].next = m_NextFree;
        m_NextFree = &m_Tiles[i];
    }
    // Counts of 0 or less are treated as 1, which gives a field of zero bits.
    const unsigned maxTiles = params.maxTiles > 0 ? (unsigned)params.maxTiles : 1u;
    const unsigned maxPolys = params.maxPolys > 0 ? (unsigned)params.maxPolys : 1u;
    m_TileBits = NavIlog2(NavNextPow2(maxTiles));
    m_PolyBits = NavIlog2(NavNextPow2(maxPolys));
    const int salt = 32 - (int)m_TileBits - (int)m_PolyBits;
    m_SaltBits = salt < 0 ? 0u : (salt > 31 ? 31u : (uint32_t)salt);
    const uint32_t saltShift = m_PolyBits + m_TileBits;
    // A shift of 32 is undefined, so a field pushed out of the word gets both shift 0 and mask 0
    // and decodes as 0.
    m_SaltShift = saltShift >= 32 ? 0u : saltShift;
    m_SaltMask = saltShift >= 32 ? 0u : Mask(m_SaltBits);
    m_TileShift = m_PolyBits >= 32 ? 0u : m_PolyBits;
    m_TileMask = m_PolyBits >= 32 ? 0u : Mask(m_TileBits);
    m_PolyMask = Mask(m_PolyBits);
    // Too narrow a salt is refused: 4096 tiles and 2048 polygons take 12 and 11 bits and leave 9.
    // The arrays allocated above stay with the set until Release.
    if (m_SaltBits < 10)
        return kNavFailure | kNavInvalidParam;
    return kNavSuccess;
}

// Reads a header and then one record per tile: a 4-byte reference, a 4-byte size and that many
// bytes. Each tile is copied, so the blob is not needed afterwards. If a later record fails, tiles
// already added stay in the set until Release.
NavStatus NavTileSet::InitFromData(const unsigned char* blob, size_t blobSize)
{
    if (blob == nullptr || blobSize < sizeof(NavTileSetHeader))
        return kNavFailure | kNavInvalidParam;
    NavTileSetHeader header;
    std::memcpy(&header, blob, sizeof(header));
    if (header.magic != kNavTileSetMagic)
        return kNavFailure | kNavWrongMagic;
    if (header.version != kNavTileSetVersion)
        return kNavFailure | kNavWrongVersion;
    // An empty set is valid and allocates nothing.
    if (header.tileCount == 0)
    {
        m_TileCount = 0;
        return kNavSuccess;
    }
    // Every entry takes at least its 8-byte prefix: a count past the bytes is refused before
    // any slot is allocated for it.
    if (header.tileCount < 0 || (size_t)header.tileCount > (blobSize - sizeof(header)) / 8)
        return kNavFailure | kNavInvalidParam;
    NavStatus status = Init(header.params, header.tileCount);
    if (NavStatusFailed(status))
        return status;
    size_t offset = sizeof(header);
    for (int i = 0; i < header.tileCount; ++i)
    {
        // The offset does not pass blobSize at any point, so the subtraction cannot wrap. Adding
        // to the offset instead could wrap for a large stored size.
        if (blobSize - offset < 8)
            return kNavFailure | kNavInvalidParam;
        uint32_t tileRef, dataSize;
        std::memcpy(&tileRef, blob + offset, 4);
        std::memcpy(&dataSize, blob + offset + 4, 4);
        offset += 8;
        if (dataSize > blobSize - offset)
            return kNavFailure | kNavInvalidParam;
        // A record with no reference or no data is skipped, but its bytes are still stepped over
        // below so that the next record is read from the right place.
        if (tileRef != 0 && dataSize != 0)
        {
            unsigned char* copy = static_cast<unsigned char*>(NavAlloc(dataSize));
            if (copy == nullptr)
                return kNavFailure | kNavOutOfMemory;
            std::memcpy(copy, blob + offset, dataSize);
            // Passing the stored reference puts the tile back in the same slot with the same salt,
            // so saved polygon references still match. AddTile takes over the copy only on
            // success, which is why a failure frees it here.
            status = AddTile(copy, (int)dataSize, kNavTileFreeData, tileRef, nullptr);
            if (NavStatusFailed(status))
            {
                NavFree(copy);
                return status;
            }
        }
        offset += dataSize;
    }
    return kNavSuccess;
}

// The values are not masked, so they must already fit their fields. With 10 polygon bits and 7
// tile bits, salt 1, tile 2 and polygon 5 give 131072 + 2048 + 5 = 133125.
NavPolyRef NavTileSet::EncodePolyId(uint32_t salt, uint32_t tileIndex, uint32_t polyIndex) const
{
    return ShiftLeft(salt, m_PolyBits + m_TileBits) | ShiftLeft(tileIndex, m_PolyBits) | polyIndex;
}

// Gives the reference of the tile's polygon 0. Its low bits are zero, so callers OR in an index.
// The tile must be an element of m_Tiles, because its slot number comes from the pointer
// difference.
NavPolyRef NavTileSet::GetPolyRefBase(const NavTile* tile) const
{
    if (tile == nullptr)
        return 0;
    const uint32_t it = (uint32_t)(tile - m_Tiles);
    return EncodePolyId(tile->salt, it, 0);
}

// Puts one tile in a slot and links it both ways with the tiles around it. The bytes are used in
// place and written to, so they must stay valid and writable while the tile is in the set. Each
// failure returns before the slot takes the data pointer, so the caller still owns the data then.
// With kNavTileFreeData, a success hands it to the set.
NavStatus NavTileSet::AddTile(unsigned char* data, int dataSize, int flags, NavPolyRef lastRef, NavPolyRef* outRef)
{
    if (data == nullptr || dataSize < (int)sizeof(NavTileHeader))
        return kNavFailure | kNavInvalidParam;
    NavTileHeader* header = reinterpret_cast<NavTileHeader*>(data);
    if (header->magic != kNavTileMagic)
        return kNavFailure | kNavWrongMagic;
    if (header->version != kNavTileVersion)
        return kNavFailure | kNavWrongVersion;
    if (!NavValidateTileData(data, (size_t)dataSize))
        return kNavFailure | kNavInvalidParam;
    // Polygon indices must fit the reference's polygon field.
    if ((uint32_t)header->polyCount > Mask(m_PolyBits) + 1u)
        return kNavFailure | kNavInvalidParam;
    // A cell can hold several tiles, but only one for each layer.
    if (GetTileAt(header->x, header->y, header->layer) != nullptr)
        return kNavFailure;

    NavTile* tile = nullptr;
    // With no earlier reference, a free slot is taken and keeps the salt it already has.
    if (lastRef == 0)
    {
        if (m_NextFree == nullptr)
            return kNavFailure | kNavOutOfMemory;
        tile = m_NextFree;
        m_NextFree = tile->next;
        tile->next = nullptr;
    }
    else
    {
        uint32_t salt, tileIndex, polyIndex;
        DecodePolyId(lastRef, salt, tileIndex, polyIndex);
        if ((int)tileIndex >= m_MaxTiles)
            return kNavFailure | kNavOutOfMemory;
        NavTile* target = &m_Tiles[tileIndex];
        NavTile* prev = nullptr;
        // The requested slot must be free. The free list is singly linked, so it is searched for
        // the slot and for the entry before it, which is needed to unlink it.
        tile = m_NextFree;
        while (tile != nullptr && tile != target)
        {
            prev = tile;
            tile = tile->next;
        }
        // The search ended at null, so the slot is already in use.
        if (tile != target)
            return kNavFailure | kNavOutOfMemory;
        if (prev == nullptr)
            m_NextFree = tile->next;
        else
            prev->next = tile->next;
        tile->salt = salt;
    }

    // From here on, next chains the tile into its position bucket instead of the free list.
    const uint32_t h = HashTilePos(header->x, header->y, m_LutMask);
    tile->next = m_PosLookup[h];
    m_PosLookup[h] = tile;

    // The pointers follow the array order that NavValidateTileData checked; a change to either
    // order must be made in both.
    unsigned char* p = data + sizeof(NavTileHeader);
    tile->verts = reinterpret_cast<float*>(p);
    p += (size_t)header->vertCount * 12;
    tile->polys = reinterpret_cast<NavPoly*>(p);
    p += (size_t)header->polyCount * sizeof(NavPoly);
    tile->links = reinterpret_cast<NavLink*>(p);
    p += (size_t)header->maxLinkCount * sizeof(NavLink);
    tile->detailMeshes = reinterpret_cast<NavPolyDetail*>(p);
    p += (size_t)header->detailMeshCount * sizeof(NavPolyDetail);
    tile->detailVerts = reinterpret_cast<float*>(p);
    p += (size_t)header->detailVertCount * 12;
    tile->detailTris = reinterpret_cast<uint16_t*>(p);
    p += (size_t)header->detailTriCount * 8;
    // A null tree makes QueryPolygonsInTile test every polygon instead.
    tile->bvTree = header->bvNodeCount > 0 ? reinterpret_cast<NavBVNode*>(p) : nullptr;
    p += (size_t)header->bvNodeCount * sizeof(NavBVNode);
    tile->offMeshCons = reinterpret_cast<NavOffMeshConnection*>(p);

    // Threads all links into one unused list, 0 to 1 to 2 and so on, ending in the null link. This
    // overwrites any next values stored in the data.
    tile->linksFreeList = header->maxLinkCount > 0 ? 0u : (uint32_t)kNavNullLink;
    for (int i = 0; i < header->maxLinkCount; ++i)
        tile->links[i].next = (uint32_t)(i + 1);
    if (header->maxLinkCount > 0)
        tile->links[header->maxLinkCount - 1].next = kNavNullLink;

    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;

    // The order matters: ConnectIntLinks empties every polygon's link list, so it has to run
    // before anything else adds links. Both calls read the header and array pointers set above.
    ConnectIntLinks(tile);
    BaseOffMeshLinks(tile);

    const int kMaxNeis = 32;
    NavTile* neis[kMaxNeis];
    // These are the other layers of the same cell. The new tile is already in its bucket and comes
    // back too, so it is skipped in the loop.
    int nneis = GetTilesAt(header->x, header->y, neis, kMaxNeis);
    for (int j = 0; j < nneis; ++j)
    {
        if (neis[j] == tile)
            continue;
        // A link is stored in the tile it leaves from, so each pair of tiles is handled once in
        // each direction. -1 stands for the same cell.
        ConnectExtLinks(tile, neis[j], -1);
        ConnectExtLinks(neis[j], tile, -1);
        ConnectExtOffMeshLinks(tile, neis[j], -1);
        ConnectExtOffMeshLinks(neis[j], tile, -1);
    }
    for (int i = 0; i < 8; ++i)
    {
        // The neighbour sees the new tile from the other side: one found in direction 0 links back
        // in direction 4.
        nneis = GetNeighbourTilesAt(header->x, header->y, i, neis, kMaxNeis);
        for (int j = 0; j < nneis; ++j)
        {
            ConnectExtLinks(tile, neis[j], i);
            ConnectExtLinks(neis[j], tile, NavOppositeTile(i));
            ConnectExtOffMeshLinks(tile, neis[j], i);
            ConnectExtOffMeshLinks(neis[j], tile, NavOppositeTile(i));
        }
    }

    if (outRef != nullptr)
        *outRef = GetPolyRefBase(tile);
    ++m_TileCount;
    return kNavSuccess;
}

NavTile* NavTileSet::GetTileAt(int x, int y, int layer) const
{
    if (m_PosLookup == nullptr)
        return nullptr;
    const uint32_t h = HashTilePos(x, y, m_LutMask);
    for (NavTile* tile = m_PosLookup[h]; tile != nullptr; tile = tile->next)
        if (tile->header != nullptr && tile->header->x == x && tile->header->y == y && tile->header->layer == layer)
            return tile;
    return nullptr;
}

// Returns the tiles of one cell, whatever their layer, up to max; further ones are left out.
int NavTileSet::GetTilesAt(int x, int y, NavTile** out, int max) const
{
    if (m_PosLookup == nullptr)
        return 0;
    int n = 0;
    const uint32_t h = HashTilePos(x, y, m_LutMask);
    for (NavTile* tile = m_PosLookup[h]; tile != nullptr; tile = tile->next)
    {
        if (tile->header != nullptr && tile->header->x == x && tile->header->y == y)
        {
            if (n < max)
                out[n++] = tile;
        }
    }
    return n;
}

// Directions go round in eighths from 0 at +x through 2 at +y, so the opposite one is four steps
// on.
int NavTileSet::GetNeighbourTilesAt(int x, int y, int side, NavTile** out, int max) const
{
    // 64-bit values let the step past the largest or smallest cell number be seen by the range
    // test instead of overflowing.
    int64_t nx = x, ny = y;
    switch (side)
    {
        case 0: nx++; break;
        case 1: nx++; ny++; break;
        case 2: ny++; break;
        case 3: nx--; ny++; break;
        case 4: nx--; break;
        case 5: nx--; ny--; break;
        case 6: ny--; break;
        case 7: nx++; ny--; break;
    }
    // Past the range of cell numbers there is no neighbour.
    if (nx < INT32_MIN || nx > INT32_MAX || ny < INT32_MIN || ny > INT32_MAX)
        return 0;
    return GetTilesAt((int)nx, (int)ny, out, max);
}

// Cell x comes from world x, and cell y from world z. Rounding down, not towards zero, keeps cells
// equally wide on both sides of the origin: with origin 0 and width 10, position -0.5 falls in
// cell -1.
void NavTileSet::CalcTileLoc(const float* pos, int* tx, int* ty) const
{
    // Saturating conversion: far positions land on the extreme cells instead of overflowing.
    const double fx = std::floor((pos[0] - m_Params.origin[0]) / m_Params.tileWidth);
    const double fy = std::floor((pos[2] - m_Params.origin[2]) / m_Params.tileHeight);
    auto sat = [](double v) -> int {
        // Only a value that is not a number differs from itself. It maps to cell 0, because
        // converting it to int would be undefined.
        if (!(v == v))
            return 0;
        if (v >= 2147483647.0)
            return 2147483647;
        if (v <= -2147483648.0)
            return -2147483647 - 1;
        return (int)v;
    };
    *tx = sat(fx);
    *ty = sat(fy);
}

// Checks neither the slot, the salt nor the polygon index. Use it for references already resolved
// or just built by this set; a stale one gives the wrong polygon or an address outside the arrays.
void NavTileSet::GetTileAndPolyByRefUnsafe(NavPolyRef ref, const NavTile** tile, const NavPoly** poly) const
{
    uint32_t salt, it, ip;
    DecodePolyId(ref, salt, it, ip);
    *tile = &m_Tiles[it];
    *poly = &m_Tiles[it].polys[ip];
}

// Returns the two ends in the order of travel, given the polygon the path comes from. The link
// with edge 0 leads to the ground at corner 0: if that is prevRef, the order is corner 0 then 1,
// otherwise it is reversed. Without such a link the stored order is kept.
NavStatus NavTileSet::GetOffMeshConnectionPolyEndPoints(NavPolyRef prevRef, NavPolyRef polyRef, float* start, float* end) const
{
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(GetTileAndPolyByRef(polyRef, &tile, &poly)) || poly->GetType() != kNavPolyTypeOffMeshConnection)
        return kNavFailure;
    int idx0 = 0, idx1 = 1;
    for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            if (tile->links[i].ref != prevRef)
            {
                idx0 = 1;
                idx1 = 0;
            }
            break;
        }
    }
    NavVcopy(start, &tile->verts[poly->verts[idx0] * 3]);
    NavVcopy(end, &tile->verts[poly->verts[idx1] * 3]);
    return kNavSuccess;
}

// Free means active and not occupied: state 1 is free, state 3 is not. A reference that fails to
// resolve, or that is not a connection, counts as not free.
bool NavTileSet::IsOffMeshConnectionFree(NavPolyRef ref) const
{
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly)) || poly->GetType() != kNavPolyTypeOffMeshConnection)
        return false;
    const uint16_t state = poly->OffMeshState();
    return (state & kNavOffMeshActive) != 0 && (state & kNavOffMeshOccupied) == 0;
}

NavStatus NavTileSet::SetOffMeshConnectionOccupied(NavPolyRef ref, bool occupied)
{
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly)) || poly->GetType() != kNavPolyTypeOffMeshConnection)
        return kNavFailure;
    // The lookup returns const pointers, but the state word lives in the tile's own writable data.
    // Only the occupied bit changes, so 1 becomes 3 and then 1 again.
    NavPoly* p = const_cast<NavPoly*>(poly);
    if (occupied)
        p->OffMeshState() |= kNavOffMeshOccupied;
    else
        p->OffMeshState() &= (uint16_t)~kNavOffMeshOccupied;
    return kNavSuccess;
}

void NavTileSet::ResetOffMeshStates()
{
    for (int i = 0; i < m_MaxTiles && m_Tiles != nullptr; ++i)
    {
        NavTile& tile = m_Tiles[i];
        if (tile.header == nullptr)
            continue;
        for (int j = 0; j < tile.header->offMeshConCount; ++j)
        {
            NavPoly& poly = tile.polys[tile.header->offMeshBase + j];
            // Assigning the whole word clears the occupied and cost-override bits along with
            // setting active.
            if (poly.GetType() == kNavPolyTypeOffMeshConnection)
                poly.OffMeshState() = kNavOffMeshActive;
        }
    }
}

// Gives each ground polygon one link for each edge shared with another polygon of the tile. Edges
// run from last to first because AddLink pushes to the front, which leaves the list in edge order.
void NavTileSet::ConnectIntLinks(NavTile* tile)
{
    const NavPolyRef base = GetPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        NavPoly* poly = &tile->polys[i];
        // This comes before the type test because connection polygons need an empty list too;
        // their links are added afterwards.
        poly->firstLink = kNavNullLink;
        if (poly->GetType() == kNavPolyTypeOffMeshConnection)
            continue;
        for (int j = poly->vertCount - 1; j >= 0; --j)
        {
            const uint16_t nei = poly->neis[j];
            if (nei == 0 || (nei & kNavExtLink) != 0)
                continue;
            // The stored word is index plus one. Side 0xFF marks a link across the whole edge, so
            // its range of 0, 0 is not consulted by Raycast.
            AddLink(tile, poly, base | (NavPolyRef)(nei - 1), (uint8_t)j, 0xFF, 0, 0);
        }
    }
}

// Attaches connections to the ground within their own tile. The first end is looked for here in
// every case, the second only when the side is 0xFF; otherwise ConnectExtOffMeshLinks attaches it
// once the tile on that side is present.
void NavTileSet::BaseOffMeshLinks(NavTile* tile)
{
    const NavPolyRef base = GetPolyRefBase(tile);
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        NavOffMeshConnection* con = &tile->offMeshCons[i];
        NavPoly* poly = &tile->polys[con->poly];
        const float ext[3] = { con->rad, tile->header->walkableClimb, con->rad };
        for (int end = 0; end < 2; ++end)
        {
            if (end == 1 && con->side != 0xFF)
                break;
            const float* p = &con->pos[end * 3];
            float nearest[3];
            const NavPolyRef ref = FindNearestPolyInTile(tile, p, ext, nearest);
            if (ref == 0)
                continue;
            // The search box reaches further at its corners than the radius does. For radius 1, a
            // point 0.9 away on both axes has squared distance 1.62 and is refused.
            if (NavVdist2DSqr(nearest, p) > con->rad * con->rad)
                continue;
            // Moves the connection's corner onto the surface, so the end points returned later lie
            // on the mesh. This changes the tile's vertex data.
            NavVcopy(&tile->verts[poly->verts[end] * 3], nearest);
            AddLink(tile, poly, ref, (uint8_t)end, 0xFF, 0, 0);
            // The ground gets a link to the connection at the first end, and at the second only if
            // flag bit 0 allows travel both ways. Edge 0xFF matches no real edge, so walks that
            // compare edge numbers pass over it.
            if (end == 0 || (con->flags & 1) != 0)
            {
                uint32_t salt, it, ip;
                DecodePolyId(ref, salt, it, ip);
                AddLink(tile, &tile->polys[ip], base | con->poly, 0xFF, 0xFF, 0, 0);
            }
        }
    }
}

// Finds polygons of tile whose border edges face the edge va-vb. side is the direction from that
// edge's tile towards tile. For each match, conarea receives the start and end of the shared
// stretch along the border.
int NavTileSet::FindConnectingPolys(const float* va, const float* vb, const NavTile* tile, int side, NavPolyRef* con, float* conarea, int maxcon) const
{
    float amin[2], amax[2];
    CalcSlabEndPoints(va, vb, amin, amax, side);
    const float apos = GetSlabCoord(va, side);
    // A facing edge carries the opposite direction: looking towards side 0, the word sought is
    // 0x8004.
    const uint16_t m = (uint16_t)(kNavExtLink | (uint16_t)NavOppositeTile(side));
    int n = 0;
    const NavPolyRef base = GetPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const NavPoly* poly = &tile->polys[i];
        for (int j = 0; j < poly->vertCount; ++j)
        {
            if (poly->neis[j] != m)
                continue;
            const float* vc = &tile->verts[poly->verts[j] * 3];
            const float* vd = &tile->verts[poly->verts[(j + 1) % poly->vertCount] * 3];
            const float bpos = GetSlabCoord(vc, side);
            // Both edges must lie on the same border line, within 0.01.
            if (std::fabs(apos - bpos) > 0.01f)
                continue;
            float bmin[2], bmax[2];
            CalcSlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, tile->header->walkableClimb))
                continue;
            if (n < maxcon)
            {
                conarea[n * 2 + 0] = std::fmax(amin[0], bmin[0]);
                conarea[n * 2 + 1] = std::fmin(amax[0], bmax[0]);
                con[n] = base | (NavPolyRef)i;
                n++;
            }
            // One matching edge is enough, so a polygon appears at most once in the result.
            break;
        }
    }
    return n;
}

// Links tile's border edges to target in this one direction; AddTile makes a second call for the
// way back. With side -1, border edges of any direction are tried.
void NavTileSet::ConnectExtLinks(NavTile* tile, NavTile* target, int side)
{
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        NavPoly* poly = &tile->polys[i];
        const int nv = poly->vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if ((poly->neis[j] & kNavExtLink) == 0)
                continue;
            const int dir = poly->neis[j] & 0xFF;
            if (side != -1 && dir != side)
                continue;
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % nv] * 3];
            NavPolyRef nei[4];
            float neia[4 * 2];
            const int nnei = FindConnectingPolys(va, vb, target, dir, nei, neia, 4);
            for (int k = 0; k < nnei; ++k)
            {
                uint8_t bmin = 0, bmax = 0;
                if (dir == 0 || dir == 4)
                {
                    // Turns the shared stretch into fractions of this edge and stores them as
                    // bytes. For an edge from z = 0 to 10, a stretch from 2 to 4 gives 51 and 102.
                    // If the edge runs from 10 to 0, the fractions are 0.8 and 0.6, so they are
                    // swapped and give 153 and 204.
                    float tmin = (neia[k * 2 + 0] - va[2]) / (vb[2] - va[2]);
                    float tmax = (neia[k * 2 + 1] - va[2]) / (vb[2] - va[2]);
                    if (tmin > tmax) std::swap(tmin, tmax);
                    bmin = (uint8_t)(std::fmin(1.0f, std::fmax(0.0f, tmin)) * 255.0f);
                    bmax = (uint8_t)(std::fmin(1.0f, std::fmax(0.0f, tmax)) * 255.0f);
                }
                else if (dir == 2 || dir == 6)
                {
                    float tmin = (neia[k * 2 + 0] - va[0]) / (vb[0] - va[0]);
                    float tmax = (neia[k * 2 + 1] - va[0]) / (vb[0] - va[0]);
                    if (tmin > tmax) std::swap(tmin, tmax);
                    bmin = (uint8_t)(std::fmin(1.0f, std::fmax(0.0f, tmin)) * 255.0f);
                    bmax = (uint8_t)(std::fmin(1.0f, std::fmax(0.0f, tmax)) * 255.0f);
                }
                AddLink(tile, poly, nei[k], (uint8_t)j, (uint8_t)dir, bmin, bmax);
            }
        }
    }
}

// Here target owns the connection and tile supplies the ground for its far end. Connections are
// chosen by the direction in which they leave target, which is the opposite of side.
void NavTileSet::ConnectExtOffMeshLinks(NavTile* tile, NavTile* target, int side)
{
    // Tiles of the same cell (side -1) match connections whose side is (−1 + 4) & 7 = 3.
    const uint8_t oppositeSide = (uint8_t)NavOppositeTile(side);
    for (int i = 0; i < target->header->offMeshConCount; ++i)
    {
        NavOffMeshConnection* con = &target->offMeshCons[i];
        if (con->side != oppositeSide)
            continue;
        NavPoly* targetPoly = &target->polys[con->poly];
        const float ext[3] = { con->rad, target->header->walkableClimb, con->rad };
        const float* p = &con->pos[3];
        float nearest[3];
        const NavPolyRef ref = FindNearestPolyInTile(tile, p, ext, nearest);
        if (ref == 0)
            continue;
        if (NavVdist2DSqr(nearest, p) > con->rad * con->rad)
            continue;
        NavVcopy(&target->verts[targetPoly->verts[1] * 3], nearest);
        // The link to the ground is stored in target, and the link back, made only for two-way
        // connections, in tile. Each uses up a link of its own tile.
        AddLink(target, targetPoly, ref, 1, oppositeSide, 0, 0);
        if ((con->flags & 1) != 0)
        {
            uint32_t salt, it, ip;
            DecodePolyId(ref, salt, it, ip);
            AddLink(tile, &tile->polys[ip], GetPolyRefBase(target) | con->poly, 0xFF, (uint8_t)(side == -1 ? 0xFF : side), 0, 0);
        }
    }
}

// Lists polygons whose bounds overlap the box, through the tile's tree if it has one. This tests
// boxes, not shapes, so callers must measure the polygons themselves. Results beyond max are
// dropped.
int NavTileSet::QueryPolygonsInTile(const NavTile* tile, const float* qmin, const float* qmax, NavPolyRef* out, int max) const
{
    int n = 0;
    const NavPolyRef base = GetPolyRefBase(tile);
    if (tile->bvTree != nullptr)
    {
        const NavBVNode* node = tile->bvTree;
        const NavBVNode* end = tile->bvTree + tile->header->bvNodeCount;
        const float* tbmin = tile->header->bmin;
        const float* tbmax = tile->header->bmax;
        const float qfac = tile->header->bvQuantFactor;
        uint16_t bmin[3], bmax[3];
        for (int k = 0; k < 3; ++k)
        {
            // The box is clamped to the tile and scaled to the tree's 16-bit units. The lower
            // limit is rounded down to even and the upper raised to odd, so rounding does not
            // shrink the box: a scaled 13.5 becomes 12, and a scaled 20 becomes 21.
            const float mn = std::fmin(std::fmax(qmin[k], tbmin[k]), tbmax[k]) - tbmin[k];
            const float mx = std::fmin(std::fmax(qmax[k], tbmin[k]), tbmax[k]) - tbmin[k];
            const float qmn = std::fmin(std::fmax(qfac * mn, 0.0f), 65535.0f);
            const float qmx = std::fmin(std::fmax(qfac * mx + 1, 0.0f), 65535.0f);
            bmin[k] = (uint16_t)((uint32_t)qmn & 0xFFFE);
            bmax[k] = (uint16_t)((uint32_t)qmx | 1);
        }
        while (node < end)
        {
            const bool overlap = NavOverlapQuantBounds(bmin, bmax, node->bmin, node->bmax);
            const bool isLeaf = node->i >= 0;
            if (isLeaf && overlap && n < max)
                out[n++] = base | (NavPolyRef)node->i;
            // Nodes are stored with each parent before its subtree. On an overlap the next node is
            // the first one inside the subtree; without one, the negated index jumps past the
            // subtree. A leaf moves on by one either way.
            if (overlap || isLeaf)
                node++;
            else
                node += -node->i;
        }
        return n;
    }
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const NavPoly* p = &tile->polys[i];
        if (p->GetType() == kNavPolyTypeOffMeshConnection)
            continue;
        float bmin[3], bmax[3];
        NavVcopy(bmin, &tile->verts[p->verts[0] * 3]);
        NavVcopy(bmax, bmin);
        for (int j = 1; j < p->vertCount; ++j)
        {
            NavVmin(bmin, &tile->verts[p->verts[j] * 3]);
            NavVmax(bmax, &tile->verts[p->verts[j] * 3]);
        }
        if (NavOverlapBounds(qmin, qmax, bmin, bmax) && n < max)
            out[n++] = base | (NavPolyRef)i;
    }
    return n;
}

// Splits the convex polygon into triangles that share corner 0, such as 0, 1, 2 and 0, 2, 3, and
// keeps the nearest point of them all. It uses the polygon's own corners, not the detail mesh.
// With fewer than three corners the result is pos itself.
void NavTileSet::ClosestPointOnPolyInTile(const NavTile* tile, unsigned polyIndex, const float* pos, float* closest) const
{
    const NavPoly* poly = &tile->polys[polyIndex];
    float best = FLT_MAX;
    NavVcopy(closest, pos);
    for (int i = 2; i < poly->vertCount; ++i)
    {
        float pt[3];
        NavClosestPointOnTriangle(pt, pos, &tile->verts[poly->verts[0] * 3], &tile->verts[poly->verts[i - 1] * 3],
            &tile->verts[poly->verts[i] * 3]);
        const float d = NavVdistSqr(pos, pt);
        if (d < best)
        {
            NavVcopy(closest, pt);
            best = d;
        }
    }
}

// Compares 3D distances from center to the polygons the box query returns, at most 128 of them.
// extents are half sizes. The point found can lie outside the box, so callers test the radius
// again. When nothing is found the result is 0 and nearest is not written.
NavPolyRef NavTileSet::FindNearestPolyInTile(const NavTile* tile, const float* center, const float* extents, float* nearest) const
{
    float bmin[3], bmax[3];
    NavVsub(bmin, center, extents);
    NavVadd(bmax, center, extents);
    NavPolyRef polys[128];
    const int n = QueryPolygonsInTile(tile, bmin, bmax, polys, 128);
    NavPolyRef best = 0;
    float bestDist = FLT_MAX;
    for (int i = 0; i < n; ++i)
    {
        uint32_t salt, it, ip;
        DecodePolyId(polys[i], salt, it, ip);
        if (tile->polys[ip].GetType() == kNavPolyTypeOffMeshConnection)
            continue;
        float pt[3];
        ClosestPointOnPolyInTile(tile, ip, center, pt);
        const float d = NavVdistSqr(center, pt);
        if (d < bestDist)
        {
            if (nearest != nullptr)
                NavVcopy(nearest, pt);
            bestDist = d;
            best = polys[i];
        }
    }
    return best;
}
