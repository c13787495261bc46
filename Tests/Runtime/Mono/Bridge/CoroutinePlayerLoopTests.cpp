#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// Compiled scripts (TestScripts/CoroutineScripts.cs) run by the real player loop on an
// injected clock: each log a script makes is tagged with the frame and the loop step it came
// from, which shows where coroutines resume and delayed calls fire.

namespace
{
    // Binary fractions, so that game time adds up exactly: two fixed steps per frame. After the
    // time manager's reset the frames run at game times 0, 0.02, 0.145, 0.27, ... and the
    // fixed steps at multiples of 0.0625.
    const double kFrameStep = 0.125;
    const float kFixedStep = 0.0625F;

    double gClock = 0.0;
    double ReadClock() { return gClock; }

    int gFrame = 0;
    int gStep = -1;
    void WatchStep(int step) { gStep = step; }

    // "message@frame:Step" for every report, frames counted from the test's mark;
    // "message@outside" between frames.
    std::vector<std::string>* gTagged = nullptr;
    int gMark = 0;
    void TagReport(const std::string& message, std::string&, std::string&, int, std::string&, int&, int, int)
    {
        if (gTagged == nullptr)
            return;
        if (gStep < 0)
            gTagged->push_back(message + "@outside");
        else
            gTagged->push_back(message + "@" + std::to_string(gFrame - gMark) + ":" + GetPlayerLoopStepName(gStep));
    }

    class CoroutinePlayerLoopTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            InstallMonoScriptBridge();
            gClock = 100.0;
            gFrame = 0;
            gStep = -1;
            TimeManager::SetClock(&ReadClock);
            DelayedCallManager::SetTimeSource(nullptr);
            previousTime = GetManagerPtrFromTable(ManagerContext::kTimeManager);
            previousCalls = GetManagerPtrFromTable(ManagerContext::kDelayedCallManager);
            time = static_cast<TimeManager*>(
                Object::CreateObjectOfClass(TimeManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
            ASSERT_NE(nullptr, time);
            time->SetFixedDeltaTime(kFixedStep);
            SetManagerInTable(ManagerContext::kTimeManager, time);
            calls = static_cast<DelayedCallManager*>(
                Object::CreateObjectOfClass(ClassID_DelayedCallManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kDelayedCallManager, calls);
            SetPlayerLoopStepWatcher(&WatchStep);
            gTagged = &tagged;
            SetLogMessageRewriteCallback(&TagReport);
        }

        void TearDown() override
        {
            if (go != nullptr)
                DestroyObjectHighLevel(go);
            for (MonoScript* script : scripts)
                Object::DestroyObject(script);
            SetLogMessageRewriteCallback(nullptr);
            gTagged = nullptr;
            SetPlayerLoopStepWatcher(nullptr);
            SetManagerInTable(ManagerContext::kDelayedCallManager, previousCalls);
            SetManagerInTable(ManagerContext::kTimeManager, previousTime);
            Object::DestroyObject(calls);
            Object::DestroyObject(time);
            TimeManager::SetClock(nullptr);
            UninstallMonoScriptBridge();
        }

        ScriptingClass* Class(const char* name)
        {
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", name);
            EXPECT_NE(nullptr, klass) << name;
            return klass;
        }

        // A game object with the script; its Start runs in the first frame played, which is
        // left out of the tags.
        MonoBehaviour* AddScript(const char* className)
        {
            MonoScript* script = CreateMonoScriptForClass(Class(className));
            EXPECT_NE(nullptr, script);
            if (script == nullptr)
                return nullptr;
            scripts.push_back(script);
            if (go == nullptr)
                go = CreateGameObject("Driver", "Transform", nullptr);
            std::string error;
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, script, &error));
            EXPECT_NE(nullptr, behaviour) << error;
            return behaviour;
        }

        void RunFrames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                gClock += kFrameStep;
                ++gFrame;
                PlayerLoop(true, true);
                gStep = -1;
            }
        }

        // Starts counting frames from the next one and forgets what was logged.
        void Mark()
        {
            gMark = gFrame + 1;
            tagged.clear();
        }

        void Schedule(const char* pending)
        {
            ScriptingInvocation call(Class("CoroutineDriver"), "Schedule");
            call.arguments.AddString(pending);
            call.Call();
        }

        ScriptingObject* CallOn(MonoBehaviour* behaviour, const char* method)
        {
            ScriptingInvocation call(behaviour->GetClass(), method);
            call.object = behaviour->GetInstance();
            return call.Call();
        }

        std::string CallString(MonoBehaviour* behaviour, const char* method)
        {
            return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(CallOn(behaviour, method)));
        }

        bool CallBool(MonoBehaviour* behaviour, const char* method)
        {
            ScriptingInvocation call(behaviour->GetClass(), method);
            call.object = behaviour->GetInstance();
            return call.CallBool();
        }

        TimeManager* time = nullptr;
        DelayedCallManager* calls = nullptr;
        GameManager* previousTime = nullptr;
        GameManager* previousCalls = nullptr;
        GameObject* go = nullptr;
        std::vector<MonoScript*> scripts;
        std::vector<std::string> tagged;
    };
}

TEST_F(CoroutinePlayerLoopTest, EachYieldedValueResumesAtItsStepOfTheLoop)
{
    MonoBehaviour* driver = AddScript("CoroutineDriver");
    ASSERT_NE(nullptr, driver);
    Mark();
    RunFrames(2);
    // The delayed Start runs at the first delayed-call pass of the next frame.
    EXPECT_EQ(std::vector<std::string>{"Start@0:DelayedCallsStartOfFrame"}, tagged);

    struct Case
    {
        const char* pending;
        int frames;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Never in the frame it was yielded in: after the next frame's update step.
        {"YieldNull", 2, {"start YieldNull@0:BehaviourUpdate", "after null@1:DelayedCallsUpdate"}},
        {"ZeroSeconds", 2, {"start ZeroSeconds@0:BehaviourUpdate", "after zero seconds@1:DelayedCallsUpdate"}},
        // 0.2 s of game time: not yet after one frame of 0.125 s, after two.
        {"Seconds", 4, {"start Seconds@0:BehaviourUpdate", "after seconds@2:DelayedCallsUpdate"}},
        // The fixed steps of this frame have run already: the next frame's first one.
        {"Fixed", 2, {"start Fixed@0:BehaviourUpdate", "after fixed@1:FixedDelayedCalls"}},
        {"EndOfFrame", 2, {"start EndOfFrame@0:BehaviourUpdate", "after end of frame@0:DelayedCallsEndOfFrame"}},
        // The outer coroutine resumes in the step in which the inner one ends.
        {"Outer", 4,
         {"start Outer@0:BehaviourUpdate", "outer begins@0:BehaviourUpdate", "inner begins@0:BehaviourUpdate",
          "inner step@1:DelayedCallsUpdate", "inner ends@2:DelayedCallsUpdate", "outer resumed@2:DelayedCallsUpdate"}},
    };
    for (const Case& c : cases)
    {
        Mark();
        Schedule(c.pending);
        RunFrames(c.frames);
        EXPECT_EQ(c.expected, tagged) << c.pending;
    }
    EXPECT_EQ(0, driver->GetActiveCoroutines().size());
}

TEST_F(CoroutinePlayerLoopTest, WaitForSecondsCountsGameTime)
{
    ASSERT_NE(nullptr, AddScript("CoroutineDriver"));
    RunFrames(2);
    // At half speed a frame is 0.0625 s of game time: the 0.2 s take four.
    time->SetTimeScale(0.5F);
    Mark();
    Schedule("Seconds");
    RunFrames(6);
    EXPECT_EQ((std::vector<std::string>{"start Seconds@0:BehaviourUpdate", "after seconds@4:DelayedCallsUpdate"}),
              tagged);
}

TEST_F(CoroutinePlayerLoopTest, DelayedCallsFireByModeWithinTheFrame)
{
    ASSERT_NE(nullptr, AddScript("CoroutineDriver"));
    RunFrames(2);

    // Invoke with no delay fires after this frame's update step; one 0.2 s later in the first
    // step of any kind that reaches its due time, here a fixed step.
    Mark();
    Schedule("Invoke");
    RunFrames(4);
    EXPECT_EQ((std::vector<std::string>{"start Invoke@0:BehaviourUpdate", "fire@0:DelayedCallsUpdate",
                                        "fire later@2:FixedDelayedCalls"}),
              tagged);

    // A repeating call due 0.1 s from now, then every 0.125 s: each time the second fixed step
    // of the frame is the first to reach it.
    Mark();
    Schedule("InvokeRepeating");
    RunFrames(3);
    EXPECT_EQ((std::vector<std::string>{"start InvokeRepeating@0:BehaviourUpdate", "tick@1:FixedDelayedCalls",
                                        "tick@2:FixedDelayedCalls"}),
              tagged);
}

// A short Update goes through the runtime's invoke, a long one through its own entry: both
// log the same trace, file and line. From the second frame on the behaviour calls the entry
// itself, and logs every line of the exception as the first frame did.
TEST_F(CoroutinePlayerLoopTest, AnExceptionInUpdateIsLoggedWithTheScriptsFileAndLine)
{
    const struct
    {
        const char* script;
        const char* thrown;
    } cases[] = {{"UpdateThrower", "thrown in Update"}, {"LongUpdateThrower", "thrown in a long Update"}};
    const std::string file = std::string(VIREO_TEST_SCRIPTS_SOURCE_FOLDER) + "/CoroutineScripts.cs";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        MonoBehaviour* behaviour = AddScript(c.script);
        ASSERT_NE(nullptr, behaviour);
        int line = -1;
        {
            std::ifstream source(file);
            std::string text;
            for (int number = 1; std::getline(source, text); ++number)
            {
                if (text.find(std::string(c.thrown) + "\")") != std::string::npos)
                    line = number;
            }
        }
        ASSERT_GT(line, 0);
        std::string firstConsole;
        for (int frame = 0; frame < 3; ++frame)
        {
            SCOPED_TRACE(frame);
            ReportCapture log;
            RunFrames(1);
            ASSERT_EQ(1, log.CountOfType(LogType_Exception)) << log.Console();
            const CapturedReport* entry = nullptr;
            for (const CapturedReport& e : log.Reports())
            {
                if (e.type == LogType_Exception)
                    entry = &e;
            }
            EXPECT_EQ(std::string("InvalidOperationException: ") + c.thrown, entry->message);
            EXPECT_EQ("VireoTests." + std::string(c.script) + ".Update () (at " + file + ":" + std::to_string(line) + ")\n",
                      entry->stackTrace);
            EXPECT_NE(std::string::npos,
                      log.Console().find("(Filename: " + file + " Line: " + std::to_string(line) + ")"))
                << log.Console();
            if (frame == 0)
                firstConsole = log.Console();
            else
                EXPECT_EQ(firstConsole, log.Console());
        }
        DestroyObjectHighLevel(behaviour);
    }
}

TEST_F(CoroutinePlayerLoopTest, AScriptThrowingInItsUpdatesLeavesTheScriptsAroundItRunning)
{
    ASSERT_NE(nullptr, AddScript("UpdateThrower"));
    ASSERT_NE(nullptr, AddScript("LifecycleRecorder"));
    ASSERT_NE(nullptr, AddScript("UpdateThrower"));
    auto takeLog = [this] {
        ScriptingInvocation call(Class("LifecycleRecorder"), "TakeLog");
        return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
    };
    takeLog();
    ReportCapture log;
    RunFrames(2);
    EXPECT_EQ(4, log.CountOfType(LogType_Exception)) << log.Console();
    std::vector<std::string> calls;
    std::stringstream recorded(takeLog());
    for (std::string call; std::getline(recorded, call, ',');)
        calls.push_back(call);
    EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "Update")) << recorded.str();
    EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "LateUpdate")) << recorded.str();
}

TEST_F(CoroutinePlayerLoopTest, StopCoroutineByNameLeavesCoroutinesStartedFromEnumerators)
{
    MonoBehaviour* driver = AddScript("CoroutineDriver");
    ASSERT_NE(nullptr, driver);
    RunFrames(2);
    Mark();
    CallOn(driver, "StartTickers");
    RunFrames(1);
    CallOn(driver, "StopTickerByName");
    RunFrames(1);
    CallOn(driver, "StopAll");
    RunFrames(1);
    EXPECT_EQ((std::vector<std::string>{"by name@outside", "by enumerator@outside", "by name@0:DelayedCallsUpdate",
                                        "by enumerator@0:DelayedCallsUpdate", "by enumerator@1:DelayedCallsUpdate"}),
              tagged);
    EXPECT_EQ(0, driver->GetActiveCoroutines().size());
}

TEST_F(CoroutinePlayerLoopTest, StartCoroutineAnswersAndRefusals)
{
    MonoBehaviour* driver = AddScript("CoroutineDriver");
    ASSERT_NE(nullptr, driver);
    RunFrames(2);
    Mark();
    // A method that returns no enumerator runs at once and gives no coroutine.
    EXPECT_TRUE(CallBool(driver, "StartOfPlainMethodIsNull"));
    EXPECT_EQ(std::vector<std::string>{"called at once@outside"}, tagged);
    EXPECT_FALSE(CallBool(driver, "StartOfEnumeratorIsNull"));
    EXPECT_EQ("(null)", CallString(driver, "NullRoutine"));
    EXPECT_EQ("(null)", CallString(driver, "NullName"));
    tagged.clear();
    EXPECT_TRUE(CallBool(driver, "StartOfUnknownNameIsNull"));
    EXPECT_EQ(std::vector<std::string>{"Coroutine 'NoSuchRoutine' couldn't be started!@outside"}, tagged);
    CallOn(driver, "StopAll");

    tagged.clear();
    go->Deactivate(kNormalDeactivate);
    EXPECT_TRUE(CallBool(driver, "StartOfEnumeratorIsNull"));
    EXPECT_TRUE(CallBool(driver, "StartByNameIsNull"));
    EXPECT_EQ((std::vector<std::string>{
                  "Coroutine couldn't be started because the the game object 'Driver' is inactive!@outside",
                  "Coroutine 'Ticker' couldn't be started because the the game object 'Driver' is inactive!@outside"}),
              tagged);
}

TEST_F(CoroutinePlayerLoopTest, InvokeCancelInvokeAndIsInvoking)
{
    MonoBehaviour* driver = AddScript("CoroutineDriver");
    ASSERT_NE(nullptr, driver);
    RunFrames(2);
    // Pending before any cancel; after cancelling "Fire"; after cancelling all.
    EXPECT_EQ("TrueTrueTrueFalse,TrueFalseTrue,FalseFalse", CallString(driver, "InvokeStates"));
    EXPECT_EQ("Invoke repeat rate has to be larger than 0.00001F)", CallString(driver, "BadRepeatRate"));
    EXPECT_FALSE(CallBool(driver, "IsInvokingAnything"));

    // A method missing when the call falls due is skipped without a word.
    Mark();
    CallOn(driver, "InvokeMissing");
    EXPECT_TRUE(CallBool(driver, "IsInvokingAnything"));
    RunFrames(1);
    EXPECT_FALSE(CallBool(driver, "IsInvokingAnything"));
    EXPECT_TRUE(tagged.empty()) << tagged.front();
}

TEST_F(CoroutinePlayerLoopTest, ADisabledScriptLeavesTheUpdateLoop)
{
    MonoBehaviour* driver = AddScript("CoroutineDriver");
    ASSERT_NE(nullptr, driver);
    RunFrames(2);
    EXPECT_EQ("False", CallString(driver, "DisableSelf"));
    EXPECT_FALSE(driver->GetEnabled());
    EXPECT_FALSE(driver->IsAddedToManager());
    Mark();
    Schedule("YieldNull");
    RunFrames(1);
    EXPECT_TRUE(tagged.empty()) << tagged.front();

    driver->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(std::vector<std::string>{"start YieldNull@1:BehaviourUpdate"}, tagged);
}

TEST_F(CoroutinePlayerLoopTest, ACollectedCoroutineHandleReleasesItsRecordOnTheMainThread)
{
    MonoBehaviour* driver = AddScript("CoroutineDriver");
    ASSERT_NE(nullptr, driver);
    RunFrames(2);
    CallOn(driver, "StartLongWait");
    Coroutine* record = driver->GetActiveCoroutines().front();
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->IsReferencedByManaged());

    // The finaliser runs on the collector's thread and leaves the record to the main thread.
    // The collector scans native stacks conservatively, so a stale word may keep the handle
    // alive through one collection; a few are tried.
    ScriptingInvocation collect(Class("CoroutineDriver"), "CollectGarbage");
    for (int attempt = 0; attempt < 5 && record->IsReferencedByManaged(); ++attempt)
    {
        collect.Call();
        EXPECT_TRUE(record->IsReferencedByManaged()) << "released on the collector's thread";
        RunFrames(1);
    }
    if (record->IsReferencedByManaged())
        GTEST_SKIP() << "the collector kept the coroutine handle alive";
    EXPECT_TRUE(record->IsInList());
    EXPECT_EQ(1, driver->GetActiveCoroutines().size());
}

namespace
{
    // Calls with one argument on the script component's managed object.
    void CallWithNumber(MonoBehaviour* behaviour, const char* method, int number)
    {
        ScriptingInvocation call(behaviour->GetClass(), method);
        call.object = behaviour->GetInstance();
        call.arguments.AddInt(number);
        call.Call();
    }

    bool CallBoolWithText(MonoBehaviour* behaviour, const char* method, const char* text)
    {
        ScriptingInvocation call(behaviour->GetClass(), method);
        call.object = behaviour->GetInstance();
        call.arguments.AddString(text);
        return call.CallBool();
    }
}

TEST_F(CoroutinePlayerLoopTest, ACoroutineFinishedInItsFirstStepGivesNoCoroutine)
{
    MonoBehaviour* waits = AddScript("CoroutineWaits");
    ASSERT_NE(nullptr, waits);
    RunFrames(2);
    Mark();
    EXPECT_TRUE(CallBool(waits, "StartOfOnceIsNull"));
    EXPECT_EQ(std::vector<std::string>{"once@outside"}, tagged);
    EXPECT_EQ(0, waits->GetActiveCoroutines().size());
}

TEST_F(CoroutinePlayerLoopTest, YieldingAFinishedCoroutineResumesAtOnce)
{
    MonoBehaviour* waits = AddScript("CoroutineWaits");
    ASSERT_NE(nullptr, waits);
    RunFrames(2);
    CallWithNumber(waits, "StartInner", 1);
    RunFrames(1);
    Mark();
    EXPECT_TRUE(CallBoolWithText(waits, "StartWaiter", "late"));
    EXPECT_EQ((std::vector<std::string>{"late waits@outside", "late resumed@outside"}), tagged);
    EXPECT_EQ(0, waits->GetActiveCoroutines().size());
}

TEST_F(CoroutinePlayerLoopTest, OnlyOneCoroutineMayWaitForAnother)
{
    MonoBehaviour* waits = AddScript("CoroutineWaits");
    ASSERT_NE(nullptr, waits);
    RunFrames(2);
    Mark();
    CallWithNumber(waits, "StartInner", 2);
    EXPECT_FALSE(CallBoolWithText(waits, "StartWaiter", "first"));
    // Nobody would resume the second one: it ends in its first step.
    EXPECT_TRUE(CallBoolWithText(waits, "StartWaiter", "second"));
    RunFrames(3);
    EXPECT_EQ((std::vector<std::string>{"inner 1@outside", "first waits@outside", "second waits@outside",
                                        "Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                        "coroutine can wait for another coroutine!@outside",
                                        "inner 2@0:DelayedCallsUpdate", "inner ends@1:DelayedCallsUpdate",
                                        "first resumed@1:DelayedCallsUpdate"}),
              tagged);
    EXPECT_EQ(0, waits->GetActiveCoroutines().size());
}

TEST_F(CoroutinePlayerLoopTest, AThrowingCoroutineEndsAndTheOthersKeepRunning)
{
    MonoBehaviour* waits = AddScript("CoroutineWaits");
    ASSERT_NE(nullptr, waits);
    RunFrames(2);
    Mark();
    // The console shows the exception; the fixture's tags keep the order of the script logs.
    ReportCapture log;
    SetLogMessageRewriteCallback(&TagReport);
    CallOn(waits, "StartThrowerAndTicker");
    RunFrames(4);
    EXPECT_EQ((std::vector<std::string>{"thrower 1@outside", "ticker 1@outside", "ticker 2@0:DelayedCallsUpdate",
                                        "ticker 3@1:DelayedCallsUpdate", "ticker ends@2:DelayedCallsUpdate"}),
              tagged);
    const std::string& console = log.Console();
    const std::string thrown = "InvalidOperationException: thrown in a coroutine";
    const size_t first = console.find(thrown);
    ASSERT_NE(std::string::npos, first) << console;
    EXPECT_EQ(std::string::npos, console.find(thrown, first + thrown.size())) << "reported once";
    EXPECT_EQ(0, waits->GetActiveCoroutines().size());
}

TEST_F(CoroutinePlayerLoopTest, StopAllEndsEveryKindOfWait)
{
    MonoBehaviour* waits = AddScript("CoroutineWaits");
    ASSERT_NE(nullptr, waits);
    RunFrames(2);
    CallOn(waits, "StartEveryKindOfWait");
    EXPECT_EQ(4, waits->GetActiveCoroutines().size());
    Mark();
    CallOn(waits, "StopAll");
    EXPECT_EQ(0, waits->GetActiveCoroutines().size());
    RunFrames(4);
    EXPECT_TRUE(tagged.empty()) << tagged.front();
}
