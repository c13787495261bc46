/*
 * Checks how a single AnimationState wraps time, steps its weight and stops, with the test in
 * place of a frame loop. The fixture builds a one-second clip and an owner component; Make then
 * replaces the current state with a fresh one in the wrap mode asked for, and the tests call its
 * setters and feed UpdateTime absolute game times that do not go back. The state carries its time
 * and weight from call to call, so an expected value depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

namespace
{
    struct StateFixture : ::testing::Test
    {
        void SetUp() override
        {
            clip = NewObject<AnimationClip>();
            AnimationCurve curve;
            curve.AddKey(Keyframe(0, 0));
            curve.AddKey(Keyframe(1, 1));
            clip->SetCurve("", 23, PPtr<Object>(), "m_Value", &curve);
            owner = NewObject<Animation>();
        }
        void TearDown() override
        {
            delete state;
            Object::DestroyObject(owner);
            Object::DestroyObject(clip);
        }
        AnimationState& Make(int wrapMode)
        {
            // A second call frees the state the first one returned, so the earlier reference must
            // not be used any more; InitDefaults reaches Make(1) after its last use of s. Deleting
            // null on the first call does nothing.
            delete state;
            state = new AnimationState();
            state->Init("s", clip, 0.0, wrapMode, false);
            return *state;
        }
        AnimationClip* clip = nullptr;
        Animation* owner = nullptr;
        AnimationState* state = nullptr;
    };
}

TEST(AnimationStateWrap, WrapTimeTable)
{
    struct Case { int mode; float t; float expected; };
    const std::pair<float, float> range(0.0f, 2.0f);
    const Case cases[] = {
        {2, 2.0f, 0.0f}, {2, 5.5f, 1.5f}, {2, -0.5f, 1.5f}, {4, 2.5f, 1.5f}, {4, 4.5f, 0.5f},
        {1, -1.0f, 0.0f}, {1, 3.0f, 2.0f}, {8, -1.0f, 0.0f}, {8, 3.0f, 2.0f}, {0, 3.0f, 3.0f}, {3, 7.0f, 7.0f},
        {2, 1.25f, 1.25f},
    };
    // In the range 0 to 2, mode 2 folds 5.5 to 5.5 - 2 * 2 = 1.5 and lifts -0.5 to 1.5. Mode 4
    // runs back from 2, so 2.5 gives 1.5, and 4.5, a full period of 4 later, gives 0.5. Modes 1
    // and 8 clamp; modes 0 and 3 return the time as it came.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, AnimationState::WrapTime(c.t, range, c.mode)) << c.mode << " " << c.t;
    // A one-key clip has an empty range: the looping modes hold its start instead of dividing by 0.
    const std::pair<float, float> empty(0.5f, 0.5f);
    EXPECT_EQ(0.5f, AnimationState::WrapTime(3.0f, empty, 2));
    EXPECT_EQ(0.5f, AnimationState::WrapTime(3.0f, empty, 4));
    EXPECT_EQ(0.5f, AnimationState::WrapTime(3.0f, empty, 1));
}

TEST_F(StateFixture, InitDefaults)
{
    AnimationState& s = Make(2);
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), s.GetClipRange());
    EXPECT_EQ(0.0f, s.GetWeight());
    EXPECT_EQ(1.0f, s.GetSpeed());
    EXPECT_FALSE(s.IsEnabled());
    EXPECT_EQ(UInt32(AnimationState::kEventSeekNeeded), s.GetEventSync());
    EXPECT_EQ(-1, s.GetEventCursor());
    EXPECT_EQ(3u, s.GetDirtyMask());
    EXPECT_EQ(std::numeric_limits<float>::infinity(), s.GetWrapEnd());
    EXPECT_EQ(1.0f, Make(1).GetWrapEnd());
}

TEST_F(StateFixture, SpeedSignChangeRequestsASeek)
{
    AnimationState& s = Make(0);
    // A fresh state already asks for a seek, so the value is changed first; otherwise the check
    // after the sign change would pass by itself.
    s.SetEventSync(AnimationState::kEventSyncNormal);
    s.SetSpeed(2.0f);
    EXPECT_EQ(UInt32(AnimationState::kEventSyncNormal), s.GetEventSync());
    s.SetSpeed(-1.0f);
    EXPECT_EQ(UInt32(AnimationState::kEventSeekNeeded), s.GetEventSync());
    EXPECT_EQ(0.0f, s.GetWrapEnd());  // running backwards, the default mode ends at the start
}

TEST_F(StateFixture, FadesCompleteAndKeepTheFasterSpeed)
{
    AnimationState& s = Make(2);
    s.SetWeightTarget(1.0f, 0.0f, false);
    EXPECT_FALSE(s.UpdateWeight(0.016f, false));
    EXPECT_EQ(1.0f, s.GetWeight());
    EXPECT_FALSE(s.IsFading());

    s.SetWeightImmediate(0.0f, false);
    // 1 / 0.5 gives 2 per second. The second request needs just 0.5 per second and leaves the
    // faster fade running, so a step of 0.25 s adds 2 * 0.25 = 0.5.
    s.SetWeightTarget(1.0f, 0.5f, false);
    EXPECT_EQ(2.0f, s.GetFadeSpeed());
    s.SetWeightTarget(1.0f, 2.0f, false);
    EXPECT_EQ(2.0f, s.GetFadeSpeed());
    EXPECT_FALSE(s.UpdateWeight(0.25f, false));
    EXPECT_EQ(0.5f, s.GetWeight());
}

TEST_F(StateFixture, ClampEndFadesOutBeforeItsEnd)
{
    AnimationState& s = Make(1);
    s.SetEnabled(true);
    s.SetWeightImmediate(1.0f, false);
    s.SetFadeOutLength(0.3f);
    EXPECT_FALSE(s.UpdateTime(0.5, *owner));
    EXPECT_FALSE(s.UpdateTime(0.69, *owner));
    EXPECT_FALSE(s.HasFlag(AnimationState::kAutoFadeStarted));
    // Past 0.7 the fade-out begins: the step into the last 0.3 s, then the frame's own step.
    EXPECT_FALSE(s.UpdateTime(0.71, *owner));
    EXPECT_TRUE(s.HasFlag(AnimationState::kAutoFadeStarted));
    EXPECT_TRUE(s.IsFading());
    // The fade covers the 0.01 s past 0.7 plus the whole frame of 0.02 s, so 0.03 / 0.3 = 0.1 of
    // the weight is gone.
    EXPECT_NEAR(1.0f - 0.03f / 0.3f, s.GetWeight(), 1e-5f);
    bool stopped = false;
    double t = 0.71;
    while (!stopped && t < 2.0)
    {
        t += 0.01;
        stopped = s.UpdateTime(t, *owner);
    }
    // 0.9 of weight at 1/0.3 per second is gone after 0.27 s more.
    EXPECT_NEAR(0.98, t, 0.0100001);
    EXPECT_FALSE(s.IsEnabled());
    EXPECT_EQ(0.0f, s.GetWeight());
    // The stop rewinds the state to 0 but keeps the place it stopped at in a value of its own.
    EXPECT_NEAR(float(t), s.GetStoppedWrappedTime(), 1e-5f);
    EXPECT_EQ(0.0f, s.GetWrappedTime());
}

TEST_F(StateFixture, ClampEndWithoutFadeStopsWhenItPassesTheStop)
{
    AnimationState& s = Make(1);
    s.SetEnabled(true);
    s.SetWeightImmediate(1.0f, false);
    EXPECT_FALSE(s.UpdateTime(0.9, *owner));
    EXPECT_TRUE(s.UpdateTime(1.1, *owner));
    EXPECT_EQ(0.0f, s.GetWeight());
    EXPECT_EQ(0.0, s.GetTime());

    AnimationState& hold = Make(8);
    hold.SetEnabled(true);
    hold.SetWeightImmediate(1.0f, false);
    EXPECT_FALSE(hold.UpdateTime(5.0, *owner));
    EXPECT_TRUE(hold.IsEnabled());
    EXPECT_EQ(1.0f, hold.GetWrappedTime());
}

TEST_F(StateFixture, StopRewindsButKeepsTheWeight)
{
    AnimationState& s = Make(2);
    s.SetEnabled(true);
    s.SetWeightImmediate(0.75f, false);
    s.UpdateTime(0.4, *owner);
    s.Stop();
    EXPECT_FALSE(s.IsEnabled());
    EXPECT_EQ(0.0, s.GetTime());
    EXPECT_EQ(0.75f, s.GetWeight());
    EXPECT_EQ(UInt32(AnimationState::kEventSeekNeeded), s.GetEventSync());
}

TEST_F(StateFixture, EnablingAfterAPauseStartsFromTheCurrentTime)
{
    TimeManager* time = NewObject<TimeManager>();
    SetManagerInTable(ManagerContext::kTimeManager, time);
    AnimationState& s = Make(2);
    s.SetEnabled(true);
    s.UpdateTime(0.25, *owner);
    s.SetEnabled(false);
    time->SetTime(10.0);
    s.SetEnabled(true);
    s.UpdateTime(10.25, *owner);
    // 0.25 from before the pause plus 10.25 - 10 after it; the time spent disabled does not count.
    EXPECT_EQ(0.5, s.GetTime());
    SetManagerInTable(ManagerContext::kTimeManager, nullptr);
    Object::DestroyObject(time);
}

TEST_F(StateFixture, UnknownWrapModeIsReportedWhenTimeAdvances)
{
    AnimationState& s = Make(3);
    s.SetEnabled(true);
    AnimationReports reports;
    // Just the first of the three updates moves the state's time: the second repeats 0.5 and the
    // third runs at speed 0, which is why one report is expected.
    s.UpdateTime(0.5, *owner);
    s.UpdateTime(0.5, *owner);
    s.SetSpeed(0.0f);
    s.UpdateTime(0.75, *owner);
    EXPECT_EQ(1, reports.Count("Unknown wrapMode"));
    EXPECT_EQ(0.5f, s.GetWrappedTime());
}

TEST_F(StateFixture, ClipChangesReachThePlayingStates)
{
    AnimationState& s = Make(2);
    AnimationCurve longer;
    longer.AddKey(Keyframe(0, 0));
    longer.AddKey(Keyframe(3, 1));
    clip->SetCurve("", 23, PPtr<Object>(), "m_Other", &longer);
    EXPECT_EQ(3.0f, s.GetClipRange().second);
    s.ClearDirtyMask();
    Object::DestroyObject(clip);
    // TearDown destroys the clip through this pointer, so a live one has to replace the destroyed
    // clip.
    clip = NewObject<AnimationClip>();
    EXPECT_EQ(nullptr, s.GetClip());
    EXPECT_EQ(1u, s.GetDirtyMask() & 1u);
}
