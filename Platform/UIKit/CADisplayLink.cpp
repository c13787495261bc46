#include "Platform/UIKit/CADisplayLink.h"

#include <cmath>

#include "Platform/UIKit/RunLoop.h"

namespace
{
// The refresh a time falls in; the tolerance keeps k/60 computed in floating point in
// refresh k.
long long RefreshIndex(double time)
{
    return (long long)std::floor(time / CADisplayLink::kRefreshPeriod + 1e-6);
}
} // namespace

CADisplayLink::CADisplayLink(std::function<void()> callback) : m_Callback(std::move(callback))
{
}

CADisplayLink::~CADisplayLink()
{
    invalidate();
}

void CADisplayLink::addToRunLoop(RunLoop& runLoop, const char* mode)
{
    if (!m_RunLoop)
        m_NextRefresh = RefreshIndex(runLoop.Now()) + 1;
    m_RunLoop = &runLoop;
    runLoop.AddDisplayLink(this, mode);
}

void CADisplayLink::invalidate()
{
    if (m_RunLoop)
        m_RunLoop->RemoveDisplayLink(this);
    m_RunLoop = nullptr;
}

void CADisplayLink::setFrameInterval(int interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
}

void CADisplayLink::setPaused(bool paused)
{
    m_Paused = paused;
}

double CADisplayLink::NextFireTime() const
{
    return (double)m_NextRefresh * kRefreshPeriod;
}

bool CADisplayLink::FireIfDue(double now)
{
    if (m_Paused || !m_RunLoop)
        return false;
    const long long current = RefreshIndex(now);
    if (current < m_NextRefresh)
        return false;
    m_Timestamp = (double)current * kRefreshPeriod;
    m_NextRefresh = current + m_FrameInterval;
    if (m_Callback)
        m_Callback();
    return true;
}
