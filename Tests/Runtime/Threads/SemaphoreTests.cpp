#include <gtest/gtest.h>
#include <atomic>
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
            if (c->inside.fetch_add(1) != 0)
                c->overlaps.fetch_add(1);
            c->counter++;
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
    EXPECT_EQ(long(kThreads) * kIncrements, contention.counter);
    EXPECT_EQ("", output.Text());
}

TEST(Semaphore, SystemSemaphoreCountsSignals)
{
    SystemSemaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal(); // both return at once: two signals are pending
    semaphore.WaitForSignal();
}
