#pragma once

#include <cstddef>
#include <cstdint>

// Exact set of live block addresses at 16-byte granularity: a sparse bitmap in a radix
// tree over the full 64-bit address. Below each 4 GiB region (keyed by address bits 32-63
// in a short list) sit four levels: root by bits 25-31, second level by bits 18-24, third
// level by bits 13-17, and a leaf of 16 words by bits 9-12 whose bit is address bits 4-8.
// Tables come zeroed from the low-level layer on first use; each counts the blocks beneath
// it and is released when that count returns to zero; one emptied table of each size is
// kept for reuse, so that a block freed and allocated again in an otherwise empty part of
// the address space does not release and rebuild its path every time. The path to the leaf
// used last is remembered, since most operations fall into the same 8 KiB as the one
// before. Not locked: the owner serialises (lookups included: they update that path).
class LiveBlockTable
{
public:
    LiveBlockTable();
    ~LiveBlockTable();

    // False when a table could not be obtained; nothing is recorded then.
    bool Insert(const void* p)
    {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if (__builtin_expect(m_Last.leaf != nullptr && m_Last.key == LeafKey(a), 1))
        {
            SetBit(m_Last, a);
            return true;
        }
        return InsertSlow(p);
    }
    // With releaseTables false the emptied tables stay, so that re-inserting p cannot fail;
    // ReleaseEmptyTables(p) drops them later.
    void Erase(const void* p, bool releaseTables = true)
    {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if (__builtin_expect(m_Last.leaf != nullptr && m_Last.key == LeafKey(a), 1))
            ClearBit(a, releaseTables);
        else
            EraseSlow(p, releaseTables);
    }
    void ReleaseEmptyTables(const void* p) { Prune(reinterpret_cast<uintptr_t>(p)); }
    bool Contains(const void* p) const
    {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if (__builtin_expect(m_Last.leaf != nullptr && m_Last.key == LeafKey(a), 1) && !(a & 15))
            return (m_Last.leaf->bits[WordIndex(a)] & BitOf(a)) != 0;
        return ContainsSlow(p);
    }

    // Bytes of all tables currently held, the kept spares included.
    size_t GetTableBytes() const { return m_TableBytes; }
    size_t GetCount() const { return m_Count; }

private:
    struct Leaf { uint32_t bits[16]; uint32_t count; };
    struct Level3 { Leaf* entries[32]; uint32_t count; };
    struct Level2 { Level3* entries[128]; uint32_t count; };
    struct Root { Level2* entries[128]; uint32_t count; };
    struct Region { uint64_t high; Root* root; };

    LiveBlockTable(const LiveBlockTable&) = delete;
    LiveBlockTable& operator=(const LiveBlockTable&) = delete;

    // The tables down to one leaf; leaf null when none is remembered.
    struct Path
    {
        uintptr_t key; // address bits 13-63: the 8 KiB a leaf covers
        Root* root;
        Level2* l2;
        Level3* l3;
        Leaf* leaf;
    };
    static uintptr_t LeafKey(uintptr_t a) { return a >> 13; }
    static unsigned WordIndex(uintptr_t a) { return (a >> 9) & 15; }
    static uint32_t BitOf(uintptr_t a) { return uint32_t(1) << ((a >> 4) & 31); }
    // Adds delta (1, or -1 as unsigned) to every count on the path.
    void CountIn(const Path& path, uint32_t delta)
    {
        path.leaf->count += delta;
        path.l3->count += delta;
        path.l2->count += delta;
        path.root->count += delta;
        m_Count += size_t(int32_t(delta));
    }
    void SetBit(const Path& path, uintptr_t a)
    {
        uint32_t& word = path.leaf->bits[WordIndex(a)];
        if (word & BitOf(a))
            return;
        // Only an empty leaf, and only parents above one, can be standing in for spares.
        if (__builtin_expect(path.leaf->count == 0, 0))
            ClaimInPlace(path);
        word |= BitOf(a);
        CountIn(path, 1);
    }
    // Clears a's bit in the remembered leaf, which covers a.
    void ClearBit(uintptr_t a, bool releaseTables)
    {
        uint32_t& word = m_Last.leaf->bits[WordIndex(a)];
        if (!(word & BitOf(a)))
            return;
        word &= ~BitOf(a);
        CountIn(m_Last, uint32_t(-1));
        if (releaseTables && m_Last.leaf->count == 0)
            ReleaseEmptied(a);
    }
    bool InsertSlow(const void* p);
    void EraseSlow(const void* p, bool releaseTables);
    bool ContainsSlow(const void* p) const;
    // Unlinks the in-place table of a kind and answers it, all zero.
    void* DetachInPlace(int kind);
    void ClaimInPlace(const Path& path);
    // After the last block of the remembered leaf went.
    void ReleaseEmptied(uintptr_t a);

    Region* FindRegion(uint64_t high) const;
    enum { kLeaf, kLevel3, kLevel2, kRoot, kTableKinds };
    void* NewTable(int kind, size_t bytes);
    void FreeTable(int kind, void* table, size_t bytes);
    void Prune(uintptr_t address);
    void RemoveRegion(Region* region);

    Region* m_Regions;
    uint32_t m_RegionCount;
    uint32_t m_RegionCapacity;
    size_t m_TableBytes;
    size_t m_Count;
    void* m_Spare[kTableKinds]; // emptied tables: all zero
    // Emptied tables left in their place along one path (a leaf, and the parents it emptied),
    // each standing in for the spare of its kind, which is then null: a block freed and
    // allocated again alone in its part of the address space finds its path intact. The
    // bytes held are the same as if they had been moved to the spare slots. Not for roots.
    void* m_InPlace[kTableKinds];
    void* m_InPlaceParent[kTableKinds];
    void** m_InPlaceSlot[kTableKinds];
    mutable Path m_Last;
};
