#pragma once

#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"

struct CrowdGridItem
{
    uint16_t id;
    uint16_t next;
    int16_t x;
    int16_t y;
};

// A spatial hash over the x-z plane of the boxes the crowd's members may sweep in a step.
class CrowdGrid
{
public:
    bool Init(int maxItems);
    void Release();
    // Both cell sizes must be positive.
    void Clear(float cellX, float cellZ);
    void Insert(uint16_t id, float minX, float minZ, float maxX, float maxZ);
    int Query(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int maxIds) const;
    int GetItemCount() const { return m_ItemCount; }
    int GetMaxItems() const { return m_MaxItems; }

private:
    int CellX(float v) const;
    int CellZ(float v) const;
    uint32_t Bucket(int x, int y) const;

    float m_InvCellX;
    float m_InvCellZ;
    CrowdGridItem* m_Items;
    int m_ItemCount;
    int m_MaxItems;
    uint16_t* m_Buckets;
    int m_BucketCount;
    int m_MinX, m_MinY, m_MaxX, m_MaxY;
};

CrowdGrid* CreateCrowdGrid();
void DestroyCrowdGrid(CrowdGrid* grid);

struct WallSegment
{
    float p[3];
    float q[3];
    float key;
};

// The nearest wall segments around a member, kept sorted by their distance from where they
// were gathered.
class NavWallCache
{
public:
    enum { kMaxSegments = 8 };

    void Reset();
    void InsertSegment(float key, const float* segment);
    void Rebuild(NavPolyRef ref, const float* position, float range, NavMeshQueryEngine* query, const NavMeshQueryFilter* filter);
    const float* GetCenter() const { return m_Center; }
    int GetSegmentCount() const { return m_SegmentCount; }
    const WallSegment& GetSegment(int i) const { return m_Segments[i]; }

private:
    float m_Center[3];
    WallSegment m_Segments[kMaxSegments];
    int m_SegmentCount;
};
