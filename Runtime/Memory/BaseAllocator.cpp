#include "Runtime/Memory/BaseAllocator.h"

namespace
{
    // Identifiers below 16 are left free; the low 16 bits go into every heap block header.
    std::atomic<int> gNextAllocatorIdentifier(16);
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(gNextAllocatorIdentifier.fetch_add(1))
    , m_TotalRequestedBytes(0)
    , m_TotalReservedBytes(0)
    , m_TotalOverheadBytes(0)
    , m_PeakRequestedBytes(0)
    , m_NumAllocations(0)
{
}

void* BaseAllocator::Reallocate(void*, size_t, int)
{
    return nullptr;
}

size_t BaseAllocator::GetAllocatorSizeTotalUsed() const
{
    return m_TotalRequestedBytes.load(std::memory_order_relaxed) + m_TotalOverheadBytes.load(std::memory_order_relaxed);
}

