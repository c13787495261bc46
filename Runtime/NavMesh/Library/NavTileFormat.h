#pragma once

#include <cstddef>
#include <cstdint>

// The baked tile data and the tile-set blob. Both are stored inside serialized assets and read
// in place: little-endian, IEEE floats, no padding between arrays.

typedef uint32_t NavPolyRef;

enum : uint32_t
{
    kNavTileSetMagic = 0x4D534554u,
    kNavTileSetVersion = 1,
    kNavTileMagic = 0x444E4156u,
    kNavTileVersion = 13,
    kNavNullLink = 0xFFFFFFFFu,
    kNavExtLink = 0x8000u,
    kNavMaxVertsPerPoly = 6,
    kNavTileFreeData = 1,
    kNavTileHighestDetail = 1
};

enum NavPolyType
{
    kNavPolyTypeGround = 0,
    kNavPolyTypeOffMeshConnection = 1
};

enum NavOffMeshState
{
    kNavOffMeshActive = 1,
    kNavOffMeshOccupied = 2,
    kNavOffMeshCostOverride = 8
};

struct NavTileSetParams
{
    float origin[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolys;
};

struct NavTileSetHeader
{
    uint32_t magic;
    uint32_t version;
    int32_t tileCount;
    NavTileSetParams params;
};

struct NavTileHeader
{
    uint32_t magic;
    uint32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    uint32_t userId;
    int32_t polyCount;
    int32_t vertCount;
    int32_t maxLinkCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;
    int32_t offMeshConCount;
    int32_t offMeshBase;
    uint32_t flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

struct NavPoly
{
    uint32_t firstLink;
    uint16_t verts[kNavMaxVertsPerPoly];
    uint16_t neis[kNavMaxVertsPerPoly];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t areaAndType;
    uint8_t unused[2];

    void SetArea(uint8_t a) { areaAndType = (areaAndType & 0xC0) | (a & 0x3F); }
    void SetType(uint8_t t) { areaAndType = (areaAndType & 0x3F) | (uint8_t)(t << 6); }
    uint8_t GetArea() const { return areaAndType & 0x3F; }
    uint8_t GetType() const { return areaAndType >> 6; }
    // An off-mesh connection polygon keeps its state word in vertex slot 4.
    uint16_t& OffMeshState() { return verts[4]; }
    uint16_t OffMeshState() const { return verts[4]; }
};

struct NavLink
{
    NavPolyRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

struct NavPolyDetail
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

struct NavBVNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t i;
};

struct NavOffMeshConnection
{
    float pos[6];
    float rad;
    float cost;
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t userId;
};

static_assert(sizeof(NavTileSetHeader) == 40, "tile-set header is 40 bytes");
static_assert(sizeof(NavTileHeader) == 104, "tile header is 104 bytes");
static_assert(sizeof(NavPoly) == 36, "polygon record is 36 bytes");
static_assert(sizeof(NavLink) == 12, "link record is 12 bytes");
static_assert(sizeof(NavPolyDetail) == 12, "detail record is 12 bytes");
static_assert(sizeof(NavBVNode) == 16, "BV node is 16 bytes");
static_assert(sizeof(NavOffMeshConnection) == 40, "off-mesh connection is 40 bytes");
static_assert(offsetof(NavPoly, flags) == 28 && offsetof(NavPoly, vertCount) == 32, "polygon layout");
static_assert(offsetof(NavOffMeshConnection, poly) == 32 && offsetof(NavOffMeshConnection, userId) == 36, "connection layout");

// Checks a tile's counts against its size and every index it holds before the tile is used in
// place. Returns false for data that would be read past its end or index past its arrays.
bool NavValidateTileData(const unsigned char* data, size_t dataSize);
