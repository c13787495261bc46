/*
 * Drives the animation component through play, fade, queue, clip and manager operations and checks
 * its states after each clock step. States are built on first use from the clip list, and building
 * them also lists the component with the manager, whose update moves time, fades and queue
 * forward. A queued animation runs as a clone that remembers its parent's name. Frame takes
 * absolute times, so expected weights and times follow from the difference to the last update. The
 * manager tests cover the fixed and per-frame lists, and unlinking while an update is running.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Tests/Runtime/Animation/AnimationWorld.h"

namespace
{
    struct Playback : AnimationWorld
    {
        // Dereferences the result directly, so use it only for names that have a state. Tests for
        // a missing or removed state call GetState or GetStateCount themselves.
        AnimationState& State(const char* name) { return *animation->GetState(name); }
    };
}

TEST_F(Playback, StatesAreBuiltLazilyOnePerLegacyClip)
{
    AnimationClip* walk = MakeClip("walk", 1);
    AnimationClip* human = MakeClip("human", 1);
    human->SetAnimationType(3);
    // Fills the list directly instead of through AddClip, so no states exist yet. The three
    // entries are a usable clip, one of the wrong type and an empty reference; only the first gets
    // a state, but all three stay in the list.
    animation->GetClips().push_back(PPtr<AnimationClip>(walk));
    animation->GetClips().push_back(PPtr<AnimationClip>(human));
    animation->GetClips().push_back(PPtr<AnimationClip>());
    EXPECT_TRUE(animation->GetAnimationStates().empty());
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
    AnimationReports reports;
    // This lookup triggers the build, which is why the recorder of messages is created just before
    // it.
    ASSERT_NE(nullptr, animation->GetState("walk"));
    EXPECT_EQ(1, animation->GetStateCount());
    EXPECT_EQ(3, animation->GetClipCount());
    EXPECT_EQ(1, reports.Count("The AnimationClip 'human' used by the Animation component 'Hero' must be marked as Legacy."));
    EXPECT_EQ(0x200, reports.Entries()[0].mode);
    // Building the states lists the component.
    EXPECT_TRUE(animation->GetManagerNode().IsInList());
}

TEST_F(Playback, PlayStopsTheOtherStatesOfItsLayerAtOnce)
{
    Add("idle", 1, 2);
    Add("run", 1, 2);
    Add("wave", 1, 2);
    // A different layer keeps "wave" out of reach of a play with mode 0, which stops only states
    // in the layer of the one it starts.
    State("wave").SetLayer(1);
    animation->Play("wave", 0);
    animation->Play("idle", 0);
    Frame(0.25);
    animation->Play("run", 0);
    EXPECT_TRUE(State("run").IsEnabled());
    EXPECT_EQ(1.0f, State("run").GetWeight());
    EXPECT_FALSE(State("idle").IsEnabled());
    EXPECT_EQ(0.0f, State("idle").GetWeight());
    EXPECT_TRUE(State("wave").IsEnabled());

    // Playing a playing state keeps its time.
    Frame(0.5);
    animation->Play("run", 0);
    // "run" started at clock 0.25 and the clock is now 0.5, so 0.25 has passed. A restart would
    // have put it back to 0.
    EXPECT_EQ(0.25, State("run").GetTime());
    // Mode 4 stops states in other layers too, so "wave" ends here.
    animation->Play("run", 4);
    EXPECT_FALSE(State("wave").IsEnabled());
}

TEST_F(Playback, CrossFadeFadesTheOthersOutAndStopsThemAtZero)
{
    Add("idle", 1, 2);
    Add("run", 1, 2);
    animation->Play("idle", 0);
    Frame(0.1);
    animation->CrossFade("run", 0.5f, 0);
    EXPECT_TRUE(State("idle").IsFading());
    // The fade began at 0.1 and lasts 0.5, so at 0.35 it is half done and both weights are 0.5. It
    // ends at 0.6, before the next frame.
    Frame(0.35);
    EXPECT_EQ(0.5f, State("run").GetWeight());
    EXPECT_EQ(0.5f, State("idle").GetWeight());
    Frame(0.7);
    EXPECT_EQ(1.0f, State("run").GetWeight());
    EXPECT_FALSE(State("idle").IsEnabled());
    EXPECT_EQ(0.0f, State("idle").GetWeight());
    // A fade of 0.001 or less is a plain play.
    animation->CrossFade("idle", 0.001f, 0);
    EXPECT_FALSE(State("run").IsEnabled());
    EXPECT_EQ(1.0f, State("idle").GetWeight());
}

TEST_F(Playback, BlendTouchesOnlyItsTarget)
{
    Add("idle", 1, 2);
    Add("aim", 1, 2);
    animation->Play("idle", 0);
    // A fade length of 0 brings the target to its weight by the next update. Unlike CrossFade, the
    // other states in the layer keep their weight and go on playing.
    animation->Blend("aim", 0.5f, 0.0f);
    Frame(0.1);
    EXPECT_EQ(0.5f, State("aim").GetWeight());
    EXPECT_EQ(1.0f, State("idle").GetWeight());
    EXPECT_TRUE(State("idle").IsEnabled());
}

TEST_F(Playback, UnknownNamesAreReportedAndPlayStillAnswersTrue)
{
    Add("idle", 1);
    AnimationReports reports;
    // The result does not tell whether the name was found; only the report does. PlayQueued, by
    // contrast, returns null, and the two calls together give two reports.
    EXPECT_TRUE(animation->Play("missing", 0));
    EXPECT_EQ(nullptr, animation->PlayQueued("missing", 0, 0));
    EXPECT_EQ(2, reports.Count("The animation state missing could not be played because it couldn't be found!\nPlease attach an animation clip with the name 'missing' or call this function only for existing animations."));
    EXPECT_EQ(animation->GetInstanceID(), reports.Entries()[0].instanceID);
    EXPECT_EQ(1, reports.Entries()[0].mode);

    // A state that was never part of the component: it is refused because of where it belongs,
    // whatever its settings.
    AnimationState stranger;
    animation->BlendState(stranger, 1.0f, 0.0f);
    EXPECT_EQ(1, reports.Count("The animation state  could not be played because it is not attached to the animation component!\nYou have to provide an animation state that is attached to the same animation component."));
}

TEST_F(Playback, PlayDefault)
{
    AnimationReports reports;
    // No default clip is an ordinary case and fails silently. A default that is missing from the
    // list, as set next, fails with a report.
    EXPECT_FALSE(animation->PlayDefault(0));
    EXPECT_TRUE(reports.Entries().empty());
    AnimationClip* other = MakeClip("other", 1);
    Add("idle", 1);
    animation->SetClip(other);
    EXPECT_FALSE(animation->PlayDefault(0));
    EXPECT_EQ(1, reports.Count("Default clip could not be found in attached animations list."));
    EXPECT_EQ(4, reports.Entries().back().mode);
    animation->SetClip(animation->GetState("idle")->GetClip());
    EXPECT_TRUE(animation->PlayDefault(0));
    EXPECT_TRUE(State("idle").IsEnabled());
}

TEST_F(Playback, PlayQueuedWaitsUntilTheRemainingTimeIsAtMostTheFade)
{
    Add("attack", 1.0f, 1);
    Add("idle", 1.0f, 2);
    animation->Play("attack", 0);
    // The first 0 queues behind what is playing, the second is the play mode used at the start.
    // The clone is made at once but stays disabled with weight 0 until its turn.
    AnimationState* clone = animation->PlayQueued("idle", 0, 0);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ("idle - Queued Clone", clone->GetName());
    EXPECT_EQ("idle", clone->GetParentName());
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_EQ(0.0f, clone->GetWeight());
    // The clone uses its parent state's curve table instead of building one, so the table must not
    // outlive its owner unnoticed; the clip removal test covers that case.
    EXPECT_EQ(State("idle").GetCurveIndices(), clone->GetCurveIndices());
    Frame(0.5);
    EXPECT_FALSE(clone->IsEnabled());
    // 0.01 s of the attack is left, more than the fade of 0, so the clone still waits.
    Frame(0.99);
    EXPECT_FALSE(clone->IsEnabled());
    Frame(1.01);  // the attack passes its end and stops; nothing is left to wait for
    EXPECT_TRUE(clone->IsEnabled());
    EXPECT_TRUE(animation->GetQueue().empty());
    // The name also matches clones by their parent, although the "idle" state itself is not
    // enabled.
    EXPECT_TRUE(animation->IsPlaying("idle"));
    EXPECT_FALSE(State("idle").IsEnabled());
}

TEST_F(Playback, CrossFadeQueuedStartsWithinItsFade)
{
    Add("attack", 1.0f, 1);
    Add("idle", 1.0f, 2);
    animation->Play("attack", 0);
    AnimationState* clone = animation->CrossFadeQueued("idle", 0.3f, 0, 0);
    // At 0.65 the attack has 0.35 s left, more than the 0.3 s fade. At 0.75 only 0.25 s is left,
    // so the clone starts and both overlap.
    Frame(0.65);
    EXPECT_FALSE(clone->IsEnabled());
    Frame(0.75);
    EXPECT_TRUE(clone->IsEnabled());
    EXPECT_TRUE(clone->IsFading());
}

TEST_F(Playback, TwoClonesStartOneAfterTheOther)
{
    Add("attack", 1.0f, 1);
    animation->Play("attack", 0);
    AnimationState* first = animation->PlayQueued("attack", 0, 0);
    AnimationState* second = animation->PlayQueued("attack", 0, 0);
    // Both were queued behind the attack, but once the first clone starts it is playing too, and
    // the second has to wait for it.
    Frame(1.01);
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_FALSE(second->IsEnabled());
    Frame(1.5);
    EXPECT_FALSE(second->IsEnabled());
    Frame(2.05);  // the first clone ended and was removed; the second starts
    EXPECT_TRUE(second->IsEnabled());
    // What remains is the original "attack" state and the second clone; the finished clone is
    // destroyed, not kept for reuse.
    EXPECT_EQ(2, animation->GetStateCount());
}

TEST_F(Playback, StopEmptiesTheQueueButKeepsTheClones)
{
    Add("attack", 1.0f, 1);
    Add("idle", 1.0f, 2);
    animation->Play("attack", 0);
    animation->PlayQueued("idle", 0, 0);
    animation->Stop();
    EXPECT_TRUE(animation->GetQueue().empty());
    // This update shows that the dropped entry does not start later. Its clone stays as a third,
    // disabled state beside "attack" and "idle".
    Frame(0.5);
    ASSERT_NE(nullptr, animation->GetState("idle - Queued Clone"));
    EXPECT_FALSE(State("idle - Queued Clone").IsEnabled());
    EXPECT_EQ(3, animation->GetStateCount());
}

TEST_F(Playback, StopNamedEndsPlayingClonesAndDropsWaitingOnes)
{
    Add("attack", 1.0f, 1);
    Add("idle", 1.0f, 2);
    AnimationState* playing = animation->PlayQueued("idle", 2, 0);  // starts at once
    EXPECT_TRUE(playing->IsEnabled());
    animation->Play("attack", 4);
    animation->PlayQueued("idle", 0, 0);
    // Stops by parent name, so it reaches the clones of "idle" as well. Four states exist here:
    // "attack", "idle" and two clones.
    animation->StopNamed("idle");
    EXPECT_TRUE(animation->GetQueue().empty());
    Frame(0.1);
    // The playing clone was destroyed by the update; the waiting one stays, disabled.
    EXPECT_EQ(3, animation->GetStateCount());
    EXPECT_FALSE(animation->IsPlaying("idle"));
}

TEST_F(Playback, RewindReachesClonesAndRewindNamedOnlyItsState)
{
    Add("walk", 1.0f, 2);
    animation->Play("walk", 0);
    // Queue mode 2 starts the clone at once, so it has moved on by the next frame and a rewind can
    // be seen.
    AnimationState* clone = animation->PlayQueued("walk", 2, 4);
    Frame(0.4);
    animation->RewindNamed("walk");
    EXPECT_EQ(0.0, State("walk").GetTime());
    // The clone is known by its own name, so rewinding "walk" passes it by; Rewind without a name
    // reaches all states.
    EXPECT_NE(0.0, clone->GetTime());
    animation->Rewind();
    EXPECT_EQ(0.0, clone->GetTime());
}

TEST_F(Playback, AddClipVariants)
{
    AnimationClip* walk = Add("walk", 2.0f);
    EXPECT_EQ(walk, animation->GetClips()[0].Get());
    // The two extreme frame numbers ask for the whole clip. A new name still makes a copy, so the
    // original keeps its own name and content.
    animation->AddClip(walk, "stroll", INT32_MIN, INT32_MAX, false);
    AnimationClip* stroll = animation->GetClips()[1];
    EXPECT_NE(walk, stroll);
    EXPECT_STREQ("stroll", stroll->GetName());
    // 60 samples per second: frames 30 to 90 are 0.5 s to 1.5 s.
    animation->AddClip(walk, "middle", 30, 90, false);
    AnimationClip* middle = animation->GetClips()[2];
    // The cut is moved to start at 0, so the range is 0 to 1 rather than 0.5 to 1.5.
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), middle->GetRange());
    EXPECT_EQ(3, animation->GetStateCount());

    // The same name replaces the list entry and the state; the new state starts stopped.
    animation->Play("middle", 0);
    animation->AddClip(walk, "middle", 0, 60, true);
    EXPECT_EQ(3, animation->GetClipCount());
    EXPECT_FALSE(State("middle").IsEnabled());
    EXPECT_EQ(0.0f, State("middle").GetWeight());
    // Frames 0 to 60 last 1 s, and the last argument, true, adds a loop frame 1/60 s after them.
    EXPECT_EQ(1.0f + 1.0f / 60.0f, State("middle").GetClip()->GetRange().second);
    for (PPtr<AnimationClip> copy : animation->GetClips())
        if (copy.Get() != walk)
            clips.push_back(copy);
}

TEST_F(Playback, RemoveClipTakesItsClonesRemoveClipNamedDoesNot)
{
    AnimationClip* walk = Add("walk", 1.0f, 2);
    animation->Play("walk", 0);
    animation->PlayQueued("walk", 0, 0);
    // Removal by clip matches the queued clone too, because it plays the same clip, and its queue
    // entry goes with it.
    animation->RemoveClip(walk);
    EXPECT_EQ(0, animation->GetStateCount());
    EXPECT_TRUE(animation->GetQueue().empty());

    Add("run", 1.0f, 2);
    animation->Play("run", 0);
    AnimationState* clone = animation->PlayQueued("run", 0, 0);
    animation->RemoveClipNamed("run");
    ASSERT_EQ(1, animation->GetStateCount());
    EXPECT_EQ(clone, animation->GetStateAtIndex(0));
    // The clone borrowed the removed state's curve table and gave it up.
    EXPECT_EQ(nullptr, clone->GetCurveIndices());
    // The update has to cope with a clone that has lost its curve table.
    Frame(1.5);
}

TEST_F(Playback, WrapModeOverridesExistingStates)
{
    Add("own", 1.0f, 4);
    ASSERT_EQ(4, State("own").GetWrapMode());
    // Changes the states that already exist. A clip added later still brings its own wrap mode, as
    // "later" does with 8.
    animation->SetWrapMode(2);
    EXPECT_EQ(2, State("own").GetWrapMode());
    Add("later", 1.0f, 8);
    EXPECT_EQ(8, State("later").GetWrapMode());
}

TEST_F(Playback, AnimatePhysicsMovesBetweenTheLists)
{
    animation->SetAnimatePhysics(true);
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
    Add("walk", 1.0f, 2);
    // Called for its side effect: it builds the states, and only then is the component listed,
    // here for the fixed update because the setting was made before.
    animation->GetStateCount();
    EXPECT_EQ(1u, manager->GetFixedUpdateList().size());
    animation->SetAnimatePhysics(false);
    EXPECT_EQ(0u, manager->GetFixedUpdateList().size());
    EXPECT_EQ(1u, manager->GetUpdateList().size());
    animation->SetEnabled(false);
    EXPECT_EQ(0u, manager->GetUpdateList().size());
}

TEST_F(Playback, WithAnimatePhysicsAStateAdvancesOncePerFixedStep)
{
    // A length of 100 s keeps the state far from its end, so its time can be compared directly
    // with the fixed time.
    Add("walk", 100.0f, 2);
    animation->SetAnimatePhysics(true);
    animation->Play("walk", 0);
    time->SetFixedDeltaTime(0.02f);
    int fixedUpdates = 0;
    for (double clock : {0.0, 0.05, 0.1, 0.15})
    {
        s_Clock = clock;
        time->Update();
        // One frame may hold several fixed steps or none. Each step that is due runs its own
        // manager update before the frame's update below.
        while (time->StepFixedTime())
        {
            AnimationManagerUpdate();
            ++fixedUpdates;
            // Each fixed step brings the state to the fixed time.
            EXPECT_NEAR(time->GetFixedTime().currentTime, State("walk").GetTime(), 1e-6);
        }
        const double before = State("walk").GetTime();
        // Outside the fixed loop the same call runs as the frame update. If the component were
        // advanced here as well, it would play too fast.
        AnimationManagerUpdate();
        EXPECT_EQ(before, State("walk").GetTime()) << "the frame step leaves it";
    }
    // Guards against an empty pass: if no fixed step ran, the checks inside the loop would not be
    // reached and prove nothing.
    EXPECT_GE(fixedUpdates, 4);
    EXPECT_GT(State("walk").GetTime(), 0.05);
}

TEST_F(Playback, DeactivationStopsAndReactivationPlaysTheDefaultAgain)
{
    AnimationClip* idle = Add("idle", 1.0f, 2);
    // Activation starts the default clip, so it has to be set; playing "idle" by name would not be
    // enough to bring it back.
    animation->SetClip(idle);
    animation->Play("idle", 0);
    go->Deactivate();
    EXPECT_FALSE(State("idle").IsEnabled());
    go->Activate();
    EXPECT_TRUE(State("idle").IsEnabled());
}

TEST_F(Playback, ADisabledComponentStillPlaysItsDefaultOnAwakeButIsNotUpdated)
{
    AnimationClip* idle = Add("idle", 1.0f, 2);
    animation->SetClip(idle);
    animation->SetEnabled(false);
    // Playing and updating are separate: the default state is enabled on awake, but a disabled
    // component is not listed, so no manager update moves it.
    animation->AwakeAfterLoad(kActivateAwakeFromLoad);
    EXPECT_TRUE(State("idle").IsEnabled());
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
}

TEST_F(Playback, SerializedFieldsRoundTrip)
{
    AnimationClip* idle = Add("idle", 1.0f);
    animation->SetClip(idle);
    animation->SetWrapMode(4);
    animation->SetPlayAutomatically(false);
    animation->SetAnimatePhysics(true);
    dynamic_array<UInt8> bytes;
    // The clips are written as references, not by content, so the copy ends up pointing at the
    // same clip object.
    WriteObjectToVector(*animation, &bytes);
    Animation* copy = NewObject<Animation>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(idle, copy->GetClip());
    ASSERT_EQ(1, copy->GetClipCount());
    EXPECT_EQ(idle, copy->GetClips()[0].Get());
    EXPECT_EQ(4, copy->GetWrapMode());
    EXPECT_FALSE(copy->GetPlayAutomatically());
    EXPECT_TRUE(copy->GetAnimatePhysics());
    Object::DestroyObject(copy);
}

TEST_F(Playback, DestroyingTheManagerUnlinksEveryComponent)
{
    Add("walk", 1.0f, 2);
    animation->GetStateCount();
    ASSERT_TRUE(animation->GetManagerNode().IsInList());
    // Clears the table first, so that nothing can look up the manager while it is being destroyed.
    SetManagerInTable(ManagerContext::kAnimationManager, nullptr);
    Object::DestroyObject(manager);
    // A node still linked here would point into the destroyed manager's list.
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
    // Puts a new manager in place, so code that runs after this test body finds a live one again.
    manager = NewObject<AnimationManager>();
    SetManagerInTable(ManagerContext::kAnimationManager, manager);
}

TEST_F(Playback, AComponentThatDisablesItselfInAnEventLeavesThePass)
{
    EventRecorder recorder;
    AnimationClip* clip = MakeClip("walk", 1.0f, 2);
    AnimationEvent event;
    event.time = 0.1f;
    event.functionName = "off";
    clip->AddEvent(event);
    animation->AddClip(clip);
    animation->Play("walk", 0);
    // A second listed component shows whether the pass goes on after the first one unlinks itself
    // in the middle of it.
    GameObject* second = CreateGameObject("Other", "Transform", "Animation", nullptr);
    Animation* other = second->QueryComponent<Animation>();
    other->AddClip(MakeClip("run", 1.0f, 2));
    other->Play("run", 0);
    recorder.handler = [&](AnimationEvent&, Object&) { animation->SetEnabled(false); };
    Frame(0.2);
    EXPECT_EQ(1u, recorder.fired.size());
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
    // It still received the whole 0.2 s, so the removal neither ended the pass nor skipped its
    // neighbour.
    EXPECT_NEAR(0.2, other->GetState("run")->GetTime(), 1e-6);
    DestroyObjectHighLevel(second, true);
}
