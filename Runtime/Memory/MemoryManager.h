#pragma once

// Placeholder until the memory manager lands: the per-thread hooks every thread calls.
class MemoryManager
{
public:
    void ThreadInitialize() {}
    void ThreadCleanup() {}
    void FrameMaintenance() {}
};

inline MemoryManager& GetMemoryManager() { static MemoryManager m; return m; }
