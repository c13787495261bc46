/*
 * Each thread's live scopes form a stack through m_Outer. An inner scope first books the outer
 * one's time so far, then restarts its clock on leaving, and all sums meet in one locked table.
 */
#include "Runtime/Utilities/StartupTimes.h"

#include <time.h>
#include <mutex>

namespace
{
    // Shaders may also load on the loading thread: the sums are locked, the open scopes kept
    // per thread.
    std::mutex gLock;
    StartupPhaseTime gTimes[kStartupPhaseCount] = {};
    thread_local StartupPhaseScope* tInnermost = nullptr;

    double Now()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
    }

    void Add(StartupPhase phase, double milliseconds, int count)
    {
        std::lock_guard<std::mutex> hold(gLock);
        gTimes[phase].milliseconds += milliseconds;
        gTimes[phase].count += count;
    }
}

StartupPhaseTime GetStartupTime(StartupPhase phase)
{
    std::lock_guard<std::mutex> hold(gLock);
    return gTimes[phase];
}

StartupPhaseScope::StartupPhaseScope(StartupPhase phase) : m_Phase(phase), m_Start(Now()), m_Outer(tInnermost)
{
    // Count 0, because the outer scope counts itself once, in its own destructor.
    if (m_Outer != nullptr)
        Add(m_Outer->m_Phase, m_Start - m_Outer->m_Start, 0);
    tInnermost = this;
}

StartupPhaseScope::~StartupPhaseScope()
{
    const double end = Now();
    Add(m_Phase, end - m_Start, 1);
    tInnermost = m_Outer;
    // Outer 0 to 100 ms with inner 30 to 50 books 30 + 50 outer, 20 inner.
    if (m_Outer != nullptr)
        m_Outer->m_Start = end;
}
