#include "Runtime/Input/TimeManager.h"

#include <cmath>
#include <cstring>
#include "Runtime/Utilities/StartupClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const float kDefaultFixedStep = 0.02f;
    const float kDefaultMaximumStep = 1.0f / 3.0f;
    // The first advancing frame after a reset, a pause or a level load takes this step.
    const float kNominalFrameStep = 0.02f;
    // Game time always moves forward by at least this much a frame.
    const float kMinimumFrameStep = 0.00001f;
    const float kMinimumFixedStep = 0.0001f;
    const float kMaximumFixedStep = 10.0f;
    const float kMaximumTimeScale = 100.0f;
    const int kTimeSettingMetaFlags = 2048;

    TimeManager::ClockFunction* gClock = nullptr;

    // A step that is not a number counts as too small: the fixed-update loop must end.
    float ClampFixedStep(float step)
    {
        return step >= kMinimumFixedStep ? std::fmin(step, kMaximumFixedStep) : kMinimumFixedStep;
    }
}

float CalcInvDeltaTime(float step)
{
    return step > 0.00001f ? 1.0f / step : 1.0f;
}

IMPLEMENT_CLASS(TimeManager)
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

TimeManager::TimeManager(MemLabelId label)
    : GlobalGameManager(label)
{
    std::memset(&fixedTime, 0, sizeof(fixedTime));
    std::memset(&frameTime, 0, sizeof(frameTime));
    std::memset(&activeTime, 0, sizeof(activeTime));
    firstFrameAfterReset = false;
    firstFrameAfterPause = false;
    firstFixedStep = false;
    frameCount = 0;
    renderFrameCount = 0;
    clockOrigin = 0.0;
    startupOrigin = 0.0;
    levelLoadOffset = 0.0;
    inFixedStep = false;

    m_TimeScale = 1.0f;
    fixedTime.deltaTime = kDefaultFixedStep;
    fixedTime.smoothDeltaTime = kDefaultFixedStep;
    maximumDeltaTime = kDefaultMaximumStep;
    ResetTime();
}

TimeManager::~TimeManager()
{
}

void TimeManager::SetClock(ClockFunction* clock)
{
    gClock = clock;
}

double TimeManager::ReadClock()
{
    return gClock != nullptr ? gClock() : GetTimeSinceStartup();
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(fixedTime.deltaTime, "Fixed Timestep", kTimeSettingMetaFlags);
    transfer.Transfer(maximumDeltaTime, "Maximum Allowed Timestep", kTimeSettingMetaFlags);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kTimeSettingMetaFlags);
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    fixedTime.deltaTime = ClampFixedStep(fixedTime.deltaTime);
    // Written as a negated test so that a stored maximum that is not a number is repaired too.
    if (!(maximumDeltaTime >= fixedTime.deltaTime))
        maximumDeltaTime = fixedTime.deltaTime;
    // The range SetTimeScale accepts; a scale that is not a number becomes the default.
    if (!(m_TimeScale >= 0.0f))
        m_TimeScale = std::isnan(m_TimeScale) ? 1.0f : 0.0f;
    else if (m_TimeScale > kMaximumTimeScale)
        m_TimeScale = kMaximumTimeScale;
}

void TimeManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    fixedTime.inverseDeltaTime = 1.0f / fixedTime.deltaTime;
    fixedTime.smoothDeltaTime = fixedTime.deltaTime;
}

void TimeManager::SmoothDeltaTime(float step)
{
    frameTime.smoothingWeight = frameTime.smoothingWeight * 0.8f + 0.2f;
    const float alpha = 0.2f / frameTime.smoothingWeight;
    frameTime.smoothDeltaTime = step * alpha + frameTime.smoothDeltaTime * (1.0f - alpha);
}

void TimeManager::SetTime(double time)
{
    frameTime.previousTime = frameTime.currentTime;
    frameTime.currentTime = time;
    frameTime.deltaTime = float(time - frameTime.previousTime);
    frameTime.inverseDeltaTime = CalcInvDeltaTime(frameTime.deltaTime);
    SmoothDeltaTime(frameTime.deltaTime);
    activeTime = frameTime;
    // The clock read against the origin continues from the new time.
    clockOrigin = ReadClock() - time;
}

void TimeManager::Update()
{
    ++frameCount;
    ++renderFrameCount;

    if (firstFrameAfterReset)
    {
        firstFrameAfterReset = false;
        return;
    }

    const double current = frameTime.currentTime;
    if (firstFrameAfterPause)
    {
        firstFrameAfterPause = false;
        SetTime(current + double(kNominalFrameStep * m_TimeScale));
        // The nominal step says nothing about the real frame rate: smoothing starts afresh.
        frameTime.smoothingWeight = 0.0f;
        activeTime.smoothingWeight = 0.0f;
        return;
    }

    const double now = ReadClock() - clockOrigin;
    const double elapsed = now - current;
    if (elapsed > double(maximumDeltaTime))
    {
        // SetTime moves the origin, so the real time beyond the maximum is dropped.
        SetTime(current + double(maximumDeltaTime * m_TimeScale));
    }
    else if (elapsed < double(kMinimumFrameStep))
    {
        SetTime(current + double(kMinimumFrameStep * m_TimeScale));
    }
    else if (std::fabs(m_TimeScale - 1.0f) < 0.000001f)
    {
        // Real time as it is, without moving the origin.
        frameTime.previousTime = current;
        frameTime.currentTime = now;
        frameTime.deltaTime = float(elapsed);
        frameTime.inverseDeltaTime = CalcInvDeltaTime(frameTime.deltaTime);
        SmoothDeltaTime(frameTime.deltaTime);
        activeTime = frameTime;
    }
    else
    {
        SetTime(current + double(float(elapsed) * m_TimeScale));
    }
}

bool TimeManager::StepFixedTime()
{
    // Frame time advances by at most the maximum step times the scale a frame, so fixed time
    // never lags by more; a lag beyond it (or one that is not a number) is dropped. A step
    // too small to move fixed time at its magnitude ends the loop too.
    const double frameAdvanceLimit = double(maximumDeltaTime) * double(m_TimeScale) + double(fixedTime.deltaTime);
    if (!firstFixedStep && !(frameTime.currentTime - fixedTime.currentTime <= frameAdvanceLimit))
    {
        if (std::isfinite(frameTime.currentTime) && std::isfinite(frameAdvanceLimit))
            fixedTime.currentTime = frameTime.currentTime - frameAdvanceLimit;
        else if (std::isfinite(frameTime.currentTime))
            fixedTime.currentTime = frameTime.currentTime;
    }
    const double next = fixedTime.currentTime + double(fixedTime.deltaTime);
    const bool reachable = next <= frameTime.currentTime && next > fixedTime.currentTime && std::isfinite(frameTime.currentTime);
    if (!reachable && !firstFixedStep)
    {
        activeTime = frameTime;
        inFixedStep = false;
        return false;
    }

    fixedTime.previousTime = fixedTime.currentTime;
    if (!firstFixedStep)
        fixedTime.currentTime = next;
    activeTime = fixedTime;
    inFixedStep = true;
    firstFixedStep = false;
    return true;
}

void TimeManager::ResetTime()
{
    frameTime.currentTime = 0.0;
    frameTime.previousTime = 0.0;
    frameTime.deltaTime = kNominalFrameStep;
    frameTime.inverseDeltaTime = 50.0f;
    frameTime.smoothDeltaTime = 0.0f;
    frameTime.smoothingWeight = 0.0f;

    fixedTime.currentTime = 0.0;
    fixedTime.previousTime = 0.0;
    fixedTime.inverseDeltaTime = 1.0f / fixedTime.deltaTime;

    activeTime = frameTime;

    firstFrameAfterReset = true;
    firstFrameAfterPause = true;
    firstFixedStep = true;
    frameCount = 0;
    renderFrameCount = 0;

    clockOrigin = ReadClock();
    startupOrigin = clockOrigin;
    levelLoadOffset = 0.0;
}

void TimeManager::DidFinishLoadingLevel()
{
    levelLoadOffset = -frameTime.currentTime;
    firstFrameAfterReset = true;
    firstFrameAfterPause = true;
}

void TimeManager::SetPausedFlag(bool /*paused*/)
{
    firstFrameAfterPause = true;
}

void TimeManager::SetFixedDeltaTime(float step)
{
    step = ClampFixedStep(step);
    fixedTime.deltaTime = step;
    fixedTime.smoothDeltaTime = step;
    fixedTime.inverseDeltaTime = 1.0f / step;
    if (!(maximumDeltaTime >= step))
        maximumDeltaTime = step;
}

void TimeManager::SetTimeScale(float scale)
{
    // A scale that is not a number fails both tests.
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
        m_TimeScale = scale;
    else
        ReportMessage("Time.timeScale is out of range. Needs to be between 0 and 100.", 0, "", 360, kReportError, 0);
}

double TimeManager::GetRealtime() const
{
    return ReadClock() - startupOrigin;
}

TimeManager& GetTimeManager()
{
    return *static_cast<TimeManager*>(GetManagerFromTable(ManagerContext::kTimeManager));
}
