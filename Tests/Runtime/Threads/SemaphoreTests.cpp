/*
 * Tests two semaphores: one used as a lock by four threads at once, and the system one as a
 * counter of pending signals. The lock test looks for overlapping holders and lost increments; the
 * counting test follows a single waiter through promises, with bounded waits so that a stuck
 * semaphore fails the test instead of hanging it.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Threads/CapturedOutput.h"

namespace
{
    struct Contention
    {
        Semaphore lock;
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        long counter = 0; // guarded by lock only
    };

    const int kIncrements = 20000;

    void* Hammer(void* data)
    {
        Contention* c = static_cast<Contention*>(data);
        for (int i = 0; i < kIncrements; ++i)
        {
            c->lock.WaitForSignal();
            // fetch_add returns the previous value, so anything but 0 means another thread is
            // between the wait and the signal.
            if (c->inside.fetch_add(1) != 0)
                c->overlaps.fetch_add(1);
            c->counter++;
            // Must drop before Signal, or the next holder could still see 1 and count an overlap
            // that never happened.
            c->inside.fetch_sub(1);
            c->lock.Signal();
        }
        return nullptr;
    }
}

TEST(Semaphore, ExcludesUnderContention)
{
    CapturedOutput output;
    Contention contention;
    const int kThreads = 4;
    Thread threads[kThreads];
    for (Thread& t : threads)
        t.Run(Hammer, &contention);
    for (Thread& t : threads)
        t.WaitForExit();
    EXPECT_EQ(0, contention.overlaps.load());
    // 4 x 20000 = 80000; increments lost to a race would leave the total lower.
    EXPECT_EQ(long(kThreads) * kIncrements, contention.counter);
    EXPECT_EQ("", output.Text());
}

namespace
{
    // Shared with the waiting thread, which keeps it alive if a wait never returns.
    struct Waiter
    {
        SystemSemaphore semaphore;
        std::promise<void> twoReturned;
        std::promise<void> thirdReturned;
    };
}

TEST(Semaphore, SystemSemaphoreCountsSignals)
{
    CapturedOutput output;
    auto waiter = std::make_shared<Waiter>();
    std::future<void> two = waiter->twoReturned.get_future();
    std::future<void> third = waiter->thirdReturned.get_future();
    // Two signals are pending before anyone waits.
    waiter->semaphore.Signal();
    waiter->semaphore.Signal();
    std::thread thread([waiter]() {
        waiter->semaphore.WaitForSignal();
        waiter->semaphore.WaitForSignal();
        waiter->twoReturned.set_value();
        waiter->semaphore.WaitForSignal();
        waiter->thirdReturned.set_value();
    });

    const bool twoPassed = two.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(twoPassed) << "two pending signals let two waits through";
    // Here the timeout is the expected outcome: both signals are used up, so the waiter should
    // still be asleep.
    EXPECT_EQ(std::future_status::timeout, third.wait_for(std::chrono::milliseconds(50)))
        << "a third wait returned with no signal left";
    waiter->semaphore.Signal();
    const bool thirdPassed = third.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(thirdPassed) << "the third signal wakes the sleeping waiter";
    // Joining a waiter that is still blocked would hang the test, so it is detached and its own
    // shared pointer keeps the semaphore and promises alive.
    if (twoPassed && thirdPassed)
        thread.join();
    else
        thread.detach();
    EXPECT_EQ("", output.Text());
}
