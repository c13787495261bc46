/*
 * Routes labelled requests to the allocator chosen for their label and finds the right owner when
 * a block comes back. Until the main thread's first ThreadInitialize, and again after its
 * ThreadCleanup, the labels lead to the fallback heap. In between, temporary labels use a stack
 * that belongs to the calling thread, and a thread without one is sent to the default allocator.
 * Blocks a worker cannot free itself are queued and freed by the main thread during its later
 * requests. Failed requests end in ReportOutOfMemory unless the caller opted out.
 */
#include "Runtime/Memory/MemoryManager.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/VireoDefaultAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_array.h"

// The label travels with the pointer so that the main thread can try the label's allocator before
// searching for the owner.
struct DeferredFree
{
    void* pointer;
    MemLabelId label;
};

// Frees a worker could not do itself, waiting for the main thread.
struct DeferredFreeList
{
    DeferredFreeList() : entries(kMemGfxThread), pending(false) {}
    dynamic_array<DeferredFree> entries;
    // Lets the allocation path see that nothing is waiting without taking the mutex.
    std::atomic<bool> pending;
    Mutex mutex;
};

namespace
{
    // Rounds up to a multiple of 16: 16 stays 16, and 17 becomes 32.
    constexpr size_t Align16(size_t n) { return (n + 15) & ~size_t(15); }

    // Everything a manager places in its arena, in creation order.
    constexpr size_t kAllocatorArenaBytes =
        Align16(sizeof(DynamicHeapAllocator)) + Align16(sizeof(TLSAllocator)) +
        4 * Align16(sizeof(VireoDefaultAllocator)) + Align16(sizeof(IphoneNewLabelAllocator)) +
        Align16(sizeof(DeferredFreeList));

    // The engine's manager and its allocators live in one static arena that is never
    // freed, so they exist before any static constructor and outlive every destructor.
    constexpr size_t kStaticArenaSize = 5880;
    static_assert(Align16(sizeof(MemoryManager)) + kAllocatorArenaBytes <= kStaticArenaSize,
                  "the static arena must hold the memory manager and all of its allocators");
    alignas(16) char gStaticArena[kStaticArenaSize];

    // Guards the out-of-memory report against the allocations it makes itself.
    thread_local bool tReportingOutOfMemory = false;

    inline size_t Smaller(size_t a, size_t b) { return a < b ? a : b; }
}

MemoryManager& GetMemoryManager()
{
    // The static is a pointer, so no destructor is registered for the manager. The manager takes
    // the front of the arena and passes the rest to its allocators.
    static MemoryManager* manager = new (gStaticArena) MemoryManager(
        gStaticArena + Align16(sizeof(MemoryManager)), kStaticArenaSize - Align16(sizeof(MemoryManager)));
    return *manager;
}

size_t MemoryManager::GetAllocatorArenaSize()
{
    return kAllocatorArenaBytes;
}

// The size is a sum of multiples of 16, as aligned_alloc wants for this alignment.
MemoryManager::MemoryManager()
    : m_Arena(static_cast<char*>(std::aligned_alloc(16, kAllocatorArenaBytes))), m_ArenaSize(kAllocatorArenaBytes), m_OwnsArena(true)
{
    Construct();
}

// The arena stays the caller's and is not freed by the destructor.
MemoryManager::MemoryManager(void* arena, size_t arenaSize)
    : m_Arena(static_cast<char*>(arena)), m_ArenaSize(arenaSize), m_OwnsArena(false)
{
    Construct();
}

void LinkGlobalNewDelete();

void MemoryManager::Construct()
{
    LinkGlobalNewDelete();
    m_ArenaUsed = 0;
    m_TempAllocator = nullptr;
    m_TempAllocatorIndex = -1;
    m_NumAllocators = 0;
    m_DefaultAllocatorsCreated = false;
    m_TornDown = false;
    m_DeferredFrees = nullptr;
    // The fallback heap must exist before the labels are pointed at it. It is kept out of
    // m_Allocators, so searches name it separately and DestroyAllocators leaves it alone.
    m_FallbackHeap = ArenaNew<DynamicHeapAllocator>(kFallbackPoolSize, size_t(0), true, "ALLOC_FALLBACK");
    for (auto& entry : m_LabelAllocators)
        entry.store(m_FallbackHeap, std::memory_order_relaxed);
}

MemoryManager::~MemoryManager()
{
    // Only managers of their own are ever destroyed; the engine's one lives on.
    if (m_DefaultAllocatorsCreated && !m_TornDown)
    {
        // This releases the calling thread's stack only; the allocators go after it.
        delete TLSAllocator::TakeThreadStack(m_TempAllocatorIndex);
        TLSAllocator::ReleaseThreadSlotsIfEmpty();
        DestroyAllocators();
    }
    // Arena objects are destroyed by explicit call, and the arena's memory is released after the
    // last of them.
    m_FallbackHeap->~DynamicHeapAllocator();
    if (m_OwnsArena)
        std::free(m_Arena);
}

// Carves objects off the arena front to back. Single objects are not given back, so a new kind of
// arena object must also be added to kAllocatorArenaBytes.
template<typename T, typename... Args>
T* MemoryManager::ArenaNew(Args&&... args)
{
    size_t bytes = Align16(sizeof(T));
    if (m_ArenaUsed + bytes > m_ArenaSize)
    {
        // Cannot happen: the arena is sized from these very objects.
        PrintConsole("Memory manager arena exhausted\n");
        std::abort();
    }
    void* at = m_Arena + m_ArenaUsed;
    m_ArenaUsed += bytes;
    return new (at) T(std::forward<Args>(args)...);
}

// Position matters: FindOwner asks the allocators in the order they were added.
bool MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
    {
        ErrorString(FormatString("Too many allocators: \"%s\" is not added", allocator->GetName()));
        return false;
    }
    m_Allocators[m_NumAllocators++] = allocator;
    return true;
}

BaseAllocator* MemoryManager::GetAllocatorAtIndex(int index) const
{
    return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr;
}

BaseAllocator* MemoryManager::GetFallbackAllocator() const
{
    return m_FallbackHeap;
}

size_t MemoryManager::GetAlignment(size_t align)
{
    // An alignment of 0 wraps to the largest value here and fails the test, so it is handled
    // separately below.
    if (__builtin_expect(align - 1 < 16, 1))
        return 16;
    if (align == 0)
        return 16;
    // First up to a multiple of 16, then to a power of two: 17 gives 32, while 40 gives 48 and
    // then 64.
    size_t rounded = ((align - 1) | 15) + 1;
    if (rounded & (rounded - 1))
        rounded = size_t(1) << (64 - __builtin_clzl(rounded));
    return rounded;
}

inline BaseAllocator* MemoryManager::Route(MemLabelId label) const
{
    // The unsigned comparison catches negative labels as well.
    if (__builtin_expect(unsigned(label) >= unsigned(kMemLabelCount), 0))
        label = kMemDefault;
    BaseAllocator* allocator = m_LabelAllocators[label].load(std::memory_order_relaxed);
    // A thread whose temporary stack is not set up gets the default allocator. Before
    // initialisation m_TempAllocator is null and matches no label's allocator.
    if (label != kMemDefault && allocator == m_TempAllocator.load(std::memory_order_relaxed) && !allocator->IsThreadReady())
        return m_LabelAllocators[kMemDefault].load(std::memory_order_relaxed);
    return allocator;
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelId label) const
{
    return Route(label);
}

// Costs one Contains call per allocator asked, so callers try the label's own allocator first.
BaseAllocator* MemoryManager::FindOwner(const void* p) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i]->Contains(p))
            return m_Allocators[i];
    if (m_FallbackHeap->Contains(p))
        return m_FallbackHeap;
    return nullptr;
}

void MemoryManager::DeallocateFromOwner(void* p)
{
    // A block nobody owns is taken for a system block. After teardown it may as well have come
    // from a destroyed allocator, so it is left alone.
    if (BaseAllocator* owner = FindOwner(p))
        owner->Deallocate(p);
    else if (!m_TornDown)
        std::free(p);
}

bool MemoryManager::OwnedByThreadStack(const void* p) const
{
    TLSAllocator* temp = m_TempAllocator.load(std::memory_order_relaxed);
    return temp && temp->Contains(p);
}

// A worker hands a block to the main thread unless the fallback heap or the worker's own
// temporary stack owns it: a stack block can only be released by its own thread.
bool MemoryManager::ShouldDefer(const void* p) const
{
    // The list is null before initialisation and after teardown; workers then free directly. The
    // ownership searches come last because they cost the most.
    return !CurrentThreadIsMainThread() && m_DeferredFrees.load(std::memory_order_acquire) &&
           !m_FallbackHeap->Contains(p) && !OwnedByThreadStack(p);
}

void MemoryManager::Defer(void* p, MemLabelId label)
{
    DeferredFreeList* list = m_DeferredFrees.load(std::memory_order_acquire);
    AutoLock lock(list->mutex);
    DeferredFree entry = {p, label};
    list->entries.push_back(entry);
    // Set while the mutex is held and after the entry is in, so a drain that clears the flag
    // cannot leave this entry behind unnoticed.
    list->pending.store(true, std::memory_order_release);
}

// Requests served by the temporary allocator skip the drain, and a worker leaves the queue alone.
inline void MemoryManager::MaybeProcessDeferredFrees(const BaseAllocator* allocator)
{
    DeferredFreeList* list = m_DeferredFrees.load(std::memory_order_acquire);
    if (list && list->pending.load(std::memory_order_acquire) && allocator != m_TempAllocator.load(std::memory_order_relaxed) &&
        CurrentThreadIsMainThread())
        ProcessDeferredFrees();
}

void MemoryManager::ProcessDeferredFrees()
{
    DeferredFreeList* list = m_DeferredFrees.load(std::memory_order_acquire);
    if (!list)
        return;
    AutoLock lock(list->mutex);
    // Cleared under the mutex: an entry added later has to wait for this drain and then sets the
    // flag again.
    list->pending.store(false, std::memory_order_relaxed);
    for (const DeferredFree& entry : list->entries)
    {
        // The label is routed afresh on the main thread, so the result can differ from the
        // worker's. The Contains test covers that and blocks freed under another label.
        BaseAllocator* allocator = GetAllocator(entry.label);
        if (allocator->Contains(entry.pointer))
            allocator->Deallocate(entry.pointer);
        else
            DeallocateFromOwner(entry.pointer);
    }
    list->entries.clear();
}

inline void* MemoryManager::AllocateWith(BaseAllocator* allocator, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    // Allocators take the alignment as an int, and 2^30 is the largest power of two that fits.
    // Anything larger is treated as a failed request.
    void* p = align <= (size_t(1) << 30) ? allocator->Allocate(size, int(align)) : nullptr;
    if (!p && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, align, label, file, line);
    return p;
}

// Waiting frees are handled before the allocation, so their memory can already serve this request.
void* MemoryManager::Allocate(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    BaseAllocator* allocator = Route(label);
    MaybeProcessDeferredFrees(allocator);
    align = __builtin_expect(align - 1 < 16, 1) ? 16 : GetAlignment(align);
    return AllocateWith(allocator, size, align, label, options, file, line);
}

void MemoryManager::Deallocate(void* p, MemLabelId label)
{
    if (!p)
        return;
    BaseAllocator* allocator = Route(label);
    MaybeProcessDeferredFrees(allocator);
    // One call both tests ownership and frees, which spares the usual case a second lookup. What
    // follows deals with blocks from another allocator.
    if (allocator->DeallocateIfOwned(p))
        return;
    if (ShouldDefer(p))
        Defer(p, label);
    else
        DeallocateFromOwner(p);
}

void* MemoryManager::Reallocate(void* p, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    BaseAllocator* allocator = Route(label);
    MaybeProcessDeferredFrees(allocator);
    align = GetAlignment(align);
    // A null pointer takes this branch too, leaving the label's allocator to treat it as a fresh
    // allocation.
    if (!p || allocator->Contains(p))
    {
        void* q = align <= (size_t(1) << 30) ? allocator->Reallocate(p, size, int(align)) : nullptr;
        if (!q && !(options & kAllocateOptionReturnNullIfOutOfMemory))
            ReportOutOfMemory(size, align, label, file, line);
        return q;
    }

    // The block moves to the label's allocator.
    BaseAllocator* owner = FindOwner(p);
    // The old size bounds the copy below. For a system block it is the usable size, which may be
    // larger than what was once requested.
    size_t oldSize;
    if (owner)
        oldSize = owner->GetPtrSize(p);
    else if (!m_TornDown)
        oldSize = malloc_usable_size(p); // unowned blocks are system blocks, as on free
    else
    {
        ErrorString("Could not reallocate a block that no allocator owns after memory teardown");
        return nullptr;
    }
    // The new block is obtained before the old one is touched, so on failure the caller still
    // holds p intact.
    void* q = AllocateWith(allocator, size, align, label, options, file, line);
    if (!q)
        return nullptr;
    // Growing from 100 to 200 bytes copies 100; shrinking from 200 to 100 copies 100 as well.
    std::memcpy(q, p, Smaller(oldSize, size));
    // The same rule as in Deallocate: a worker may copy out of the block but leave its release to
    // the main thread.
    if (ShouldDefer(p))
        Defer(p, label);
    else if (owner)
        owner->Deallocate(p);
    else
        std::free(p);
    return q;
}

// Runs once, on the main thread, from ThreadInitialize. Every object made here has its share in
// kAllocatorArenaBytes.
void MemoryManager::InitializeDefaultAllocators()
{
    TLSAllocator* temp = ArenaNew<TLSAllocator>("ALLOC_TEMP_THREAD");
    VireoDefaultAllocator* defaultAllocator = ArenaNew<VireoDefaultAllocator>("ALLOC_DEFAULT");
    IphoneNewLabelAllocator* newDelete = ArenaNew<IphoneNewLabelAllocator>("IOS new_delete");
    VireoDefaultAllocator* gameObject = ArenaNew<VireoDefaultAllocator>("ALLOC_GAMEOBJECT");
    VireoDefaultAllocator* gfx = ArenaNew<VireoDefaultAllocator>("ALLOC_GFX");
    VireoDefaultAllocator* profiler = ArenaNew<VireoDefaultAllocator>("ALLOC_PROFILER");
    for (BaseAllocator* a : {static_cast<BaseAllocator*>(temp), static_cast<BaseAllocator*>(defaultAllocator),
                             static_cast<BaseAllocator*>(newDelete), static_cast<BaseAllocator*>(gameObject),
                             static_cast<BaseAllocator*>(gfx), static_cast<BaseAllocator*>(profiler)})
        AddAllocator(a);
    m_TempAllocator.store(temp, std::memory_order_relaxed);
    // Kept apart from the allocator, because ThreadCleanup needs the index even after the
    // allocator has been destroyed.
    m_TempAllocatorIndex = temp->GetIndex();

    for (int label = 0; label < kMemLabelCount; ++label)
    {
        BaseAllocator* a;
        switch (label)
        {
        case kMemNewDelete: a = newDelete; break;
        case kMemDynamicGeometry: case kMemVertexData: case kMemImmediateGeometry:
        case kMemGeometry: case kMemBatchedGeometry: case kMemTexture: a = gfx; break;
        case kMemBaseObject: a = gameObject; break;
        case kMemProfiler: case kMemMemoryProfiler: case kMemMemoryProfilerString: a = profiler; break;
        // The fallback heap survives DestroyAllocators, so blocks under this label outlast the
        // main thread's cleanup.
        case kMemStaticString: a = m_FallbackHeap; break;
        // Labels below the separator without a case of their own use the default allocator; the
        // separator and those above it use the temporary one.
        default: a = label < kMemLabelSeperator ? static_cast<BaseAllocator*>(defaultAllocator) : temp; break;
        }
        m_LabelAllocators[label].store(a, std::memory_order_release);
    }

    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadInitialize(nullptr);
    m_DefaultAllocatorsCreated = true;
    // Published last: from here on workers begin to queue blocks instead of freeing them directly.
    m_DeferredFrees.store(ArenaNew<DeferredFreeList>(), std::memory_order_release);
}

// To be called on each thread that wants a temporary stack. The main thread's first call also
// creates the allocators; repeated calls keep an existing stack.
void MemoryManager::ThreadInitialize()
{
    if (m_TornDown)
        return;
    if (!m_DefaultAllocatorsCreated)
    {
        // A worker started before the main thread's memory is up has nothing to attach to.
        if (!CurrentThreadIsMainThread())
            return;
        InitializeDefaultAllocators();
    }
    TLSAllocator* temp = m_TempAllocator.load(std::memory_order_relaxed);
    // The slot table has to exist before a stack can be attached to this thread.
    TLSAllocator::EnsureThreadSlots();
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadInitialize(nullptr);
    if (!temp->IsThreadReady())
    {
        StackAllocator* stack = new (std::nothrow) StackAllocator(kThreadStackSize, "ALLOC_TEMP_THREAD");
        // Without a stack the thread still works: Route sends its temporary labels to the default
        // allocator.
        if (stack)
        {
            temp->ThreadInitialize(stack);
            if (!temp->IsThreadReady())
                delete stack; // no slot table on this thread
        }
    }
}

void MemoryManager::DestroyAllocators()
{
    // Taking the pointer out first makes later calls see no list, so they neither queue nor drain.
    if (DeferredFreeList* list = m_DeferredFrees.exchange(nullptr))
    {
        list->mutex.Destroy();
        list->~DeferredFreeList();
    }
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->~BaseAllocator();
    m_NumAllocators = 0;
    // Labels return to the fallback heap, which lets requests after teardown still be served.
    for (auto& entry : m_LabelAllocators)
        entry.store(m_FallbackHeap, std::memory_order_release);
    m_TempAllocator.store(nullptr, std::memory_order_relaxed);
    m_TornDown = true;
}

// A worker gives up just its own stack and slots. On the main thread the call also tears down the
// allocators, so workers should be done with their blocks by then.
void MemoryManager::ThreadCleanup()
{
    if (!m_DefaultAllocatorsCreated)
        return;
    if (!CurrentThreadIsMainThread())
    {
        // Also after teardown: the stack and slot table are the thread's own.
        delete TLSAllocator::TakeThreadStack(m_TempAllocatorIndex);
        TLSAllocator::ReleaseThreadSlotsIfEmpty();
        return;
    }
    if (m_TornDown)
        return;
    // Must come before DestroyAllocators, which discards the list together with whatever is still
    // queued.
    ProcessDeferredFrees();
    // The main thread's stack goes too, rather than leak with everything on it.
    delete TLSAllocator::TakeThreadStack(m_TempAllocatorIndex);
    TLSAllocator::ReleaseThreadSlotsIfEmpty();
    DestroyAllocators();
}

void MemoryManager::FrameMaintenance()
{
    if (TLSAllocator* temp = m_TempAllocator.load(std::memory_order_relaxed))
        (void)temp->GetAllocatedMemorySize();
}

// Lists the allocators in m_Allocators; the fallback heap is not among them and does not appear.
void MemoryManager::PrintMemoryOverview(std::string& text) const
{
    text += "Memory overview\n\n";
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator* a = m_Allocators[i];
        text += FormatString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(),
                             a->GetAllocatedMemorySize(), a->GetPeakAllocatedMemorySize(), a->GetReservedSizeTotal());
    }
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t align, MemLabelId label, const char* file, int line) const
{
    // Building the report allocates, and a failure there could lead back here. The flag is per
    // thread, so two threads can still report at once.
    if (tReportingOutOfMemory)
        return;
    tReportingOutOfMemory = true;
    try
    {
        std::string text;
        // Reserving up front asks for the bulk of the text's memory in one step, before anything
        // is written, rather than through repeated growth.
        text.reserve(30720);
        text += "Could not allocate memory: System out of memory!\n";
        text += FormatString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, int(align), GetMemLabelName(label));
        text += FormatString("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
        PrintMemoryOverview(text);
        PrintConsole("%s", text.c_str());
        ReportMessage(text.c_str(), 0, "", 0, kReportOutOfMemory);
    }
    catch (...)
    {
        // Not even the report's text could be had: say what we can without allocating.
        PrintConsole("Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %d alignment. MemoryLabel: %s\n",
                     size, int(align), GetMemLabelName(label));
    }
    // Reached after a full report and after the short one from the handler, so later failures on
    // this thread are reported again.
    tReportingOutOfMemory = false;
}
