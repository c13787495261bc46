/*
 * Runs the main loop: RunInMode repeatedly asks HandleOneSource for one piece of work, and sleeps
 * in WaitForEvent when there is none. Pending calls come first, then due display links, then SDL
 * events. A sleep ends at the deadline, at the next link's fire time or when an event arrives. The
 * event semaphore is the part meant for other threads; the link and pending lists have no lock.
 */
#include "Platform/UIKit/RunLoop.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <semaphore.h>
#include <time.h>

#include "Platform/UIKit/CADisplayLink.h"

const char* const kCFRunLoopDefaultMode = "kCFRunLoopDefaultMode";
const char* const UITrackingRunLoopMode = "UITrackingRunLoopMode";
const char* const NSRunLoopCommonModes = "kCFRunLoopCommonModes";

// The monotonic clock does not jump when the wall clock is set, so deadlines built on it hold.
double MonotonicSeconds()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

namespace
{
    // Woken by every event SDL queues, from any thread. SDL's own wait polls in 1 ms steps
    // unless the video driver can wait for its display, which the headless drivers cannot.
    sem_t gEventQueued;
    bool gEventSemaphoreMade = false;

    int WakeOnEvent(void*, SDL_Event* event)
    {
        // Every poll queues a sentinel of its own.
        if (event->type != SDL_POLLSENTINEL)
            sem_post(&gEventQueued);
        // SDL ignores what an event watch returns.
        return 0;
    }

    // With no video driver at all the answer is false, which selects the semaphore wait.
    bool DriverWaitsForItsDisplay()
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    }
}

void RunLoop::WaitForEvent(int milliseconds)
{
    if (DriverWaitsForItsDisplay())
    {
        SDL_WaitEventTimeout(nullptr, milliseconds);
        return;
    }
    // The semaphore is made once and kept. If that fails, SDL's own wait is used, and creation is
    // tried again next time.
    if (!gEventSemaphoreMade)
        gEventSemaphoreMade = sem_init(&gEventQueued, 0, 0) == 0;
    if (!gEventSemaphoreMade)
    {
        SDL_WaitEventTimeout(nullptr, milliseconds);
        return;
    }
    // Stopping SDL's events drops every watch: this one goes in again for each wait.
    SDL_DelEventWatch(&WakeOnEvent, nullptr);
    // The removal just before keeps a surviving watch from being registered twice.
    SDL_AddEventWatch(&WakeOnEvent, nullptr);
    // The watch runs just before the event enters the queue: after a wake that found
    // nothing, look again soon.
    if (m_WokenWithoutEvent)
        milliseconds = std::min(milliseconds, 1);
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += long(milliseconds % 1000) * 1000000L;
    // The wait takes an absolute time whose nanoseconds must stay below one second. For 1500 ms
    // from 10 s and 700000000 ns, the sum is 11 s and 1200000000 ns, carried to 12 s and 200000000
    // ns.
    if (until.tv_nsec >= 1000000000L)
    {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    // A signal ends the wait too (the quit SDL makes of it comes with the next poll).
    const bool woken = sem_clockwait(&gEventQueued, CLOCK_MONOTONIC, &until) == 0;
    // Several events may have posted during one wait; leftover counts would end later waits at
    // once with nothing to handle.
    while (sem_trywait(&gEventQueued) == 0)
    {
    }
    // Peeking leaves the event in the queue for HandleOneSource to poll.
    m_WokenWithoutEvent = woken && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
}

RunLoop& RunLoop::Main()
{
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::SetClock(RunLoopClock clock)
{
    m_Clock = std::move(clock);
}

double RunLoop::Now() const
{
    return m_Clock ? m_Clock() : MonotonicSeconds();
}

void RunLoop::SetEventHandler(EventHandler handler)
{
    m_EventHandler = std::move(handler);
}

void RunLoop::PerformOnNextTurn(std::function<void()> call)
{
    m_Pending.push_back(std::move(call));
}

void RunLoop::AddDisplayLink(CADisplayLink* link, const char* mode)
{
    // Modes are compared by text, not by pointer. The common modes stand for both the default and
    // the tracking mode.
    const bool common = std::strcmp(mode, NSRunLoopCommonModes) == 0;
    const bool def = common || std::strcmp(mode, kCFRunLoopDefaultMode) == 0;
    const bool tracking = common || std::strcmp(mode, UITrackingRunLoopMode) == 0;
    for (LinkEntry& e : m_Links)
    {
        if (e.link == link)
        {
            // Adding a link again widens its modes instead of making a second entry, so it is not
            // walked twice in a turn.
            e.defaultMode = e.defaultMode || def;
            e.trackingMode = e.trackingMode || tracking;
            return;
        }
    }
    m_Links.push_back(LinkEntry{link, def, tracking});
}

void RunLoop::RemoveDisplayLink(CADisplayLink* link)
{
    m_Links.erase(std::remove_if(m_Links.begin(), m_Links.end(), [&](const LinkEntry& e) { return e.link == link; }),
                  m_Links.end());
}

double RunLoop::NextTimerTime(bool defaultMode, bool trackingMode) const
{
    // Infinity means no running link in these modes, and the caller's minimum then picks the
    // deadline.
    double next = HUGE_VAL;
    for (const LinkEntry& e : m_Links)
        if (((defaultMode && e.defaultMode) || (trackingMode && e.trackingMode)) && !e.link->isPaused())
            next = std::min(next, e.link->NextFireTime());
    return next;
}

bool RunLoop::HandleOneSource(bool defaultMode, bool trackingMode)
{
    if (defaultMode && !m_Pending.empty())
    {
        // The call leaves the queue before it runs, so it can queue more work or run the loop
        // again without being repeated. Calls wait while only the tracking mode runs.
        std::function<void()> call = std::move(m_Pending.front());
        m_Pending.erase(m_Pending.begin());
        call();
        return true;
    }

    // A link may fire the run loop again from its callback (the frame tick drains events):
    // walk a copy, and only links still registered.
    const double now = Now();
    const std::vector<LinkEntry> links = m_Links;
    for (const LinkEntry& e : links)
    {
        if (!((defaultMode && e.defaultMode) || (trackingMode && e.trackingMode)))
            continue;
        // Registration is checked before the link is touched, because an earlier callback may have
        // removed it and its object may be gone.
        bool registered = false;
        for (const LinkEntry& current : m_Links)
            registered = registered || current.link == e.link;
        if (registered && e.link->FireIfDue(now))
            return true;
    }

    if (SDL_WasInit(SDL_INIT_EVENTS))
    {
        SDL_Event event;
        if (SDL_PollEvent(&event))
        {
            if (m_EventHandler)
                m_EventHandler(event);
            return true;
        }
    }
    return false;
}

CFRunLoopRunResult RunLoop::RunInMode(const char* mode, double seconds, bool returnAfterSourceHandled)
{
    // The destructor lowers the depth on each way out, including an exception from a handler.
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } running(m_RunDepth);
    // A stop requested before this run began does not end it.
    m_StopRequested = false;
    const bool common = std::strcmp(mode, NSRunLoopCommonModes) == 0;
    const bool defaultMode = common || std::strcmp(mode, kCFRunLoopDefaultMode) == 0;
    const bool trackingMode = common || std::strcmp(mode, UITrackingRunLoopMode) == 0;
    // Zero or negative seconds put the deadline at the present moment; work that is already
    // waiting is still handled.
    const double deadline = Now() + (seconds > 0.0 ? seconds : 0.0);
    for (;;)
    {
        if (m_StopRequested)
        {
            m_StopRequested = false;
            return kCFRunLoopRunStopped;
        }
        if (HandleOneSource(defaultMode, trackingMode))
        {
            // Tested before returnAfterSourceHandled, so a stop made by the handled source is
            // reported as a stop.
            if (m_StopRequested)
            {
                m_StopRequested = false;
                return kCFRunLoopRunStopped;
            }
            if (returnAfterSourceHandled)
                return kCFRunLoopRunHandledSource;
            continue;
        }
        const double now = Now();
        // The deadline is checked only when nothing was ready, so steady work can carry a run past
        // it. Without SDL events there is nothing to wait on, and the run ends.
        if (now >= deadline || !SDL_WasInit(SDL_INIT_EVENTS))
            return kCFRunLoopRunTimedOut;
        const double until = std::min(deadline, NextTimerTime(defaultMode, trackingMode));
        // Rounding up avoids a busy loop: 0.4 ms left becomes a wait of 1 ms, where truncation
        // would give 0. A link that is already due gives no wait, and the next pass fires it.
        const int ms = (int)std::ceil((until - now) * 1000.0);
        if (ms > 0)
            WaitForEvent(ms);
    }
}

CFRunLoopRunResult CFRunLoopRunInMode(const char* mode, double seconds, bool returnAfterSourceHandled)
{
    return RunLoop::Main().RunInMode(mode, seconds, returnAfterSourceHandled);
}
