/*
 * Welds equal positions in one pass over a chained hash table made of two integer arrays,
 * compacting the vertices in place. The chains hold kept indices, so a lookup compares with
 * vertices already moved to the front. The index buffer is rewritten at the end, and only if
 * something merged.
 */
#include "Runtime/Misc/WeldVertices.h"

#include <cstring>

namespace
{
    UInt32 FloatBits(float value)
    {
        UInt32 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // The cleared top bit makes +0 and -0 hash alike; they also compare equal, so they merge.
    UInt32 HashPosition(const Vector3f& p)
    {
        const UInt32 h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
        return h ^ (h >> 22) ^ (h >> 12);
    }
}

bool WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<UInt16>& indices, dynamic_array<int>& remap)
{
    const int n = int(vertices.size());
    remap.resize_uninitialized(size_t(n));
    if (n == 0)
        return false;

    // A power of two lets a mask pick the bucket: 5 vertices get 8 buckets.
    size_t tableSize = 1;
    while (tableSize < size_t(n))
        tableSize <<= 1;
    dynamic_array<int> buckets(tableSize, -1, kMemTempOverflow);
    dynamic_array<int> next(size_t(n), -1, kMemTempOverflow);

    int kept = 0;
    for (int j = 0; j < n; ++j)
    {
        const Vector3f p = vertices[j];
        const size_t bucket = HashPosition(p) & (tableSize - 1);
        int found = -1;
        for (int l = buckets[bucket]; l != -1; l = next[l])
        {
            const Vector3f& q = vertices[l];
            // A NaN equals nothing, so a vertex with one is always kept.
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                found = l;
                break;
            }
        }
        if (found != -1)
        {
            remap[j] = found;
            continue;
        }
        // kept never exceeds j, so no unread vertex is overwritten. For a, b, a, c the remap is 0,
        // 1, 0, 2 and c moves to slot 2.
        vertices[kept] = p;
        remap[j] = kept;
        next[kept] = buckets[bucket];
        buckets[bucket] = kept;
        ++kept;
    }

    if (kept == n)
        return false;
    vertices.resize_uninitialized(size_t(kept));
    for (size_t k = 0; k < indices.size(); ++k)
    {
        // An index past the vertices names nothing to remap; it is left as it was.
        if (indices[k] < n)
            indices[k] = UInt16(remap[indices[k]]);
    }
    return true;
}
