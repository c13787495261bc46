#include "Runtime/Memory/LiveBlockTable.h"
#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
    // Address 0x12345670, for example, has high part 0, root index 9, second-level index 13 and
    // third-level index 2; in that leaf it is bit 7 of word 11.
    inline uint64_t HighOf(uintptr_t a) { return uint64_t(a) >> 32; }
    inline unsigned RootIndex(uintptr_t a) { return (a >> 25) & 127; }
    inline unsigned Level2Index(uintptr_t a) { return (a >> 18) & 127; }
    inline unsigned Level3Index(uintptr_t a) { return (a >> 13) & 31; }
}

LiveBlockTable::LiveBlockTable()
    : m_Regions(nullptr), m_RegionCount(0), m_RegionCapacity(0), m_TableBytes(0), m_Count(0), m_Spare(),
      m_InPlace(), m_InPlaceParent(), m_InPlaceSlot(), m_Last()
{
}

LiveBlockTable::~LiveBlockTable()
{
    // In-place tables are still linked from their parents, so this walk frees them; the spares are
    // linked nowhere and are freed separately below.
    for (uint32_t r = 0; r < m_RegionCount; ++r)
    {
        Root* root = m_Regions[r].root;
        for (Level2* l2 : root->entries)
        {
            if (!l2)
                continue;
            for (Level3* l3 : l2->entries)
            {
                if (!l3)
                    continue;
                for (Leaf* leaf : l3->entries)
                    LowLevelAllocator::Free(leaf);
                LowLevelAllocator::Free(l3);
            }
            LowLevelAllocator::Free(l2);
        }
        LowLevelAllocator::Free(root);
    }
    LowLevelAllocator::Free(m_Regions);
    for (void* spare : m_Spare)
        LowLevelAllocator::Free(spare);
}

LiveBlockTable::Region* LiveBlockTable::FindRegion(uint64_t high) const
{
    // Nearly every block of a process lies in one or two 4 GiB regions.
    if (m_RegionCount != 0 && m_Regions[0].high == high)
        return &m_Regions[0];
    for (uint32_t r = 1; r < m_RegionCount; ++r)
        if (m_Regions[r].high == high)
            return &m_Regions[r];
    return nullptr;
}

// Needs m_InPlace[kind] set and its parent still allocated, because the unlinking writes through a
// pointer into the parent's entries. Detaching a third-level table also moves its in-place leaf to
// the leaf spare.
void* LiveBlockTable::DetachInPlace(int kind)
{
    void* table = m_InPlace[kind];
    // Its own in-place child becomes the spare proper, so that the table leaves all zero.
    if (kind > kLeaf && m_InPlace[kind - 1] && m_InPlaceParent[kind - 1] == table)
        m_Spare[kind - 1] = DetachInPlace(kind - 1);
    *m_InPlaceSlot[kind] = nullptr;
    m_InPlace[kind] = nullptr;
    m_Last.leaf = nullptr; // the remembered path may run through it
    return table;
}

void LiveBlockTable::ClaimInPlace(const Path& path)
{
    // In use again, as if the spares had been taken for them.
    if (path.leaf == m_InPlace[kLeaf])
        m_InPlace[kLeaf] = nullptr;
    if (path.l3 == m_InPlace[kLevel3])
        m_InPlace[kLevel3] = nullptr;
    if (path.l2 == m_InPlace[kLevel2])
        m_InPlace[kLevel2] = nullptr;
}

void LiveBlockTable::ReleaseEmptied(uintptr_t a)
{
    // The emptied leaf, and the parents it emptied, would become the spares of their kinds:
    // when those are free they may as well stay where they are, path and all.
    const Path& path = m_Last;
    // A parent can only have emptied if its child did, so the tests build on each other.
    const bool l3Empty = path.l3->count == 0;
    const bool l2Empty = l3Empty && path.l2->count == 0;
    auto free = [this](int kind) { return !m_Spare[kind] && !m_InPlace[kind]; };
    // All or nothing: if one needed kind already has a spare, the whole path is pruned. An empty
    // root also goes that way, since its region must leave the list.
    if ((l2Empty && path.root->count == 0) || !free(kLeaf) || (l3Empty && !free(kLevel3)) || (l2Empty && !free(kLevel2)))
    {
        Prune(a);
        return;
    }
    auto keep = [this](int kind, void* table, void* parent, void** slot)
    {
        m_InPlace[kind] = table;
        m_InPlaceParent[kind] = parent;
        m_InPlaceSlot[kind] = slot;
    };
    // The slot's address is kept so that DetachInPlace can unlink the leaf later without knowing
    // the block address.
    keep(kLeaf, path.leaf, path.l3, reinterpret_cast<void**>(&path.l3->entries[Level3Index(a)]));
    if (l3Empty)
        keep(kLevel3, path.l3, path.l2, reinterpret_cast<void**>(&path.l2->entries[Level2Index(a)]));
    if (l2Empty)
        keep(kLevel2, path.l2, path.root, reinterpret_cast<void**>(&path.root->entries[RootIndex(a)]));
}

// Reuse comes before the C library. A third level detached here puts its leaf in the spare slot,
// where the caller's next request, for a leaf, finds it.
void* LiveBlockTable::NewTable(int kind, size_t bytes)
{
    if (void* spare = m_Spare[kind])
    {
        m_Spare[kind] = nullptr;
        return spare;
    }
    if (kind != kRoot && m_InPlace[kind])
        return DetachInPlace(kind);
    // The zeroing matters: null entries mean missing children, and the counts must start at zero.
    // Reused tables do not change m_TableBytes, as they were never subtracted.
    void* table = LowLevelAllocator::Calloc(bytes);
    if (table)
        m_TableBytes += bytes;
    return table;
}

// The table must be empty, since it may be handed out again without being cleared. The caller
// still has to null the entry that pointed to it.
void LiveBlockTable::FreeTable(int kind, void* table, size_t bytes)
{
    m_Last.leaf = nullptr; // the path may run through this table
    // The parent goes: its in-place child becomes the spare proper.
    if (kind > kLeaf && m_InPlace[kind - 1] && m_InPlaceParent[kind - 1] == table)
        m_Spare[kind - 1] = DetachInPlace(kind - 1);
    // An in-place table freed itself (its caller unlinks it) takes the spare slot it stood for.
    if (kind != kRoot && m_InPlace[kind] == table)
        m_InPlace[kind] = nullptr;
    // One emptied table per kind is held, whether spare or in place; a second one is returned to
    // the low-level layer.
    if (!m_Spare[kind] && !(kind != kRoot && m_InPlace[kind]))
    {
        m_Spare[kind] = table;
        return;
    }
    LowLevelAllocator::Free(table);
    m_TableBytes -= bytes;
}

// The last region fills the gap, so the order changes and the caller's region pointer must not be
// used afterwards. Removing the last one merely copies it onto itself.
void LiveBlockTable::RemoveRegion(Region* region)
{
    if (region->root)
        FreeTable(kRoot, region->root, sizeof(Root));
    *region = m_Regions[--m_RegionCount]; // the list keeps its capacity
}

bool LiveBlockTable::InsertSlow(const void* p)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (m_Last.leaf && m_Last.key == LeafKey(a))
    {
        SetBit(m_Last, a);
        return true;
    }
    Region* region = FindRegion(HighOf(a));
    if (!region)
    {
        if (m_RegionCount == m_RegionCapacity)
        {
            // Capacity runs 4, 8, 16 and so on. The old array stays valid if growing fails, and
            // only the added entries are charged to m_TableBytes.
            uint32_t capacity = m_RegionCapacity ? m_RegionCapacity * 2 : 4;
            void* grown = LowLevelAllocator::Realloc(m_Regions, capacity * sizeof(Region));
            if (!grown)
                return false;
            m_TableBytes += (capacity - m_RegionCapacity) * sizeof(Region);
            m_Regions = static_cast<Region*>(grown);
            m_RegionCapacity = capacity;
        }
        region = &m_Regions[m_RegionCount++];
        region->high = HighOf(a);
        region->root = nullptr;
    }
    // A region is in the list before it has a root, so a failure here must take it out again.
    if (!region->root && !(region->root = static_cast<Root*>(NewTable(kRoot, sizeof(Root)))))
    {
        RemoveRegion(region);
        return false;
    }
    Root* root = region->root;
    // A reference to the entry itself: assigning the new table links it at once, which lets Prune
    // find it if a lower level fails.
    Level2*& l2 = root->entries[RootIndex(a)];
    if (!l2 && !(l2 = static_cast<Level2*>(NewTable(kLevel2, sizeof(Level2)))))
    {
        // Tables built by this call still count zero, so Prune removes them again, while those
        // holding other blocks stay.
        Prune(a);
        return false;
    }
    Level3*& l3 = l2->entries[Level2Index(a)];
    if (!l3 && !(l3 = static_cast<Level3*>(NewTable(kLevel3, sizeof(Level3)))))
    {
        Prune(a);
        return false;
    }
    Leaf*& leaf = l3->entries[Level3Index(a)];
    if (!leaf && !(leaf = static_cast<Leaf*>(NewTable(kLeaf, sizeof(Leaf)))))
    {
        Prune(a);
        return false;
    }
    // The path is remembered before the bit is set, so the next block in the same 8 KiB takes the
    // inline route.
    m_Last = Path{LeafKey(a), root, l2, l3, leaf};
    SetBit(m_Last, a);
    return true;
}

// Releases the tables on a's path whose count is zero, bottom up.
void LiveBlockTable::Prune(uintptr_t a)
{
    Region* region = FindRegion(HighOf(a));
    if (!region)
        return;
    Root* root = region->root;
    if (root)
    {
        Level2*& l2 = root->entries[RootIndex(a)];
        if (l2)
        {
            Level3*& l3 = l2->entries[Level2Index(a)];
            if (l3)
            {
                Leaf*& leaf = l3->entries[Level3Index(a)];
                if (leaf && leaf->count == 0)
                {
                    // FreeTable runs while the entry is still set, and the entry is nulled after
                    // it. Working bottom up means a parent has lost this child before it is freed
                    // itself.
                    FreeTable(kLeaf, leaf, sizeof(Leaf));
                    leaf = nullptr;
                }
                if (l3->count == 0)
                {
                    FreeTable(kLevel3, l3, sizeof(Level3));
                    l3 = nullptr;
                }
            }
            if (l2->count == 0)
            {
                FreeTable(kLevel2, l2, sizeof(Level2));
                l2 = nullptr;
            }
        }
    }
    // The region goes last, because the references above point into its tables.
    if (!root || root->count == 0)
        RemoveRegion(region);
}

// An address whose tables are missing was not recorded, and erasing it does nothing.
void LiveBlockTable::EraseSlow(const void* p, bool releaseTables)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (!m_Last.leaf || m_Last.key != LeafKey(a))
    {
        Region* region = FindRegion(HighOf(a));
        if (!region || !region->root)
            return;
        Root* root = region->root;
        Level2* l2 = root->entries[RootIndex(a)];
        if (!l2)
            return;
        Level3* l3 = l2->entries[Level2Index(a)];
        if (!l3)
            return;
        Leaf* leaf = l3->entries[Level3Index(a)];
        if (!leaf)
            return;
        // ClearBit works on m_Last, so the path has to be stored before it is called.
        m_Last = Path{LeafKey(a), root, l2, l3, leaf};
    }
    ClearBit(a, releaseTables);
}

bool LiveBlockTable::ContainsSlow(const void* p) const
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // Without this test 0x1018 would share the bit of a block at 0x1010 and be reported as live.
    if (a & 15)
        return false;
    if (!m_Last.leaf || m_Last.key != LeafKey(a))
    {
        Region* region = FindRegion(HighOf(a));
        if (!region || !region->root)
            return false;
        Root* root = region->root;
        Level2* l2 = root->entries[RootIndex(a)];
        if (!l2)
            return false;
        Level3* l3 = l2->entries[Level2Index(a)];
        if (!l3)
            return false;
        Leaf* leaf = l3->entries[Level3Index(a)];
        if (!leaf)
            return false;
        m_Last = Path{LeafKey(a), root, l2, l3, leaf};
    }
    return (m_Last.leaf->bits[WordIndex(a)] & BitOf(a)) != 0;
}
