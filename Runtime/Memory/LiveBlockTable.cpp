#include "Runtime/Memory/LiveBlockTable.h"
#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
    inline uint64_t HighOf(uintptr_t a) { return uint64_t(a) >> 32; }
    inline unsigned RootIndex(uintptr_t a) { return (a >> 25) & 127; }
    inline unsigned Level2Index(uintptr_t a) { return (a >> 18) & 127; }
    inline unsigned Level3Index(uintptr_t a) { return (a >> 13) & 31; }
}

LiveBlockTable::LiveBlockTable()
    : m_Regions(nullptr), m_RegionCount(0), m_RegionCapacity(0), m_TableBytes(0), m_Count(0), m_Spare(),
      m_InPlaceSpare(nullptr), m_InPlaceSpareParent(nullptr), m_InPlaceSpareIndex(0), m_Last()
{
}

LiveBlockTable::~LiveBlockTable()
{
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

void LiveBlockTable::DetachInPlaceSpare()
{
    m_InPlaceSpareParent->entries[m_InPlaceSpareIndex] = nullptr;
    m_InPlaceSpare = nullptr;
    m_Last.leaf = nullptr; // it may have been the remembered leaf
}

void* LiveBlockTable::NewTable(int kind, size_t bytes)
{
    if (void* spare = m_Spare[kind])
    {
        m_Spare[kind] = nullptr;
        return spare;
    }
    if (kind == kLeaf && m_InPlaceSpare)
    {
        Leaf* leaf = m_InPlaceSpare;
        DetachInPlaceSpare();
        return leaf;
    }
    void* table = LowLevelAllocator::Calloc(bytes);
    if (table)
        m_TableBytes += bytes;
    return table;
}

void LiveBlockTable::FreeTable(int kind, void* table, size_t bytes)
{
    m_Last.leaf = nullptr; // the path may run through this table
    if (kind == kLevel3 && m_InPlaceSpare && m_InPlaceSpareParent == table)
    {
        // The parent goes: its in-place spare leaf becomes the spare proper.
        Leaf* leaf = m_InPlaceSpare;
        DetachInPlaceSpare();
        m_Spare[kLeaf] = leaf;
    }
    if (!m_Spare[kind] && !(kind == kLeaf && m_InPlaceSpare))
    {
        m_Spare[kind] = table;
        return;
    }
    LowLevelAllocator::Free(table);
    m_TableBytes -= bytes;
}

void LiveBlockTable::RemoveRegion(Region* region)
{
    if (region->root)
        FreeTable(kRoot, region->root, sizeof(Root));
    *region = m_Regions[--m_RegionCount]; // the list keeps its capacity
}

inline void LiveBlockTable::SetBit(const Path& path, uintptr_t a)
{
    uint32_t& word = path.leaf->bits[WordIndex(a)];
    if (word & BitOf(a))
        return;
    if (path.leaf == m_InPlaceSpare)
        m_InPlaceSpare = nullptr; // in use again, as if the spare had been taken for it
    word |= BitOf(a);
    ++path.leaf->count;
    ++path.l3->count;
    ++path.l2->count;
    ++path.root->count;
    ++m_Count;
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
    if (!region->root && !(region->root = static_cast<Root*>(NewTable(kRoot, sizeof(Root)))))
    {
        RemoveRegion(region);
        return false;
    }
    Root* root = region->root;
    Level2*& l2 = root->entries[RootIndex(a)];
    if (!l2 && !(l2 = static_cast<Level2*>(NewTable(kLevel2, sizeof(Level2)))))
    {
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
    if (!root || root->count == 0)
        RemoveRegion(region);
}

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
        m_Last = Path{LeafKey(a), root, l2, l3, leaf};
    }
    uint32_t& word = m_Last.leaf->bits[WordIndex(a)];
    if (!(word & BitOf(a)))
        return;
    word &= ~BitOf(a);
    --m_Last.leaf->count;
    --m_Last.l3->count;
    --m_Last.l2->count;
    --m_Last.root->count;
    --m_Count;
    if (releaseTables && m_Last.leaf->count == 0)
    {
        // Alone, the leaf would become the spare: it may as well stay where it is.
        if (m_Last.l3->count != 0 && !m_Spare[kLeaf] && !m_InPlaceSpare)
        {
            m_InPlaceSpare = m_Last.leaf;
            m_InPlaceSpareParent = m_Last.l3;
            m_InPlaceSpareIndex = Level3Index(a);
        }
        else
            Prune(a);
    }
}

bool LiveBlockTable::ContainsSlow(const void* p) const
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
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
