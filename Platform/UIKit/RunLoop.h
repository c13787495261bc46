#pragma once

#include <functional>
#include <vector>

union SDL_Event;
class CADisplayLink;

// Run-loop modes. Display links added in the common modes fire in both the default and the
// tracking mode; calls queued with PerformOnNextTurn run in the default mode only.
extern const char* const kCFRunLoopDefaultMode;
extern const char* const UITrackingRunLoopMode;
extern const char* const NSRunLoopCommonModes;

enum CFRunLoopRunResult
{
    kCFRunLoopRunFinished = 1,
    kCFRunLoopRunStopped = 2,
    kCFRunLoopRunTimedOut = 3,
    kCFRunLoopRunHandledSource = 4
};

// Seconds on a monotonic clock.
typedef std::function<double()> RunLoopClock;
double MonotonicSeconds(); // clock_gettime(CLOCK_MONOTONIC)

// The main thread's run loop. Its sources: the window-system events (SDL's queue, when the
// SDL event subsystem is up), the calls queued for the next turn, and the display links'
// frame timers. Main thread only.
class RunLoop
{
public:
    static RunLoop& Main();

    // The clock every timer and touch timestamp uses; MonotonicSeconds unless set (tests).
    void SetClock(RunLoopClock clock);
    double Now() const;

    // Where window-system events go (the application installs itself). Null drops them.
    typedef std::function<void(const SDL_Event&)> EventHandler;
    void SetEventHandler(EventHandler handler);

    // One run of the loop in a mode: handles ready sources until the time is up, or returns
    // after the first one when returnAfterSourceHandled. Waits for window-system events in
    // between (never past the next display-link fire time); with the SDL event subsystem
    // down it does not wait and the time counts as up once nothing is ready.
    CFRunLoopRunResult RunInMode(const char* mode, double seconds, bool returnAfterSourceHandled);

    // Ends the current RunInMode with kCFRunLoopRunStopped (from a handler); nothing when
    // the loop is not running.
    void Stop() { m_StopRequested = m_RunDepth > 0; }

    void PerformOnNextTurn(std::function<void()> call);

    // Display links register themselves (CADisplayLink::addToRunLoop / invalidate).
    void AddDisplayLink(CADisplayLink* link, const char* mode);
    void RemoveDisplayLink(CADisplayLink* link);

private:
    bool HandleOneSource(bool defaultMode, bool trackingMode);
    // Sleeps until a window-system event arrives or the time is up.
    void WaitForEvent(int milliseconds);
    double NextTimerTime(bool defaultMode, bool trackingMode) const;

    struct LinkEntry
    {
        CADisplayLink* link;
        bool defaultMode;
        bool trackingMode;
    };
    RunLoopClock m_Clock;
    EventHandler m_EventHandler;
    std::vector<std::function<void()>> m_Pending;
    std::vector<LinkEntry> m_Links;
    bool m_StopRequested = false;
    int m_RunDepth = 0;
    // A wake by an event whose poll found nothing yet: the next wait is short.
    bool m_WokenWithoutEvent = false;
};

// = RunLoop::Main().RunInMode.
CFRunLoopRunResult CFRunLoopRunInMode(const char* mode, double seconds, bool returnAfterSourceHandled);

// Groups view changes; nothing composites here, so both are no-ops kept for the call order.
struct CATransaction
{
    static void begin() {}
    static void commit() {}
};
