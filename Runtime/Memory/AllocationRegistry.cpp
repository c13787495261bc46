// Registry of memory allocated outside the allocators, for the memory overview's tools.
#include <map>
#include <new>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Map nodes carry the label MemoryProfiler.
    template<typename T>
    struct ProfilerAllocator
    {
        typedef T value_type;
        ProfilerAllocator() = default;
        // std::map rebinds the allocator to its own node type, so one instantiation must convert
        // to another; there is no state to carry over.
        template<typename U> ProfilerAllocator(const ProfilerAllocator<U>&) {}
        T* allocate(size_t n)
        {
            void* p = MallocAlignedWithLabel(n * sizeof(T), alignof(T), kMemMemoryProfiler, kAllocateOptionNone, __FILE__, __LINE__);
            // Containers expect allocate to throw rather than return null; RegisterAllocation
            // catches the exception.
            if (!p)
                throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        void deallocate(T* p, size_t) { FreeWithLabel(p, kMemMemoryProfiler); }
        // Without state, two instances are interchangeable: a node allocated through one may be
        // freed through another.
        template<typename U> bool operator==(const ProfilerAllocator<U>&) const { return true; }
        template<typename U> bool operator!=(const ProfilerAllocator<U>&) const { return false; }
    };

    struct OutsideAllocation
    {
        size_t size;
        const void* owner;
        // Kept as a pointer, not copied, so the string has to outlive the entry, as a __FILE__
        // literal does.
        const char* file;
        int line;
    };

    typedef std::map<const void*, OutsideAllocation, std::less<const void*>,
                     ProfilerAllocator<std::pair<const void* const, OutsideAllocation>>> OutsideAllocationMap;

    Mutex& RegistryMutex()
    {
        // Not destroyed at exit, so calls made while static objects are torn down still find a
        // working mutex.
        static Mutex* mutex = new Mutex();
        return *mutex;
    }

    // Created on first use (label NewDelete, through operator new) and never destroyed.
    OutsideAllocationMap& Registry()
    {
        static OutsideAllocationMap* map = new OutsideAllocationMap();
        return *map;
    }
}

void RegisterAllocation(const void* key, size_t size, const void* owner, const char* file, int line)
{
    AutoLock lock(RegistryMutex());
    OutsideAllocationMap& map = Registry();
    OutsideAllocationMap::iterator found = map.find(key);
    if (found != map.end())
    {
        const OutsideAllocation& stored = found->second;
        // The first registration wins: a second one for the same key is reported and changes
        // nothing.
        ErrorString(FormatString("allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                                 key, stored.file, stored.line, int(stored.size), file, line, int(size)));
        return;
    }
    // A null owner makes the block its own owner, so a lookup hands back key itself.
    OutsideAllocation entry = {size, owner ? owner : key, file, line};
    try
    {
        map.insert(std::make_pair(key, entry));
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory has been reported; the entry is simply not kept.
    }
}

void UnregisterAllocation(const void* key)
{
    AutoLock lock(RegistryMutex());
    // Erasing a key that has no entry, for instance one dropped for lack of memory, does nothing.
    Registry().erase(key);
}

// Either output may be null if unwanted; for an unknown key both are left untouched.
bool GetRegisteredAllocation(const void* key, size_t* size, const void** owner)
{
    AutoLock lock(RegistryMutex());
    OutsideAllocationMap& map = Registry();
    OutsideAllocationMap::const_iterator found = map.find(key);
    if (found == map.end())
        return false;
    if (size)
        *size = found->second.size;
    if (owner)
        *owner = found->second.owner;
    return true;
}
