/*
 * Collects calls from any thread under a lock, then runs them and the registered pollers on the
 * thread that drains.
 */
#include "Platform/MediaKit/MainQueue.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
std::mutex gQueueLock;
std::vector<std::function<void()>> gQueue;
std::vector<MKMainQueuePoller*> gPollers; // main thread only
}

void MKPostToMainQueue(std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(gQueueLock);
    gQueue.push_back(std::move(call));
}

int MKRunMainQueue()
{
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(gQueueLock);
        // Swapping the list out lets the calls run unlocked; whatever they post waits for the next
        // drain.
        calls.swap(gQueue);
    }
    for (auto& call : calls)
        call();
    // Pollers may come or go during polling: the copy keeps the loop valid, and the search skips
    // those already destroyed.
    std::vector<MKMainQueuePoller*> pollers = gPollers;
    for (MKMainQueuePoller* poller : pollers)
        if (std::find(gPollers.begin(), gPollers.end(), poller) != gPollers.end())
            poller->pollOnMainQueue();
    return static_cast<int>(calls.size());
}

MKMainQueuePoller::MKMainQueuePoller() { gPollers.push_back(this); }

MKMainQueuePoller::~MKMainQueuePoller()
{
    gPollers.erase(std::remove(gPollers.begin(), gPollers.end(), this), gPollers.end());
}
