#pragma once

#include <cstdint>
#include "Runtime/Math/Vector3.h"

// A result found by an expensive query at a place, reused for everything that later falls
// into the same coarse cell moving along the same dominant axis. Cells are cellSize wide in
// x and z and four times that in y. Open addressing with an explicit empty key; entries are
// never removed, the table only grows.
class CellDirectionCache
{
public:
    struct Record
    {
        float value[4];
    };

    struct Key
    {
        std::uint32_t word0; // low half of the cell hash, xor the direction index
        std::uint32_t word1; // high half; picks the first bucket
        bool operator==(const Key& o) const { return word0 == o.word0 && word1 == o.word1; }
    };

    CellDirectionCache();
    ~CellDirectionCache();
    CellDirectionCache(const CellDirectionCache&) = delete;
    CellDirectionCache& operator=(const CellDirectionCache&) = delete;

    bool Find(const Vector3f& position, const Vector3f& direction, float cellSize, Record& record, int& first,
              int& second) const;
    bool Insert(const Vector3f& position, const Vector3f& direction, const Record& record, int first, int second,
                float cellSize);
    // Back to an empty table of 32 buckets.
    void Clear();

    std::uint32_t GetBucketCount() const { return m_BucketCount; }
    std::uint32_t GetEntryCount() const { return m_EntryCount; }

    static Key ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize);
    // 0/1 for +x/-x, 2/3 for y, 4/5 for z: the axis of the largest absolute component, x
    // before y before z on ties.
    static int DirectionIndex(const Vector3f& direction);
    // A size that is not positive would divide by zero; such sizes use this one.
    static float SanitizeCellSize(float cellSize);

private:
    struct Bucket
    {
        Key key;
        Record record;
        int first;
        int second;
    };

    static Bucket* AllocateBuckets(std::uint32_t count);
    // The bucket holding key, or the empty bucket where it would go.
    static Bucket* Probe(Bucket* buckets, std::uint32_t count, const Key& key);
    void MakeRoomForOneMore();

    Bucket* m_Buckets;
    std::uint32_t m_BucketCount;
    std::uint32_t m_EntryCount;
    std::uint32_t m_GrowThreshold;
};
