/*
 * Plays clips with events on a game object that carries a C# recorder script, and compares the
 * calls the script logged with the expected text. Play builds the clip and starts it at time 0,
 * Frame moves the clock and updates the animation manager, and TakeLog fetches and empties the
 * script's log. The fixture puts its own time and animation managers into the global manager
 * table, so playback depends only on the times a test passes to Frame.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

void InstallAnimationScriptingHooks();

// Animation events delivered to a compiled C# script (TestScripts/AnimationEventScripts.cs)
// on the shared managed runtime: the passes of playback, every argument kind, the handler's
// hold on its event and state, and the failures.

namespace
{
    // Registered with gtest during static initialization, so it runs before the first test; gtest
    // owns and deletes it.
    class ScriptClassesEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            // The flag is set only in the child process that gtest starts for a death test, where
            // the registration is skipped.
            if (GTEST_FLAG_GET(internal_run_death_test).empty())
                RegisterScriptTestClasses();
        }
    };
    ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptClassesEnvironment);

    // One event of a clip. The clip does not exist yet when a test writes its rows, so
    // referenceClip asks Play to fill in the object reference.
    struct EventRow
    {
        float time;
        const char* function;
        const char* data;
        float floatParameter;
        int intParameter;
        bool referenceClip;
    };

    class AnimationEventManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            InstallMonoScriptBridge();
            InstallAnimationScriptingHooks();
            manager = &SharedMonoManager();
            time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
            // The earlier time manager is remembered so that TearDown can put it back; the
            // animation manager's slot is simply cleared there.
            previousTime = GetManagerPtrFromTable(ManagerContext::kTimeManager);
            SetManagerInTable(ManagerContext::kTimeManager, time);
            animations = static_cast<AnimationManager*>(Object::CreateObjectOfClass(ClassID_AnimationManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kAnimationManager, animations);

            klass = manager->FindClass("VireoTests", "AnimationEventRecorder");
            ASSERT_NE(nullptr, klass);
            script = CreateMonoScriptForClass(klass);
            ASSERT_NE(nullptr, script);
            go = CreateGameObject("Dancer", "Transform", "Animation", nullptr);
            animation = go->QueryComponent<Animation>();
            std::string error;
            ASSERT_NE(nullptr, AddComponent(*go, ClassID_MonoBehaviour, script, &error)) << error;
            // Discards whatever the script side logged before the test, so the first TakeLog of a
            // test shows only its own calls.
            TakeLog();
        }
        // The game object goes first, since its components use the clip and the script. Each
        // manager leaves the table before it is destroyed, so the table never holds a dead
        // pointer.
        void TearDown() override
        {
            DestroyObjectHighLevel(go, true);
            if (clip != nullptr)
                Object::DestroyObject(clip);
            Object::DestroyObject(script);
            SetManagerInTable(ManagerContext::kAnimationManager, nullptr);
            Object::DestroyObject(animations);
            SetManagerInTable(ManagerContext::kTimeManager, previousTime);
            Object::DestroyObject(time);
            UninstallMonoScriptBridge();
        }

        std::string CallString(const char* method)
        {
            ScriptingInvocation call(klass, method);
            return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
        }
        std::string TakeLog() { return CallString("TakeLog"); }

        // A clip named "dance" over [0, 1] with the events, played at time 0 with the mode.
        AnimationState& Play(int wrapMode, std::initializer_list<EventRow> events)
        {
            // Call this once per test: clip is overwritten here, and TearDown destroys only the
            // object it points to.
            clip = static_cast<AnimationClip*>(Object::CreateObjectOfClass(ClassID_AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
            clip->SetName("dance");
            AnimationCurve curve;
            // Keys at 0 and 1 give the clip its length of one second, on which the looping tests
            // build.
            curve.AddKey(Keyframe(0, 0));
            curve.AddKey(Keyframe(1, 1));
            clip->SetCurve("", 4, PPtr<Object>(), "m_LocalPosition.x", &curve);
            clip->SetWrapMode(wrapMode);
            for (const EventRow& row : events)
            {
                AnimationEvent event;
                event.time = row.time;
                event.functionName = row.function;
                event.data = row.data;
                event.floatParameter = row.floatParameter;
                event.intParameter = row.intParameter;
                if (row.referenceClip)
                    event.objectReferenceParameter = PPtr<Object>(clip);
                clip->AddEvent(event);
            }
            animation->AddClip(clip);
            // The clock is set back before playback starts, so times given to Frame equal the time
            // played.
            time->SetTime(0.0);
            animation->Play("dance", 0);
            return *animation->GetState("dance");
        }
        // Takes an absolute time, not a step: Frame(0.9) then Frame(1.1) advances by 0.2.
        void Frame(double t)
        {
            time->SetTime(t);
            animations->Update();
        }

        MonoManager* manager = nullptr;
        TimeManager* time = nullptr;
        GameManager* previousTime = nullptr;
        AnimationManager* animations = nullptr;
        ScriptingClass* klass = nullptr;
        MonoScript* script = nullptr;
        GameObject* go = nullptr;
        Animation* animation = nullptr;
        AnimationClip* clip = nullptr;
    };
}

TEST_F(AnimationEventManagedTest, PlayingFromZeroToAHalfCallsEachArgumentKind)
{
    Play(2, {{0.0f, "Step", "", 0, 0, false},
             {0.1f, "WithFloat", "", 1.5f, 0, false},
             {0.2f, "WithInt", "", 0, 7, false},
             {0.3f, "WithString", "hello", 0, 0, false},
             {0.4f, "WithEnum", "", 0, 1, false},
             {0.45f, "WithObject", "", 0, 0, true},
             {0.5f, "WithEvent", "data", 0, 0, false},
             {0.6f, "Step", "", 0, 0, false}});
    // Both ends count in this first update: the event at 0 and the one at 0.5 fire, the one at 0.6
    // waits.
    Frame(0.5);
    EXPECT_EQ("Step,float 1.5,int 7,string hello,enum East,object dance,event WithEvent 0.5 data dance", TakeLog());
    // The event handed to the handler no longer reaches the clip's event.
    EXPECT_EQ("unbound", CallString("KeptEvent"));
    // Covers what follows 0.5 up to 0.7, so the event at 0.5 does not fire a second time.
    Frame(0.7);
    EXPECT_EQ("Step", TakeLog());
}

TEST_F(AnimationEventManagedTest, ALoopCrossingTheEndFiresBothRepetitions)
{
    Play(2, {{0.05f, "WithString", "early", 0, 0, false},
             {0.95f, "WithString", "late", 0, 0, false},
             {1.0f, "WithString", "end", 0, 0, false}});
    Frame(0.9);
    EXPECT_EQ("string early", TakeLog());
    // From 0.9 to 1.1 the loop first finishes its pass, firing 0.95 and 1.0, then wraps to 0.1 and
    // fires 0.05.
    Frame(1.1);
    EXPECT_EQ("string late,string end,string early", TakeLog());
}

TEST_F(AnimationEventManagedTest, PingPongFiresForwardThenBackward)
{
    Play(4, {{0.5f, "WithString", "middle", 0, 0, false},
             {0.95f, "WithString", "late", 0, 0, false},
             {1.0f, "WithString", "end", 0, 0, false}});
    Frame(0.9);
    EXPECT_EQ("string middle", TakeLog());
    // At 1.1 the clip is back at 0.9. The event at 0.95 is passed in both directions, the one at
    // the turning point 1.0 fires once, and 0.5 is not reached again.
    Frame(1.1);
    EXPECT_EQ("string late,string end,string late", TakeLog());
}

TEST_F(AnimationEventManagedTest, SetTimeInAHandlerSkipsTheRestOfTheUpdate)
{
    AnimationState& state = Play(2, {{0.1f, "Jump", "", 0, 0, false},
                                     {0.2f, "WithString", "skipped", 0, 0, false},
                                     {0.75f, "WithString", "target", 0, 0, false}});
    Frame(0.3);
    EXPECT_EQ("jump", TakeLog());
    // The handler moved the state to 0.7, and the update adds nothing to that. The event at 0.2,
    // although due in the same update, is dropped.
    EXPECT_EQ(0.7f, state.GetWrappedTime());
    // The clock moves by 0.1, taking the state from 0.7 to 0.8 and past the event at 0.75.
    Frame(0.4);
    EXPECT_EQ("string target", TakeLog());
}

TEST_F(AnimationEventManagedTest, TwoParametersAreReportedAndNotCalled)
{
    Play(2, {{0.1f, "TwoParameters", "", 0, 0, false}, {0.2f, "Step", "", 0, 0, false}});
    ReportCapture log;
    // The failed call does not stop the update: the event at 0.2 is still delivered, and the
    // failure is reported once.
    Frame(0.3);
    EXPECT_EQ("Step", TakeLog());
    EXPECT_EQ(1, log.Count("Failed to call AnimationEvent TwoParameters of class AnimationEventRecorder.\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent."));
}

TEST_F(AnimationEventManagedTest, AnInactiveGameObjectGetsNoCall)
{
    AnimationState& state = Play(2, {{0.1f, "Step", "", 0, 0, false}});
    go->Deactivate();
    AnimationEvent event;
    event.functionName = "Step";
    // Calls the delivery function directly first, so the refusal is seen in its result and not
    // just as an empty log; the Frame below then takes the normal path.
    EXPECT_FALSE(FireAnimationEvent(event, state, *animation));
    Frame(0.3);
    EXPECT_EQ("", TakeLog());
}
