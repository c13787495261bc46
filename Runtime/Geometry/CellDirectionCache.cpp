/*
 * Stores results under a 64-bit key made by hashing the coarse grid cell of a position and mixing
 * in one of six direction indices. Find and Insert both build the key with ComputeKey and look it
 * up with Probe, so they meet in the same bucket only when the cell size passed to both agrees.
 * Insert makes room before it probes, which keeps the load at which Probe can end. Nothing here
 * locks.
 */
#include "Runtime/Geometry/CellDirectionCache.h"

#include <cmath>
#include <cstring>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/MurmurHash.h"

namespace
{
    const std::uint32_t kMinBuckets = 32;
    const float kMinCellSize = 0.0001f;

    std::int32_t SaturatingFloor(float v)
    {
        const float f = std::floor(v);
        // As a float this bound rounds to 2147483648, so what passes both tests fits the cast,
        // which is undefined outside the int32 range.
        if (f >= 2147483647.0f)
            return 2147483647;
        if (!(f > -2147483648.0f)) // NaN lands here too
            return -2147483647 - 1;
        return std::int32_t(f);
    }

    CellDirectionCache::Key CellKey(std::int32_t x, std::int32_t y, std::int32_t z, int direction)
    {
        std::int32_t cell[3] = {x, y, z};
        const std::uint64_t h = ComputeMurmurHash64(cell, sizeof(cell));
        CellDirectionCache::Key key;
        // The index changes just the low three bits of word0, so the six directions of a cell
        // start at the same bucket and are told apart by the key comparison.
        key.word0 = std::uint32_t(h) ^ std::uint32_t(direction);
        key.word1 = std::uint32_t(h >> 32);
        return key;
    }

    const CellDirectionCache::Key& EmptyKey()
    {
        static const CellDirectionCache::Key key = CellKey(2147483647, 2147483647, 2147483647, 0);
        return key;
    }
}

CellDirectionCache::CellDirectionCache()
    : m_Buckets(AllocateBuckets(kMinBuckets)), m_BucketCount(kMinBuckets), m_EntryCount(0), m_GrowThreshold(kMinBuckets / 2)
{
}

CellDirectionCache::~CellDirectionCache()
{
    VIREO_FREE(kMemSTL, m_Buckets);
}

void CellDirectionCache::Clear()
{
    VIREO_FREE(kMemSTL, m_Buckets);
    m_Buckets = AllocateBuckets(kMinBuckets);
    m_BucketCount = kMinBuckets;
    m_EntryCount = 0;
    m_GrowThreshold = kMinBuckets / 2;
}

float CellDirectionCache::SanitizeCellSize(float cellSize)
{
    // NaN fails this comparison too, and positive sizes under 0.0001 are raised as well, so
    // ComputeKey never divides by less than 0.0001.
    return cellSize >= kMinCellSize ? cellSize : kMinCellSize;
}

int CellDirectionCache::DirectionIndex(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

CellDirectionCache::Key CellDirectionCache::ComputeKey(const Vector3f& p, const Vector3f& direction, float cellSize)
{
    const float s = SanitizeCellSize(cellSize);
    // With cell size 2, (5, -1, 3) falls in cell (2, -1, 1): floor(2.5), floor(-0.125),
    // floor(1.5).
    return CellKey(SaturatingFloor(p.x / s), SaturatingFloor(p.y / (4.0f * s)), SaturatingFloor(p.z / s),
                   DirectionIndex(direction));
}

CellDirectionCache::Bucket* CellDirectionCache::AllocateBuckets(std::uint32_t count)
{
    Bucket* buckets = static_cast<Bucket*>(VIREO_MALLOC_ALIGNED(kMemSTL, sizeof(Bucket) * count, 16));
    std::memset(static_cast<void*>(buckets), 0, sizeof(Bucket) * count);
    for (std::uint32_t i = 0; i < count; ++i)
        buckets[i].key = EmptyKey();
    return buckets;
}

CellDirectionCache::Bucket* CellDirectionCache::Probe(Bucket* buckets, std::uint32_t count, const Key& key)
{
    const std::uint32_t mask = count - 1;
    // From bucket 5 of 32 the search goes 5, 6, 8, 11. The mask acts as a modulo only while count
    // is a power of two.
    std::uint32_t index = key.word1 & mask;
    // Triangular steps visit every bucket of a power-of-two table, and the table is never
    // more than half full, so an empty bucket ends every search.
    for (std::uint32_t n = 1;; ++n)
    {
        Bucket& b = buckets[index];
        if (b.key == key || b.key == EmptyKey())
            return &b;
        index = (index + n) & mask;
    }
}

bool CellDirectionCache::Find(const Vector3f& position, const Vector3f& direction, float cellSize, Record& record,
                              int& first, int& second) const
{
    if (m_EntryCount == 0)
        return false;
    const Key key = ComputeKey(position, direction, cellSize);
    // The far corner cell shares the empty marker's key and cannot be stored.
    if (key == EmptyKey())
        return false;
    const Bucket* b = Probe(m_Buckets, m_BucketCount, key);
    if (!(b->key == key))
        return false;
    record = b->record;
    first = b->first;
    second = b->second;
    return true;
}

bool CellDirectionCache::Insert(const Vector3f& position, const Vector3f& direction, const Record& record, int first,
                                int second, float cellSize)
{
    // Growing moves the buckets, so it has to come before Probe; a pointer taken earlier would
    // refer to freed memory.
    MakeRoomForOneMore();
    const Key key = ComputeKey(position, direction, cellSize);
    if (key == EmptyKey())
        return true;
    Bucket* b = Probe(m_Buckets, m_BucketCount, key);
    if (!(b->key == key))
    {
        b->key = key;
        ++m_EntryCount;
    }
    b->record = record;
    b->first = first;
    b->second = second;
    return true;
}

void CellDirectionCache::MakeRoomForOneMore()
{
    if (m_EntryCount + 1 <= m_GrowThreshold)
        return;
    std::uint32_t size = kMinBuckets;
    // With 16 of 32 buckets used, the loop tests 16 <= 17, then 32 <= 17, and ends at 64 buckets
    // with a threshold of 32.
    while (size / 2 <= m_EntryCount + 1)
        size *= 2;
    Bucket* fresh = AllocateBuckets(size);
    // The mask has changed, so entries are placed anew. Stored keys are unique, so each Probe ends
    // on an empty bucket and m_EntryCount stays as it is.
    for (std::uint32_t i = 0; i < m_BucketCount; ++i)
        if (!(m_Buckets[i].key == EmptyKey()))
            *Probe(fresh, size, m_Buckets[i].key) = m_Buckets[i];
    VIREO_FREE(kMemSTL, m_Buckets);
    m_Buckets = fresh;
    m_BucketCount = size;
    m_GrowThreshold = size / 2;
}
