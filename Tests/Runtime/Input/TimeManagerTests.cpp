/*
 * Drives a TimeManager through player-loop frames on a hand-moved clock and checks the frame time,
 * fixed time, smoothing and counters that result. Frame advances the clock, calls Update once and
 * then drains StepFixedTime. After ResetTime the first frame does not advance and the second takes
 * a nominal 0.02 s times the scale, so tests of real-time behaviour run Prime first. Other tests
 * patch serialised bytes and pass them through ReadObjectBytes, CheckConsistency and
 * AwakeAfterLoad, in that order, to see how stored settings are repaired.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Input/InputTestSupport.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Time = CreateManager<TimeManager>();
        ASSERT_NE(nullptr, m_Time);
        // GetTimeManager answers from this table, so the instance under test has to be entered
        // before a test calls it.
        SetManagerInTable(ManagerContext::kTimeManager, m_Time);
    }
    void TearDown() override { Object::DestroyObject(m_Time); }

    TimeManager& Time() { return *m_Time; }

    // One player-loop frame after realSeconds of real time: Update, then the fixed steps.
    // Answers how many fixed steps ran; fixedTimes gets the fixed time each step saw.
    int Frame(double realSeconds, std::vector<double>* fixedTimes = nullptr)
    {
        // The clock has to move before Update, which takes its reading then; advancing afterwards
        // would shift the time into the next frame.
        m_Clock.Advance(realSeconds);
        m_Time->Update();
        int steps = 0;
        // A true answer means a fixed step is active and due to run; the false answer that ends
        // the loop also makes frame time active again. The cap turns an endless loop into a
        // failure: StepFixedTime is called before the count is tested, so stopping at the cap
        // leaves a fixed step active and the check after the loop fails.
        while (m_Time->StepFixedTime() && steps < 100000)
        {
            EXPECT_TRUE(m_Time->IsInFixedStep());
            EXPECT_EQ(m_Time->GetFixedTime().currentTime, m_Time->GetActiveTime().currentTime);
            if (fixedTimes != nullptr)
                fixedTimes->push_back(m_Time->GetActiveTime().currentTime);
            ++steps;
        }
        EXPECT_FALSE(m_Time->IsInFixedStep());
        EXPECT_EQ(m_Time->GetFrameTime().currentTime, m_Time->GetActiveTime().currentTime);
        EXPECT_LE(m_Time->GetFixedTime().currentTime, m_Time->GetFrameTime().currentTime);
        return steps;
    }

    // The reset frame and the nominal frame, so that the next frame reads the clock.
    void Prime()
    {
        // The half seconds are arbitrary, as neither frame uses them. This holds only straight
        // after creation or ResetTime; at any other point both frames would advance by real time.
        Frame(0.5);
        Frame(0.5);
    }

    double Now() const { return m_Time->GetFrameTime().currentTime; }

    // As a member, the clock is installed before SetUp creates the manager and is removed only
    // after TearDown has destroyed it.
    FakeClock m_Clock;
    TimeManager* m_Time = nullptr;
};
}

TEST_F(TimeManagerTest, StartsWithTheDefaultStepsAndTheClassEntry)
{
    EXPECT_FLOAT_EQ(0.02f, Time().GetFixedDeltaTime());
    EXPECT_EQ(0.33333334f, Time().GetMaximumDeltaTime());
    EXPECT_EQ(1.0f, Time().GetTimeScale());
    EXPECT_EQ(0, Time().GetFrameCount());
    EXPECT_EQ(0.0, Time().GetActiveTime().currentTime);
    EXPECT_EQ(0.02f, Time().GetActiveTime().deltaTime);
    EXPECT_EQ(50.0f, Time().GetActiveTime().inverseDeltaTime);
    EXPECT_EQ(0.02f, Time().GetFixedTime().smoothDeltaTime);
    EXPECT_EQ(&Time(), &GetTimeManager());

    // The record is looked up by number, which works because CreateManager ran
    // EnsureInputTestModel in SetUp.
    const ClassRecord* record = Object::GetClassRecord(5);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("TimeManager", record->className);
    EXPECT_EQ(6, Object::GetSuperClassID(5));
    EXPECT_FALSE(record->isAbstract);
    EXPECT_EQ(5, Time().GetClassIDOfInstance());
    EXPECT_STREQ("TimeManager", Time().GetName());
}

TEST_F(TimeManagerTest, FirstFramesAfterResetIgnoreTheClock)
{
    struct Case { float scale; };
    // The three scales share one manager, so each later round also proves that ResetTime clears
    // what the round before left behind.
    for (const Case c : {Case{1.0f}, Case{2.0f}, Case{0.5f}})
    {
        SCOPED_TRACE(c.scale);
        Time().SetTimeScale(c.scale);
        Time().ResetTime();

        // The reset frame: no advance whatever the clock says, one fixed step at fixed time 0.
        std::vector<double> fixed;
        EXPECT_EQ(1, Frame(5.0, &fixed));
        EXPECT_EQ(std::vector<double>{0.0}, fixed);
        EXPECT_EQ(0.0, Now());
        EXPECT_EQ(0.02f, Time().GetActiveTime().deltaTime);
        EXPECT_EQ(50.0f, Time().GetActiveTime().inverseDeltaTime);
        EXPECT_EQ(1, Time().GetFrameCount());

        // The nominal frame: exactly 0.02 x scale, smoothed to the same.
        Frame(7.0);
        // The product is taken in float and then widened, because the comparison is exact: at
        // scale 2 the frame time must be the double value of the float 0.04.
        EXPECT_EQ(double(0.02f * c.scale), Now());
        EXPECT_EQ(0.02f * c.scale, Time().GetActiveTime().deltaTime);
        EXPECT_EQ(0.02f * c.scale, Time().GetActiveTime().smoothDeltaTime);

        // From then on real time, the smoothing restarted: the smoothed step is the step.
        Frame(0.05);
        EXPECT_NEAR(0.05 * c.scale, Time().GetActiveTime().deltaTime, 1e-6);
        EXPECT_EQ(Time().GetActiveTime().deltaTime, Time().GetActiveTime().smoothDeltaTime);
        EXPECT_EQ(3, Time().GetFrameCount());
    }
}

TEST_F(TimeManagerTest, StepLimitsBoundEachFrame)
{
    struct Case
    {
        const char* what;
        float scale;
        double elapsed;
        double advance;
        float inverse;
    };
    // Real time is held between 0.00001 s and the maximum step first and scaled afterwards. A 2 s
    // stall at scale 2 therefore gives 0.3333 x 2 = 0.6667 s with inverse 1.5. The inverse is 1
    // for a step of 0.00001 s or less, so the shortest step gives 1 at scale 1 but about 33333 at
    // scale 3, where it is 0.00003 s.
    const Case cases[] = {
        {"a 2 s stall", 1.0f, 2.0, double(0.33333334f), 3.0f},
        {"a 2 s stall, scale 2", 2.0f, 2.0, double(0.33333334f * 2.0f), 1.5f},
        {"just over the maximum", 1.0f, 0.34, double(0.33333334f), 3.0f},
        {"an ordinary frame", 1.0f, 0.05, 0.05, 20.0f},
        {"an ordinary frame, scale 0.5", 0.5f, 0.1, 0.05, 20.0f},
        {"less than 0.00001 s", 1.0f, 0.000001, double(0.00001f), 1.0f},
        {"less than 0.00001 s, scale 3", 3.0f, 0.0, double(0.00001f * 3.0f), 1.0f / 0.00003f},
        {"the clock stepped back", 1.0f, -1.0, double(0.00001f), 1.0f},
        {"scale 0", 0.0f, 0.05, 0.0, 1.0f},
        {"scale 0 and a stall", 0.0f, 3.0, 0.0, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Time().SetTimeScale(c.scale);
        Time().ResetTime();
        Prime();
        const double before = Now();
        Frame(c.elapsed);
        EXPECT_NEAR(c.advance, Now() - before, 1e-7);
        EXPECT_NEAR(c.advance, Time().GetActiveTime().deltaTime, 1e-7);
        // The tolerance is relative because the expected inverses run from 1 to about 33333.
        EXPECT_NEAR(c.inverse, Time().GetActiveTime().inverseDeltaTime, c.inverse * 1e-4);

        // Real time dropped by a limit does not come back on the next frame.
        const double next = Now();
        Frame(0.05);
        EXPECT_NEAR(0.05 * c.scale, Now() - next, 1e-6);
    }
}

TEST_F(TimeManagerTest, FixedStepsPerFrameFollowFrameTime)
{
    struct Case
    {
        const char* what;
        float scale;
        double elapsed;
        std::vector<int> steps;   // frames 3 to 6; frames 1 and 2 in the first two fields
        // Steps in the second frame. The first frame runs one step in each row, even at scale 0,
        // and is checked against a literal below.
        int nominalFrameSteps;
    };
    // A fixed step runs while the next multiple of 0.02 does not pass frame time. In the first
    // row, frame time 0.065 allows 0.04 and 0.06, so 2 steps; the last frame goes from 0.155 to
    // 0.2 and allows 0.16, 0.18 and 0.20, so 3.
    const Case cases[] = {
        // Frame times 0.02, 0.065, 0.11, 0.155, 0.2.
        {"0.045 s frames", 1.0f, 0.045, {2, 2, 2, 3}, 1},
        // Frame times 0.04, 0.13, 0.22, 0.31, 0.40.
        {"0.045 s frames, scale 2", 2.0f, 0.045, {4, 5, 4, 5}, 2},
        // Frame times 0.02, 0.353, 0.687, 1.02, 1.353: the maximum step bounds the count.
        {"2 s stalls", 1.0f, 2.0, {16, 17, 17, 16}, 1},
        {"scale 0", 0.0f, 0.05, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Time().SetTimeScale(c.scale);
        Time().ResetTime();
        EXPECT_EQ(1, Frame(0.3));
        EXPECT_EQ(c.nominalFrameSteps, Frame(0.3));
        std::vector<int> steps;
        for (size_t i = 0; i < c.steps.size(); ++i)
            steps.push_back(Frame(c.elapsed));
        EXPECT_EQ(c.steps, steps);
    }
}

TEST_F(TimeManagerTest, FixedTimeMovesInWholeStepsUpToFrameTime)
{
    // Prime leaves frame time at 0.02, and ten frames of 0.098 s add 0.98, which brings both
    // clocks to 1.0.
    Prime();
    for (int i = 0; i < 10; ++i)
        Frame(0.098);
    EXPECT_NEAR(1.0, Now(), 1e-6);
    EXPECT_NEAR(1.0, Time().GetFixedTime().currentTime, 1e-6);

    std::vector<double> fixed;
    EXPECT_EQ(2, Frame(0.05, &fixed));
    ASSERT_EQ(2u, fixed.size());
    EXPECT_NEAR(1.02, fixed[0], 1e-6);
    EXPECT_NEAR(1.04, fixed[1], 1e-6);
    // The 0.01 s beyond the last fixed step stays in frame time and counts towards the steps of
    // later frames.
    EXPECT_NEAR(1.05, Time().GetActiveTime().currentTime, 1e-6);
}

TEST_F(TimeManagerTest, TimeScaleAcceptsZeroToOneHundred)
{
    struct Case
    {
        float scale;
        bool accepted;
    };
    const Case cases[] = {{0.0f, true},     {100.0f, true},  {0.25f, true}, {100.5f, false},
                          {-0.1f, false},   {kNaN, false},   {kInf, false}, {-kInf, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        // A value that is accepted and appears in no row, so a rejected scale can be seen to leave
        // the old one in place rather than being clamped. It is set before the capture starts, so
        // only the call under test can add a report.
        Time().SetTimeScale(1.5f);
        ReportCapture reports;
        Time().SetTimeScale(c.scale);
        if (c.accepted)
        {
            EXPECT_EQ(c.scale, Time().GetTimeScale());
            EXPECT_TRUE(reports.Reports().empty());
            continue;
        }
        EXPECT_EQ(1.5f, Time().GetTimeScale());
        ASSERT_EQ(1u, reports.Reports().size());
        const CapturedReport& r = reports.Reports()[0];
        EXPECT_EQ("Time.timeScale is out of range. Needs to be between 0 and 100.", r.message);
        EXPECT_EQ("", r.file);
        EXPECT_EQ(360, r.line);
        EXPECT_EQ(kReportError, r.mode);
        EXPECT_EQ(0, r.instanceID);
    }
}

TEST_F(TimeManagerTest, FixedDeltaTimeIsClampedAndRaisesTheMaximum)
{
    struct Case
    {
        const char* what;
        float step;
        float expected;
        float maximum;
    };
    // The step is held between 0.0001 and 10, with NaN taking the lower bound. The maximum step is
    // raised when it would fall below the fixed step: 0.5 exceeds 0.3333, so both become 0.5.
    const Case cases[] = {
        {"zero", 0.0f, 0.0001f, 0.33333334f},
        {"negative", -1.0f, 0.0001f, 0.33333334f},
        {"not a number", kNaN, 0.0001f, 0.33333334f},
        {"ordinary", 0.05f, 0.05f, 0.33333334f},
        {"above the maximum step", 0.5f, 0.5f, 0.5f},
        {"above 10", 50.0f, 10.0f, 10.0f},
        {"infinite", kInf, 10.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row needs a new manager because a raised maximum would carry over and spoil the
        // next row's expected 0.3333.
        TimeManager& time = *CreateManager<TimeManager>();
        time.SetFixedDeltaTime(c.step);
        EXPECT_EQ(c.expected, time.GetFixedDeltaTime());
        EXPECT_EQ(c.expected, time.GetFixedTime().smoothDeltaTime);
        EXPECT_EQ(1.0f / c.expected, time.GetFixedTime().inverseDeltaTime);
        EXPECT_EQ(c.maximum, time.GetMaximumDeltaTime());
        Object::DestroyObject(&time);
    }
    // The smallest step, 0.0001, is still above the 0.00001 guard of CalcInvDeltaTime, so its
    // inverse is a real 10000 and not the fallback 1.
    Time().SetFixedDeltaTime(0.0f);
    EXPECT_NEAR(10000.0f, Time().GetFixedTime().inverseDeltaTime, 0.01f);
}

TEST_F(TimeManagerTest, PauseAndResumeTakeOneNominalStep)
{
    // Setting the flag either way has the same effect on the next frame, and the flag alone does
    // not stop time: the frames below advance in both rounds.
    for (bool paused : {true, false})
    {
        SCOPED_TRACE(paused);
        Time().SetTimeScale(2.0f);
        Time().ResetTime();
        Prime();
        // Two different steps give the filter some history. Scaled by 2 they are 0.1 and 0.12; the
        // weight goes from 0.2 to 0.36, and the smoothed step becomes 0.12 x 0.556 + 0.1 x 0.444 =
        // 0.111.
        Frame(0.05);
        Frame(0.06);
        const float smoothBefore = Time().GetActiveTime().smoothDeltaTime;
        const float weightBefore = Time().GetFrameTime().smoothingWeight;

        Time().SetPausedFlag(paused);
        const double before = Now();
        // The 30 s are dropped, and the frame takes the nominal 0.04 s. With the weight at 0.36 x
        // 0.8 + 0.2 = 0.488, alpha is about 0.41 and the smoothed step about 0.082.
        Frame(30.0);
        EXPECT_EQ(before + double(0.02f * 2.0f), Now());
        // Still smoothed with the old weight, which then restarts.
        const float weight = weightBefore * 0.8f + 0.2f;
        const float alpha = 0.2f / weight;
        EXPECT_FLOAT_EQ(0.04f * alpha + smoothBefore * (1.0f - alpha), Time().GetActiveTime().smoothDeltaTime);
        EXPECT_EQ(0.0f, Time().GetActiveTime().smoothingWeight);

        // A weight of 0 makes alpha 0.2 / 0.2 = 1, so the smoothed step equals this frame's step
        // and the earlier history is gone.
        Frame(0.05);
        EXPECT_NEAR(0.1, Time().GetActiveTime().deltaTime, 1e-6);
        EXPECT_EQ(Time().GetActiveTime().deltaTime, Time().GetActiveTime().smoothDeltaTime);
    }
}

TEST_F(TimeManagerTest, LevelLoadSkipsOneFrameThenTakesOneNominalStep)
{
    Prime();
    Frame(0.25);
    const double loadedAt = Now();
    // Time since level load is frame time plus this offset, so storing the negated frame time,
    // about -0.27 here, makes it start at 0.
    Time().DidFinishLoadingLevel();
    EXPECT_EQ(-loadedAt, Time().GetLevelLoadOffset());
    EXPECT_EQ(0.0, Time().GetTimeSinceLevelLoad());

    const int frames = Time().GetFrameCount();
    Frame(4.0);
    EXPECT_EQ(loadedAt, Now());
    EXPECT_EQ(frames + 1, Time().GetFrameCount());
    Frame(4.0);
    EXPECT_EQ(loadedAt + double(0.02f), Now());
    // The float 0.02 lies about 4.5e-10 from the double, so this tight tolerance still accepts the
    // nominal step.
    EXPECT_NEAR(0.02, Time().GetTimeSinceLevelLoad(), 1e-9);
    Frame(0.03);
    EXPECT_NEAR(0.05, Time().GetTimeSinceLevelLoad(), 1e-6);
}

TEST_F(TimeManagerTest, FrameCountersAndRealtimeRestartAtReset)
{
    m_Clock.Advance(3.0);
    Time().ResetTime();
    EXPECT_EQ(0.0, Time().GetRealtime());
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    // The reset and nominal frames are counted, and real time includes them although frame time
    // ignored their 0.1 s: five frames give 0.5 s.
    EXPECT_EQ(5, Time().GetFrameCount());
    EXPECT_EQ(5, Time().GetRenderFrameCount());
    EXPECT_NEAR(0.5, Time().GetRealtime(), 1e-9);

    // Frames that do not advance time count too.
    Time().SetTimeScale(0.0f);
    Frame(0.1);
    Time().DidFinishLoadingLevel();
    Frame(0.1);
    EXPECT_EQ(7, Time().GetFrameCount());
    EXPECT_EQ(7, Time().GetRenderFrameCount());

    // Frame time stands at about 0.32 when the level load is recorded, so the offset is not zero
    // before this reset and the last check really tests that it is cleared.
    Time().ResetTime();
    EXPECT_EQ(0, Time().GetFrameCount());
    EXPECT_EQ(0, Time().GetRenderFrameCount());
    EXPECT_EQ(0.0, Time().GetRealtime());
    EXPECT_EQ(0.0, Time().GetLevelLoadOffset());
}

TEST_F(TimeManagerTest, SmoothedStepSettlesOnTheFilter)
{
    // The weight follows w = 0.8 w + 0.2 and approaches 1, so alpha approaches 0.2. After 40
    // frames the weight is within about 0.00013 of 1, and a step of 0.1 gives 0.02 + 0.04 = 0.06.
    Prime();
    for (int i = 0; i < 40; ++i)
        Frame(0.05);
    EXPECT_NEAR(0.05, Time().GetActiveTime().smoothDeltaTime, 1e-6);
    Frame(0.1);
    EXPECT_NEAR(0.1 * 0.2 + 0.05 * 0.8, Time().GetActiveTime().smoothDeltaTime, 1e-5);
}

TEST_F(TimeManagerTest, TypeTreeFollowsTheSettingsFields)
{
    // Three floats of 4 bytes make the 12 in the root line. The tests that patch bytes depend on
    // this order: step at offset 0, maximum at 4, scale at 8.
    const std::vector<std::string> expected = {
        "Base TimeManager 12 0x0",
        "  Fixed Timestep float 4 0x800",
        "  Maximum Allowed Timestep float 4 0x800",
        "  m_TimeScale float 4 0x800",
    };
    EXPECT_EQ(expected, FlattenTypeTree(Time()));
}

TEST_F(TimeManagerTest, BinaryWriteThenReadIsByteIdentical)
{
    // A step of 0.5 also raises the maximum to 0.5, so all three stored fields differ from their
    // defaults and a field that was not read back would show.
    Time().SetFixedDeltaTime(0.5f);
    Time().SetTimeScale(0.75f);
    const std::vector<UInt8> bytes = WriteObjectBytes(Time());
    ASSERT_EQ(12u, bytes.size());

    TimeManager& loaded = *CreateManager<TimeManager>();
    EXPECT_TRUE(ReadObjectBytes(loaded, bytes));
    EXPECT_EQ(0.5f, loaded.GetFixedDeltaTime());
    EXPECT_EQ(0.5f, loaded.GetMaximumDeltaTime());
    EXPECT_EQ(0.75f, loaded.GetTimeScale());
    EXPECT_EQ(bytes, WriteObjectBytes(loaded));
    Object::DestroyObject(&loaded);
}

TEST_F(TimeManagerTest, LoadedStepsAreRepairedAndWoken)
{
    struct Case
    {
        const char* what;
        float step;
        float maximum;
        float expectedStep;
        float expectedMaximum;
    };
    // The step is repaired before the maximum is compared with it: a stored 50 becomes 10, and the
    // maximum of 0.25 then rises to 10. A NaN maximum also takes the value of the step.
    const Case cases[] = {
        {"as stored", 0.05f, 0.25f, 0.05f, 0.25f},
        {"a zero step", 0.0f, 0.25f, 0.0001f, 0.25f},
        {"a step above 10", 50.0f, 0.25f, 10.0f, 10.0f},
        {"a maximum below the step", 0.05f, 0.01f, 0.05f, 0.05f},
        {"a maximum not a number", 0.05f, kNaN, 0.05f, 0.05f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TimeManager& stored = *CreateManager<TimeManager>();
        std::vector<UInt8> bytes = WriteObjectBytes(stored);
        std::memcpy(&bytes[0], &c.step, 4);
        std::memcpy(&bytes[4], &c.maximum, 4);

        ASSERT_TRUE(ReadObjectBytes(stored, bytes));
        stored.CheckConsistency();
        EXPECT_EQ(c.expectedStep, stored.GetFixedDeltaTime());
        EXPECT_EQ(c.expectedMaximum, stored.GetMaximumDeltaTime());
        // The inverse and smoothed step are derived from the repaired step, so they are checked
        // only after this call.
        stored.AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(1.0f / c.expectedStep, stored.GetFixedTime().inverseDeltaTime);
        EXPECT_EQ(c.expectedStep, stored.GetFixedTime().smoothDeltaTime);
        Object::DestroyObject(&stored);
    }
}

TEST(SafeInverse, GuardsShortSteps)
{
    // Steps of 0.00001 or less, including zero and negative ones, answer 1 instead of dividing;
    // just above the limit, 0.00002 gives the true 50000.
    EXPECT_EQ(50.0f, CalcInvDeltaTime(0.02f));
    EXPECT_EQ(1.0f, CalcInvDeltaTime(0.00001f));
    EXPECT_EQ(1.0f, CalcInvDeltaTime(0.0f));
    EXPECT_EQ(1.0f, CalcInvDeltaTime(-0.5f));
    EXPECT_NEAR(1.0f / 0.00002f, CalcInvDeltaTime(0.00002f), 1.0f);
}

// Stored settings that once left the fixed-update loop spinning: each is repaired on load,
// and every frame's fixed loop ends within the steps its frame advance allows.
TEST_F(TimeManagerTest, LoadedSettingsAlwaysLetTheFixedLoopEnd)
{
    struct Case
    {
        const char* what;
        float step;
        float scale;
        float expectedStep;
        float expectedScale;
        // Fixed steps in a frame after 0.05 s of real time.
        int expectedSteps;
    };
    // Unlike the setter, which rejects a bad scale, loading brings it into range: 1e30 becomes
    // 100, a negative scale 0 and NaN 1. The counts are 0.05 s x scale / step: 0.05 / 0.0001 =
    // 500, and 0.05 x 100 / 0.02 = 250.
    const Case cases[] = {
        {"a negative step", -0.02f, 1.0f, 0.0001f, 1.0f, 500},
        {"a zero step", 0.0f, 1.0f, 0.0001f, 1.0f, 500},
        {"a step not a number", kNaN, 1.0f, 0.0001f, 1.0f, 500},
        {"a step of 1e-30", 1e-30f, 1.0f, 0.0001f, 1.0f, 500},
        {"a scale not a number", 0.02f, kNaN, 0.02f, 1.0f, 2},
        {"a scale of 1e30", 0.02f, 1e30f, 0.02f, 100.0f, 250},
        {"a negative scale", 0.02f, -3.0f, 0.02f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The bytes come from the same manager as the row before, but step and scale are both
        // overwritten, so rows do not affect each other.
        std::vector<UInt8> bytes = WriteObjectBytes(Time());
        std::memcpy(&bytes[0], &c.step, 4);
        std::memcpy(&bytes[8], &c.scale, 4);
        ASSERT_TRUE(ReadObjectBytes(Time(), bytes));
        Time().CheckConsistency();
        Time().AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.expectedStep, Time().GetFixedDeltaTime());
        EXPECT_EQ(c.expectedScale, Time().GetTimeScale());

        Time().ResetTime();
        Prime();
        const int steps = Frame(0.05);
        EXPECT_NEAR(c.expectedSteps, steps, 1);
    }
}

// Frame time far ahead of fixed time, at a magnitude where one fixed step no longer moves
// the fixed clock: the loop still ends, and fixed time is caught up.
TEST_F(TimeManagerTest, FixedLoopEndsWhenFrameTimeIsOutOfReach)
{
    // Near 3e29 neighbouring doubles are about 3.5e13 apart, so adding 0.02 changes nothing. At
    // 1e12 a step still moves the clock, but catching up would take about 5e13 of them. Infinity
    // is never reached by adding.
    const double kFarAhead[] = {3e29, 1e12, std::numeric_limits<double>::infinity()};
    for (double far : kFarAhead)
    {
        SCOPED_TRACE(far);
        Time().ResetTime();
        Prime();
        Time().SetTime(far);
        // The largest advance, 0.3333 / 0.02 = 16.7, rounds up to 17 steps, and the bound below
        // leaves room for one more.
        int steps = 0;
        while (Time().StepFixedTime() && steps < 100000)
            ++steps;
        // At most the largest advance one frame may make: 1/3 s at scale 1 in 0.02 s steps.
        EXPECT_LE(steps, 18);
        EXPECT_FALSE(Time().IsInFixedStep());
    }
}
