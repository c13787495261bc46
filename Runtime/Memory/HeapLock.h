#pragma once

#include <atomic>
#include <sched.h>

// The allocators' own lock: one atomic exchange to take and a plain store to release, where
// the engine's recursive Mutex pays two read-modify-writes and two library calls. What the
// heaps do under it is a few table and list updates, and calls into the C library's heap,
// that never allocate through the memory manager and never report, so it need not be
// recursive. A waiter spins briefly, then yields its processor to the holder.
class HeapLock
{
public:
    HeapLock() : m_Held(false) {}

    void Lock()
    {
        if (__builtin_expect(!m_Held.exchange(true, std::memory_order_acquire), 1))
            return;
        LockContended();
    }
    void Unlock() { m_Held.store(false, std::memory_order_release); }

private:
    HeapLock(const HeapLock&) = delete;
    HeapLock& operator=(const HeapLock&) = delete;

    __attribute__((noinline)) void LockContended()
    {
        for (int spins = 0;; ++spins)
        {
            if (!m_Held.load(std::memory_order_relaxed) && !m_Held.exchange(true, std::memory_order_acquire))
                return;
            if (spins < 64)
                __builtin_ia32_pause();
            else
                sched_yield();
        }
    }

    std::atomic<bool> m_Held;
};

// Scoped HeapLock.
class HeapAutoLock
{
public:
    explicit HeapAutoLock(HeapLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~HeapAutoLock() { m_Lock.Unlock(); }

private:
    HeapAutoLock(const HeapAutoLock&) = delete;
    HeapAutoLock& operator=(const HeapAutoLock&) = delete;
    HeapLock& m_Lock;
};
