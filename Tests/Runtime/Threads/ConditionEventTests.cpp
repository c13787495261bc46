/*
 * Checks that a wait on a generation number ends once that number has moved on, whether Notify
 * comes before or during the wait, and otherwise ends at its time bound. Waits run through
 * std::async while the test thread watches their futures.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include "Runtime/Threads/ConditionEvent.h"

namespace
{
    // Long enough that a lost wake-up shows as a wait that outlasts the test's own bound.
    const double kLongBoundSeconds = 30.0;
    const auto kTestBound = std::chrono::seconds(10);

    TEST(ConditionEvent, NotifyWakesAWaiterLongBeforeItsBound)
    {
        for (int round = 0; round < 200; ++round)
        {
            ConditionEvent event;
            // Read before the waiter starts, so the Notify below counts as a change even if it
            // wins the race.
            const uint64_t seen = event.GetGeneration();
            std::atomic<bool> waiting{false};
            std::future<void> waiter = std::async(std::launch::async, [&] {
                waiting.store(true);
                event.WaitForChange(seen, kLongBoundSeconds);
            });
            while (!waiting.load())
                std::this_thread::yield();
            // Either before the waiter sleeps or after: both must end its wait.
            event.Notify();
            ASSERT_EQ(std::future_status::ready, waiter.wait_for(kTestBound)) << "round " << round;
            EXPECT_NE(seen, event.GetGeneration());
        }
    }

    TEST(ConditionEvent, AChangeBeforeTheWaitReturnsAtOnceAndNoChangeReturnsAtTheBound)
    {
        ConditionEvent event;
        const uint64_t seen = event.GetGeneration();
        event.Notify();
        std::future<void> moved = std::async(std::launch::async, [&] { event.WaitForChange(seen, kLongBoundSeconds); });
        EXPECT_EQ(std::future_status::ready, moved.wait_for(kTestBound));

        // The generation is read after the last Notify, so nothing changes and only the one
        // millisecond bound can end this wait.
        std::future<void> still = std::async(std::launch::async, [&] { event.WaitForChange(event.GetGeneration(), 0.001); });
        EXPECT_EQ(std::future_status::ready, still.wait_for(kTestBound));
    }
}
