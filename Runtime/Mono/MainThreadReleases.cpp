/*
 * Runs a native release at once on the main thread and queues it from other threads. gMutex guards
 * the list, and gHasPending lets the drain return without locking when nothing waits.
 */
#include "Runtime/Mono/MainThreadReleases.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>
#include "Runtime/Threads/ThreadId.h"

namespace
{
    std::mutex gMutex;
    std::vector<std::pair<MainThreadRelease*, void*>> gPending;
    std::atomic<bool> gHasPending(false);
}

void ReleaseOnMainThread(MainThreadRelease* release, void* record)
{
    if (release == nullptr || record == nullptr)
        return;
    if (CurrentThreadIsMainThread())
    {
        release(record);
        return;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    gPending.emplace_back(release, record);
    gHasPending.store(true, std::memory_order_release);
}

void ProcessMainThreadReleases()
{
    if (!gHasPending.load(std::memory_order_acquire))
        return;
    std::vector<std::pair<MainThreadRelease*, void*>> pending;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Swapping takes the batch out under the lock, so the releases run with the mutex free;
        // one queued meanwhile waits for the next call.
        pending.swap(gPending);
        gHasPending.store(false, std::memory_order_release);
    }
    for (const auto& entry : pending)
        entry.first(entry.second);
}

size_t CountPendingMainThreadReleases()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gPending.size();
}
