#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The interface every allocator of the memory manager implements, with the statistics the
// memory overview prints. Bookkeeping is updated under each allocator's own lock (or by its
// single owning thread); the counters are atomics only so that the overview may read them
// from any thread. They are pointer-sized so that 64-bit heaps do not wrap them.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}

    // Alignment is a power of two; the memory manager has already raised it to 16 or more.
    virtual void* Allocate(size_t size, int align) = 0;
    virtual void* Reallocate(void* p, size_t size, int align);
    virtual void Deallocate(void* p) = 0;
    virtual bool Contains(const void* p) = 0;
    virtual bool IsThreadReady() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes.load(std::memory_order_relaxed); }
    virtual size_t GetAllocatorSizeTotalUsed() const;
    virtual size_t GetReservedSizeTotal() const { return m_TotalReservedBytes.load(std::memory_order_relaxed); }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes.load(std::memory_order_relaxed); }

    virtual void GetFreeBlockHistogram(uint32_t* counts, int bucketCount) { (void)counts; (void)bucketCount; }
    virtual void GetUsedBlockHistogram(uint32_t* counts, int bucketCount) { (void)counts; (void)bucketCount; }

    // Requested size of a block this allocator owns; 0 when it does not know.
    virtual size_t GetPtrSize(const void* p) const { (void)p; return 0; }
    virtual void* GetAllocationHeader(const void* p) const { (void)p; return nullptr; }

    const char* GetName() const { return m_Name; }
    // Per-thread hook of the memory manager; only the temporary allocator uses it.
    virtual void ThreadInitialize(BaseAllocator* allocator) { (void)allocator; }
    // Deallocate when Contains, as the memory manager frees a block of the label's own
    // allocator; false, with nothing done, for a block it does not own. An allocator may do
    // both under one lock.
    virtual bool DeallocateIfOwned(void* p)
    {
        if (!Contains(p))
            return false;
        Deallocate(p);
        return true;
    }

    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }
    size_t GetNumberOfAllocations() const { return m_NumAllocations.load(std::memory_order_relaxed); }
    size_t GetOverheadSize() const { return m_TotalOverheadBytes.load(std::memory_order_relaxed); }

protected:
    // Inline: every allocation and release pays them.
    void RegisterAllocationData(size_t requestedSize, size_t overhead)
    {
        const size_t used = m_TotalRequestedBytes.load(std::memory_order_relaxed) + requestedSize;
        m_TotalRequestedBytes.store(used, std::memory_order_relaxed);
        Add(m_TotalOverheadBytes, overhead);
        if (used > m_PeakRequestedBytes.load(std::memory_order_relaxed))
            m_PeakRequestedBytes.store(used, std::memory_order_relaxed);
        Add(m_NumAllocations, 1);
    }
    void RegisterDeallocationData(size_t requestedSize, size_t overhead)
    {
        Sub(m_TotalRequestedBytes, requestedSize);
        Sub(m_TotalOverheadBytes, overhead);
        Sub(m_NumAllocations, 1);
    }
    void AddReserved(size_t bytes) { Add(m_TotalReservedBytes, bytes); }
    void RemoveReserved(size_t bytes) { Sub(m_TotalReservedBytes, bytes); }
    void AddOverhead(size_t bytes) { Add(m_TotalOverheadBytes, bytes); }
    void RemoveOverhead(size_t bytes) { Sub(m_TotalOverheadBytes, bytes); }

    // Writers are serialised by the allocator, so a plain load and store suffices.
    static void Add(std::atomic<size_t>& v, size_t d) { v.store(v.load(std::memory_order_relaxed) + d, std::memory_order_relaxed); }
    static void Sub(std::atomic<size_t>& v, size_t d) { v.store(v.load(std::memory_order_relaxed) - d, std::memory_order_relaxed); }

    const char* m_Name;
    int m_AllocatorIdentifier;
    std::atomic<size_t> m_TotalRequestedBytes;
    std::atomic<size_t> m_TotalReservedBytes;
    std::atomic<size_t> m_TotalOverheadBytes;
    std::atomic<size_t> m_PeakRequestedBytes;
    std::atomic<size_t> m_NumAllocations;

private:
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;
};
