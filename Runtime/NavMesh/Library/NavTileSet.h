#pragma once

#include "Runtime/NavMesh/Library/NavStatus.h"
#include "Runtime/NavMesh/Library/NavTileFormat.h"

// One tile in memory: pointers into its tile data, which is used in place.
struct NavTile
{
    uint32_t salt;
    uint32_t linksFreeList;
    NavTileHeader* header;
    NavPoly* polys;
    float* verts;
    NavLink* links;
    NavPolyDetail* detailMeshes;
    float* detailVerts;
    uint16_t* detailTris;
    NavBVNode* bvTree;
    NavOffMeshConnection* offMeshCons;
    unsigned char* data;
    int dataSize;
    int flags;
    NavTile* next;
};

// A grid of tiles addressed through 32-bit polygon references (salt, tile index, polygon index).
class NavTileSet
{
public:
    NavStatus Init(const NavTileSetParams& params, int slotCount);
    NavStatus InitFromData(const unsigned char* blob, size_t blobSize);
    NavStatus AddTile(unsigned char* data, int dataSize, int flags, NavPolyRef lastRef, NavPolyRef* outRef);

    NavTile* GetTileAt(int x, int y, int layer) const;
    int GetTilesAt(int x, int y, NavTile** out, int max) const;
    int GetNeighbourTilesAt(int x, int y, int side, NavTile** out, int max) const;
    void CalcTileLoc(const float* pos, int* tx, int* ty) const;
    NavTile* GetTile(int i) { return &m_Tiles[i]; }
    const NavTile* GetTile(int i) const { return &m_Tiles[i]; }
    int GetMaxTiles() const { return m_MaxTiles; }
    int GetTileCount() const { return m_TileCount; }
    uint32_t GetStamp() const { return m_Stamp; }
    NavPolyRef GetPolyRefBase(const NavTile* tile) const;

    NavStatus GetTileAndPolyByRef(NavPolyRef ref, const NavTile** tile, const NavPoly** poly) const;
    void GetTileAndPolyByRefUnsafe(NavPolyRef ref, const NavTile** tile, const NavPoly** poly) const;
    bool IsValidPolyRef(NavPolyRef ref) const
    {
        const NavTile* tile = nullptr;
        const NavPoly* poly = nullptr;
        return !NavStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly));
    }

    NavStatus GetOffMeshConnectionPolyEndPoints(NavPolyRef prevRef, NavPolyRef polyRef, float* start, float* end) const;
    bool IsOffMeshConnectionFree(NavPolyRef ref) const;
    NavStatus SetOffMeshConnectionOccupied(NavPolyRef ref, bool occupied);
    void ResetOffMeshStates();

    int QueryPolygonsInTile(const NavTile* tile, const float* qmin, const float* qmax, NavPolyRef* out, int max) const;
    NavPolyRef FindNearestPolyInTile(const NavTile* tile, const float* center, const float* extents, float* nearest) const;
    void ClosestPointOnPolyInTile(const NavTile* tile, unsigned polyIndex, const float* pos, float* closest) const;

    NavPolyRef EncodePolyId(uint32_t salt, uint32_t tileIndex, uint32_t polyIndex) const;
    void DecodePolyId(NavPolyRef ref, uint32_t& salt, uint32_t& tileIndex, uint32_t& polyIndex) const;
    uint32_t GetSaltBits() const { return m_SaltBits; }
    uint32_t GetTileBits() const { return m_TileBits; }
    uint32_t GetPolyBits() const { return m_PolyBits; }
    // The bits of a reference that hold its polygon index: references that agree on all the
    // others name polygons of one tile.
    uint32_t GetPolyMask() const { return m_PolyMask; }

    // Teardown of the whole set (see DestroyNavTileSet).
    void Release();

private:
    void ConnectIntLinks(NavTile* tile);
    void BaseOffMeshLinks(NavTile* tile);
    void ConnectExtLinks(NavTile* tile, NavTile* target, int side);
    void ConnectExtOffMeshLinks(NavTile* tile, NavTile* target, int side);
    int FindConnectingPolys(const float* va, const float* vb, const NavTile* tile, int side, NavPolyRef* con, float* conarea, int maxcon) const;

    NavTileSetParams m_Params;
    int m_MaxTiles;
    int m_LutSize;
    int m_LutMask;
    int m_TileCount;
    NavTile** m_PosLookup;
    NavTile* m_NextFree;
    NavTile* m_Tiles;
    uint32_t m_SaltBits;
    uint32_t m_TileBits;
    uint32_t m_PolyBits;
    // The fields' shifts and masks, worked out once from the bit counts (a shift of 32 or more
    // takes a zero mask).
    uint32_t m_SaltShift, m_SaltMask;
    uint32_t m_TileShift, m_TileMask;
    uint32_t m_PolyMask;
    uint32_t m_Stamp;

    friend NavTileSet* CreateNavTileSet();
};

NavTileSet* CreateNavTileSet();
void DestroyNavTileSet(NavTileSet* set);

// Shifts of 32 or more give 0: the salt may take every bit that is left.
inline void NavTileSet::DecodePolyId(NavPolyRef ref, uint32_t& salt, uint32_t& tileIndex, uint32_t& polyIndex) const
{
    salt = (ref >> m_SaltShift) & m_SaltMask;
    tileIndex = (ref >> m_TileShift) & m_TileMask;
    polyIndex = ref & m_PolyMask;
}

inline NavStatus NavTileSet::GetTileAndPolyByRef(NavPolyRef ref, const NavTile** tile, const NavPoly** poly) const
{
    if (ref == 0)
        return kNavFailure;
    uint32_t salt, it, ip;
    DecodePolyId(ref, salt, it, ip);
    if ((int)it >= m_MaxTiles || m_Tiles == nullptr)
        return kNavFailure | kNavInvalidParam;
    if (m_Tiles[it].salt != salt || m_Tiles[it].header == nullptr)
        return kNavFailure | kNavInvalidParam;
    if ((int)ip >= m_Tiles[it].header->polyCount)
        return kNavFailure | kNavInvalidParam;
    *tile = &m_Tiles[it];
    *poly = &m_Tiles[it].polys[ip];
    return kNavSuccess;
}

// Link pool helpers shared with the queries.
inline bool NavLinkValid(uint32_t i) { return i != kNavNullLink; }
