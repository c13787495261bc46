/*
 * Plays short clips carrying named events and checks which events reach a recording script, and in
 * what order, as the clock moves. Frame takes an absolute time, so each update covers the stretch
 * since the previous one. Handlers run inside the update and may pause, move or even remove the
 * state that is firing, so the state must be checked again after each event.
 */
#include <gtest/gtest.h>

#include "Tests/Runtime/Animation/AnimationWorld.h"

// The static member needs exactly one definition in the test program, and this is it; the playback
// tests use the same clock.
double AnimationWorld::s_Clock = 0.0;

namespace
{
    struct EventWorld : AnimationWorld
    {
        // Adds the events before the clip is attached and played. The returned reference points at
        // the component's own state and must not be used once that state is removed.
        AnimationState& PlayWithEvents(int wrapMode, std::initializer_list<std::pair<float, const char*>> events, float length = 1.0f)
        {
            AnimationClip* clip = MakeClip("clip", length, wrapMode);
            for (const auto& e : events)
            {
                AnimationEvent event;
                event.time = e.first;
                event.functionName = e.second;
                clip->AddEvent(event);
            }
            animation->AddClip(clip);
            animation->Play("clip", 0);
            AnimationState& state = *animation->GetState("clip");
            return state;
        }
        EventRecorder recorder;
    };

    typedef std::vector<std::string> Names;
}

TEST_F(EventWorld, ForwardPlayFiresEventsUpToAndIncludingTheEnd)
{
    AnimationState& state = PlayWithEvents(2, {{0.0f, "a"}, {0.5f, "b"}, {0.6f, "c"}});
    state.SetTime(0.0f);
    Frame(0.5);
    EXPECT_EQ(Names({"a", "b"}), recorder.Names());
    // The next interval starts just after 0.5, so "b", fired at the end of the last one, does not
    // fire again.
    recorder.fired.clear();
    Frame(0.7);
    ASSERT_EQ(Names({"c"}), recorder.Names());
    EXPECT_EQ(script->GetInstanceID(), recorder.fired[0].behaviourID);
}

TEST_F(EventWorld, LoopCrossingTheStopFiresBothRepetitions)
{
    AnimationState& state = PlayWithEvents(2, {{0.05f, "early"}, {0.5f, "middle"}, {0.95f, "late"}, {1.0f, "end"}});
    Frame(0.9);
    recorder.fired.clear();
    (void)state;
    // The stretch from 0.9 to 1.1 is split at the stop: 0.95 and 1.0 first, then 0.05 of the next
    // repetition.
    Frame(1.1);
    EXPECT_EQ(Names({"late", "end", "early"}), recorder.Names());
}

TEST_F(EventWorld, PingPongTurnSkipsTheEventAtTheStopOnTheWayBack)
{
    PlayWithEvents(4, {{0.5f, "middle"}, {0.95f, "late"}, {1.0f, "end"}});
    Frame(0.9);
    recorder.fired.clear();
    // The state runs from 0.9 to the stop and back to 0.9. It passes 0.95 in both directions, but
    // the event on the turning point fires once.
    Frame(1.1);
    EXPECT_EQ(Names({"late", "end", "late"}), recorder.Names());
}

TEST_F(EventWorld, AHandlerThatStopsTheStateLeavesItOnTheEvent)
{
    AnimationState& state = PlayWithEvents(2, {{0.2f, "pause"}, {0.4f, "after"}});
    recorder.handler = [&](AnimationEvent& event, Object&) {
        if (event.functionName == "pause")
            event.stateSender->SetSpeed(0.0f);
    };
    // The update would reach 0.5, but speed 0 leaves the state on the event at 0.2, so the one at
    // 0.4 is not reached.
    Frame(0.5);
    EXPECT_EQ(Names({"pause"}), recorder.Names());
    EXPECT_EQ(0.2f, state.GetWrappedTime());
    EXPECT_NEAR(0.2, state.GetTime(), 1e-6);
    EXPECT_EQ(UInt32(AnimationState::kEventPausedOnEvent), state.GetEventSync());
    Frame(0.8);
    EXPECT_EQ(0.2f, state.GetWrappedTime());

    recorder.handler = nullptr;
    state.SetSpeed(1.0f);
    // The clock moves from 0.8 to 1.0, which carries the state from 0.2 to 0.4. The event it was
    // paused on is not repeated, and the one at the end is included.
    Frame(1.0);
    EXPECT_EQ(Names({"pause", "after"}), recorder.Names());
}

TEST_F(EventWorld, SetTimeInAHandlerEndsTheUpdatesEvents)
{
    AnimationState& state = PlayWithEvents(2, {{0.1f, "jump"}, {0.2f, "skipped"}, {0.75f, "target"}});
    recorder.handler = [&](AnimationEvent& event, Object&) {
        if (event.functionName == "jump")
            event.stateSender->SetTime(0.7f);
    };
    // The jump drops the rest of this update: the event at 0.2 is skipped and the state stands at
    // exactly 0.7. The next 0.1 s then passes 0.75.
    Frame(0.3);
    EXPECT_EQ(Names({"jump"}), recorder.Names());
    EXPECT_EQ(0.7f, state.GetWrappedTime());
    recorder.handler = nullptr;
    Frame(0.4);
    EXPECT_EQ(Names({"jump", "target"}), recorder.Names());
}

TEST_F(EventWorld, AnInactiveGameObjectReceivesNothing)
{
    PlayWithEvents(2, {{0.1f, "a"}});
    AnimationState& state = *animation->GetState("clip");
    go->Deactivate();
    AnimationEvent event;
    event.functionName = "direct";
    EXPECT_FALSE(FireAnimationEvent(event, state, *animation));
    EXPECT_TRUE(recorder.fired.empty());
}

TEST_F(EventWorld, AHandlerMayRemoveTheClipWhoseEventsFire)
{
    PlayWithEvents(2, {{0.1f, "remove"}, {0.2f, "never"}});
    recorder.handler = [&](AnimationEvent& event, Object&) {
        if (event.functionName == "remove")
        {
            animation->RemoveClipNamed("clip");
            // Uses the sender after its clip is gone, so the state has to stay alive until its
            // handler has returned.
            event.stateSender->SetTime(0.0f);
        }
    };
    Frame(0.5);
    EXPECT_EQ(Names({"remove"}), recorder.Names());
    EXPECT_EQ(0, animation->GetStateCount());
}
