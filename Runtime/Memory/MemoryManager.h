#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include "Runtime/Memory/MemLabel.h"

class BaseAllocator;
class DynamicHeapAllocator;
class TLSAllocator;
struct DeferredFreeList;

// Maps every memory label to its allocator, rounds alignments up to multiples of 16,
// reports exhaustion, hands frees a worker cannot do itself to the main thread, and gives
// each thread its own temporary stack.
//
// Until the main thread's first ThreadInitialize every label is served by the fallback heap
// "ALLOC_FALLBACK" (1 MiB pools, locked); after the main thread's ThreadCleanup it is again,
// and pointers no allocator owns are then ignored on free.
class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kFallbackPoolSize = 1048576;
    static constexpr size_t kThreadStackSize = 65536;

    // A manager of its own (for tools and tests); the engine's one is GetMemoryManager().
    MemoryManager();
    ~MemoryManager();

    void* Allocate(size_t size, size_t align, MemLabelId label, int options = 0, const char* file = "", int line = 0);
    void* Reallocate(void* p, size_t size, size_t align, MemLabelId label, int options = 0, const char* file = "", int line = 0);
    void Deallocate(void* p, MemLabelId label);
    // Frees p through the first allocator that owns it; an unowned pointer goes to the
    // system's free before teardown and is ignored after it.
    void DeallocateFromOwner(void* p);

    BaseAllocator* GetAllocator(MemLabelId label) const;
    BaseAllocator* GetFallbackAllocator() const;
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAtIndex(int index) const;
    bool AreDefaultAllocatorsInitialized() const { return m_DefaultAllocatorsCreated; }
    bool IsTornDown() const { return m_TornDown; }

    // First thing on every thread that allocates; last thing on it.
    void ThreadInitialize();
    void ThreadCleanup();
    void FrameMaintenance();

    void PrintMemoryOverview(std::string& text) const;
    void ReportOutOfMemory(size_t size, size_t align, MemLabelId label, const char* file, int line) const;

    // ((align - 1) | 15) + 1, raised to a power of two; 0 counts as 16.
    static size_t GetAlignment(size_t align);

    // Bytes of the arena that holds the manager's allocators.
    static size_t GetAllocatorArenaSize();

private:
    friend MemoryManager& GetMemoryManager();
    MemoryManager(void* arena, size_t arenaSize);
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void Construct();
    template<typename T, typename... Args> T* ArenaNew(Args&&... args);
    bool AddAllocator(BaseAllocator* allocator);
    void InitializeDefaultAllocators();
    void DestroyAllocators();
    BaseAllocator* Route(MemLabelId label) const;
    BaseAllocator* FindOwner(const void* p) const;
    bool OwnedByThreadStack(const void* p) const;
    bool ShouldDefer(const void* p) const;
    void Defer(void* p, MemLabelId label);
    void MaybeProcessDeferredFrees(const BaseAllocator* allocator);
    void ProcessDeferredFrees();
    void* AllocateWith(BaseAllocator* allocator, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);

    char* m_Arena;
    size_t m_ArenaSize;
    size_t m_ArenaUsed;
    bool m_OwnsArena;

    DynamicHeapAllocator* m_FallbackHeap;
    std::atomic<TLSAllocator*> m_TempAllocator;
    int m_TempAllocatorIndex;
    BaseAllocator* m_Allocators[kMaxAllocators];
    int m_NumAllocators;
    bool m_DefaultAllocatorsCreated;
    bool m_TornDown;
    std::atomic<DeferredFreeList*> m_DeferredFrees;
    // Written only on the main thread at start-up and teardown; read without a lock.
    std::atomic<BaseAllocator*> m_LabelAllocators[kMemLabelCount];
};

// The one manager of the process, created on first use with its fallback heap.
MemoryManager& GetMemoryManager();

// Registry of memory allocated outside the allocators (GPU buffers and textures, keyed by
// their GL name with the top two bits set). A null owner stands for the key itself.
void RegisterAllocation(const void* key, size_t size, const void* owner, const char* file, int line);
void UnregisterAllocation(const void* key);
// Whether key is registered, and its entry (tests and memory tools).
bool GetRegisteredAllocation(const void* key, size_t* size, const void** owner);
