/*
 * Keeps one process-wide pool of listener records and controls its lifetime. The static
 * registration hands the start-up and clean-up functions to the runtime, and the pool exists only
 * between those two calls. Listener lists draw records from it and give them back one by one or as
 * a whole chain.
 */
#include "Runtime/BaseClasses/EventManager.h"

#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    EventManager* gEventManager = nullptr;
    int sEventManagerRegistered = RegisterRuntimeInitializeAndCleanup(0, InitializeEventManager, CleanupEventManager);
}

// A record is three pointers: 24 bytes here, so a 4096-byte bubble holds 170 of them.
EventManager::EventManager()
    : m_Pool(int(sizeof(EventEntry)), kBubbleSize, kMemPoolAlloc)
{
}

EventEntry* EventManager::AllocateEntry()
{
    return static_cast<EventEntry*>(m_Pool.Allocate());
}

void EventManager::FreeEntry(EventEntry* entry)
{
    m_Pool.Deallocate(entry);
}

EventManager* GetEventManagerPtr()
{
    return gEventManager;
}

EventManager& GetEventManager()
{
    return *gEventManager;
}

void FreeEventList(EventEntry* first)
{
    while (first != nullptr)
    {
        // The link is read before the record goes back, since the pool may reuse its memory at
        // once.
        EventEntry* next = first->next;
        gEventManager->FreeEntry(first);
        first = next;
    }
}

void InitializeEventManager()
{
    if (gEventManager != nullptr)
        return;
    void* memory = VIREO_MALLOC_ALIGNED(kMemManager, sizeof(EventManager), alignof(EventManager));
    if (memory != nullptr)
        gEventManager = new (memory) EventManager();
}

void CleanupEventManager()
{
    if (gEventManager == nullptr)
        return;
    gEventManager->~EventManager();
    VIREO_FREE(kMemManager, gEventManager);
    gEventManager = nullptr;
}
