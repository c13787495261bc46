#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/MemoryPool.h"

// One listener registration on an object. Records of an object form a singly linked list
// from Object's event list, newest first.
struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback* callback;
};

// The shared pool of event records: renderers add and remove visibility listeners often, so
// a registration allocates no heap memory. Main thread only; no lock.
class EventManager
{
public:
    enum { kBubbleSize = 4096 };

    EventManager();

    EventEntry* AllocateEntry();
    void FreeEntry(EventEntry* entry);
    const MemoryPool& GetPool() const { return m_Pool; }

private:
    MemoryPool m_Pool;
};

// Null outside the event manager's start-up and clean-up.
EventManager* GetEventManagerPtr();
EventManager& GetEventManager();
// Returns every record of a list to the pool.
void FreeEventList(EventEntry* first);

// Runtime initialisation pair, registered by this module.
void InitializeEventManager();
void CleanupEventManager();
