/*
 * Stores collision planes in a CellDirectionCache by packing each into four floats beside its two
 * instance IDs. Replace packs and Find unpacks, while lookup and storage are left to the
 * underlying cache.
 */
#pragma once

#include "Runtime/Geometry/CellDirectionCache.h"
#include "Runtime/Geometry/Plane.h"

// The collision module's planes found by earlier raycasts, one per voxel and travel direction,
// with the collider and receiver they came from.
class VoxelPlaneCache
{
public:
    // On a miss the output arguments keep their old values, since results go through locals first;
    // callers must check the return value.
    bool Find(const Vector3f& rayStart, const Vector3f& direction, float voxelSize, Plane& plane, int& colliderInstanceID,
              int& receiverInstanceID) const
    {
        CellDirectionCache::Record record;
        int collider = 0, receiver = 0;
        if (!m_Cache.Find(rayStart, direction, voxelSize, record, collider, receiver))
            return false;
        plane = Plane(record.value[0], record.value[1], record.value[2], record.value[3]);
        colliderInstanceID = collider;
        receiverInstanceID = receiver;
        return true;
    }

    void Replace(const Vector3f& rayStart, const Vector3f& direction, const Plane& plane, int colliderInstanceID,
                 int receiverInstanceID, float voxelSize)
    {
        // The order normal x, y, z, then d must match the Plane built in Find.
        const CellDirectionCache::Record record = {{plane.normal.x, plane.normal.y, plane.normal.z, plane.d}};
        m_Cache.Insert(rayStart, direction, record, colliderInstanceID, receiverInstanceID, voxelSize);
    }

    void Clear() { m_Cache.Clear(); }
    std::uint32_t GetEntryCount() const { return m_Cache.GetEntryCount(); }

private:
    CellDirectionCache m_Cache;
};
