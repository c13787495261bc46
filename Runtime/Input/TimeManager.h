#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// One set of clock values. Game time is kept in double seconds; step lengths are float32.
struct TimeRecord
{
    double currentTime;
    double previousTime;
    float deltaTime;
    float smoothDeltaTime;
    // Grows from 0 towards 1; the filter trusts its history more as it grows.
    float smoothingWeight;
    float inverseDeltaTime;
};

// 1 / step, or 1 for a step too short to invert (not greater than 0.00001).
float CalcInvDeltaTime(float step);

// Owns game time: once per frame Update turns the clock into the frame's game time (scaled,
// bounded by the maximum step, smoothed), then the player loop runs fixed steps while
// StepFixedTime answers true. Main thread only.
class TimeManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TimeManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Seconds of a monotonic clock.
    typedef double ClockFunction();

    explicit TimeManager(MemLabelId label);
    ~TimeManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // The manager's per-frame slot.
    virtual void Update();

    // True while one more fixed step is to run this frame; the last call of a frame leaves the
    // active record a copy of the frame record.
    bool StepFixedTime();
    void SetTime(double time);
    // Game time, the frame counters and the real time since start-up all restart from 0.
    void ResetTime();
    // The next frame does not advance and the one after advances by one nominal step, so
    // loading time never shows up as a long step.
    void DidFinishLoadingLevel();
    // Pausing or resuming alike: the next advancing frame takes one nominal step instead of
    // the real time spent away.
    void SetPausedFlag(bool paused);
    // Clamped to 0.0001 .. 10; raises the maximum step to at least the fixed step.
    void SetFixedDeltaTime(float step);
    // Accepts 0 to 100; anything else is reported and the scale stays.
    void SetTimeScale(float scale);
    // Seconds since the last ResetTime, unscaled.
    double GetRealtime() const;

    // What readers see: the fixed record while a fixed step runs, otherwise the frame record.
    const TimeRecord& GetActiveTime() const { return activeTime; }
    const TimeRecord& GetFrameTime() const { return frameTime; }
    const TimeRecord& GetFixedTime() const { return fixedTime; }
    float GetFixedDeltaTime() const { return fixedTime.deltaTime; }
    float GetMaximumDeltaTime() const { return maximumDeltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return frameCount; }
    int GetRenderFrameCount() const { return renderFrameCount; }
    bool IsInFixedStep() const { return inFixedStep; }
    double GetLevelLoadOffset() const { return levelLoadOffset; }
    double GetTimeSinceLevelLoad() const { return activeTime.currentTime + levelLoadOffset; }

    // The clock every time manager reads; null restores GetTimeSinceStartup. Tests install
    // their own so that nothing waits in real time.
    static void SetClock(ClockFunction* clock);
    static double ReadClock();

private:
    void SmoothDeltaTime(float step);

    TimeRecord fixedTime;
    TimeRecord frameTime;
    TimeRecord activeTime;
    bool firstFrameAfterReset;
    bool firstFrameAfterPause;
    bool firstFixedStep;
    int frameCount;
    int renderFrameCount;
    // The clock reading that corresponds to game time 0 of the frame record; moved whenever
    // game time departs from real time.
    double clockOrigin;
    double startupOrigin;
    // Minus the frame time at the end of the last level load.
    double levelLoadOffset;
    bool inFixedStep;
    float m_TimeScale;
    float maximumDeltaTime;
};

TimeManager& GetTimeManager();
