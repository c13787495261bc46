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

void BaseAllocator::RegisterAllocationData(size_t requestedSize, size_t overhead)
{
    Add(m_TotalRequestedBytes, requestedSize);
    Add(m_TotalOverheadBytes, overhead);
    size_t used = m_TotalRequestedBytes.load(std::memory_order_relaxed);
    if (used > m_PeakRequestedBytes.load(std::memory_order_relaxed))
        m_PeakRequestedBytes.store(used, std::memory_order_relaxed);
    Add(m_NumAllocations, 1);
}

void BaseAllocator::RegisterDeallocationData(size_t requestedSize, size_t overhead)
{
    Sub(m_TotalRequestedBytes, requestedSize);
    Sub(m_TotalOverheadBytes, overhead);
    Sub(m_NumAllocations, 1);
}
