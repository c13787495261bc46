#include <gtest/gtest.h>

#include <SDL.h>
#include <thread>
#include <vector>

#include "Platform/UIKit/CADisplayLink.h"
#include "Platform/UIKit/RunLoop.h"

namespace
{
// The main run loop on a clock the test moves; nothing waits in real time.
class RunLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { RunLoop::Main().SetClock([this] { return now; }); }
    void TearDown() override { RunLoop::Main().SetClock(nullptr); }

    void At(double refreshes) { now = refreshes * CADisplayLink::kRefreshPeriod; }
    // Handles everything ready now in a mode; answers how many sources were handled.
    int Drain(const char* mode)
    {
        int handled = 0;
        while (RunLoop::Main().RunInMode(mode, 0.0, true) == kCFRunLoopRunHandledSource)
            ++handled;
        return handled;
    }

    double now = 0.0;
};
} // namespace

TEST_F(RunLoopTest, DisplayLinkFiresEveryFrameIntervalAndSkipsMissedRefreshes)
{
    struct Case
    {
        int interval;
        std::vector<double> steps;       // clock positions, in refreshes
        std::vector<double> firedAt;     // refresh timestamps of the firings
    };
    const Case cases[] = {
        {1, {0.5, 1, 1.5, 2, 3}, {1, 2, 3}},
        {2, {1, 2, 3, 4, 5}, {1, 3, 5}},
        {3, {1, 2, 3, 4}, {1, 4}},
        {0, {1, 2}, {1, 2}},          // below 1 runs as 1
        {2, {1, 9.5, 10, 11}, {1, 9, 11}}, // late: one firing, then the interval counts from it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.interval);
        At(0);
        std::vector<double> fired;
        CADisplayLink link([&] { fired.push_back(link.timestamp() / CADisplayLink::kRefreshPeriod); });
        link.setFrameInterval(c.interval);
        link.addToRunLoop(RunLoop::Main(), NSRunLoopCommonModes);
        for (double step : c.steps)
        {
            At(step);
            Drain(kCFRunLoopDefaultMode);
        }
        ASSERT_EQ(c.firedAt.size(), fired.size());
        for (size_t i = 0; i < fired.size(); ++i)
            EXPECT_NEAR(c.firedAt[i], fired[i], 1e-6);
    }
}

TEST_F(RunLoopTest, ModesPausingAndInvalidationDecideWhichLinksFire)
{
    At(0);
    int common = 0, defaultOnly = 0;
    CADisplayLink commonLink([&] { ++common; });
    CADisplayLink defaultLink([&] { ++defaultOnly; });
    commonLink.addToRunLoop(RunLoop::Main(), NSRunLoopCommonModes);
    defaultLink.addToRunLoop(RunLoop::Main(), kCFRunLoopDefaultMode);

    At(1);
    EXPECT_EQ(1, Drain(UITrackingRunLoopMode));
    EXPECT_EQ(1, common);
    EXPECT_EQ(0, defaultOnly);

    commonLink.setPaused(true);
    At(2);
    EXPECT_EQ(1, Drain(kCFRunLoopDefaultMode));
    EXPECT_EQ(1, common);
    EXPECT_EQ(1, defaultOnly);

    commonLink.setPaused(false);
    defaultLink.invalidate();
    At(3);
    EXPECT_EQ(1, Drain(kCFRunLoopDefaultMode));
    EXPECT_EQ(2, common);
    EXPECT_EQ(1, defaultOnly);
    EXPECT_EQ(kCFRunLoopRunTimedOut, RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 0.0, true));
}

// The frame tick's pattern: pause the link, drain the tracking mode in 1 ms slices, resume.
// Calls queued for the next turn wait for the default mode; the paused link does not re-enter.
TEST_F(RunLoopTest, TickDrainsTrackingModeWithoutRunningQueuedCallsOrItself)
{
    At(0);
    std::vector<std::string> order;
    CADisplayLink* linkPtr = nullptr;
    CADisplayLink link([&] {
        order.push_back("tick");
        linkPtr->setPaused(true);
        RunLoop::Main().PerformOnNextTurn([&] { order.push_back("queued"); });
        At(5); // the frame ran long: the link is due again, but paused
        while (CFRunLoopRunInMode(UITrackingRunLoopMode, 0.001, true) == kCFRunLoopRunHandledSource)
            order.push_back("event");
        linkPtr->setPaused(false);
    });
    linkPtr = &link;
    link.addToRunLoop(RunLoop::Main(), NSRunLoopCommonModes);

    At(1);
    EXPECT_EQ(kCFRunLoopRunHandledSource, RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 0.0, true));
    EXPECT_EQ((std::vector<std::string>{"tick"}), order);
    Drain(kCFRunLoopDefaultMode);
    EXPECT_EQ((std::vector<std::string>{"tick", "queued", "tick", "queued"}), order);
    link.invalidate();
    Drain(kCFRunLoopDefaultMode);
}

// Headless there is no display to wait on: the loop sleeps on its own until an event is
// queued, from any thread, or the time is up.
TEST(RunLoopEvents, AnEventQueuedFromAnotherThreadEndsTheWait)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    int handled = 0;
    RunLoop::Main().SetEventHandler([&](const SDL_Event& e) { handled += e.type == SDL_USEREVENT ? 1 : 0; });
    for (int round = 0; round < 50; ++round)
    {
        std::thread pusher([] {
            SDL_Event event = {};
            event.type = SDL_USEREVENT;
            SDL_PushEvent(&event);
        });
        // Far longer than the test would take: a missed wake-up times the run out.
        const CFRunLoopRunResult result = RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 5.0, true);
        pusher.join();
        ASSERT_EQ(kCFRunLoopRunHandledSource, result) << "round " << round;
        ASSERT_EQ(round + 1, handled);
    }
    EXPECT_EQ(kCFRunLoopRunTimedOut, RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 0.002, true));
    RunLoop::Main().SetEventHandler(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
