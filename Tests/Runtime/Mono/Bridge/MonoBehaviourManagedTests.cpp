/*
 * Drives compiled C# test scripts through the native script component and compares the messages
 * they record with the expected order. The fixture borrows the process-wide script model and swaps
 * in its own delayed-call manager, so a test can step frames by hand with RunFrame and then read
 * the scripts' log with TakeLog. One test follows a component from creation through frames,
 * toggling and destruction; the other looks at the method cache and the reports for a class whose
 * messages have wrong signatures. Script classes are registered from a global test environment,
 * because that has to happen before the first test builds the object model.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// Compiled test scripts (TestScripts/LifecycleScripts.cs) on the shared managed runtime: the
// script classes, the script component's lifecycle as the scripts record it, and a destroyed
// component read from C#.

namespace
{
    // Register the script classes before any test of the executable builds the object model.
    // A death-test child is left untouched.
    class ScriptClassesEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            // Googletest fills this flag in the child process it starts for a death test, so an
            // empty value means an ordinary run.
            if (GTEST_FLAG_GET(internal_run_death_test).empty())
                RegisterScriptTestClasses();
        }
    };
    ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptClassesEnvironment);

    // Time and frame count stand still at zero, so results do not depend on how long a test takes.
    double Now() { return 0.0; }
    int Frame() { return 0; }
    const DelayedCallManager::TimeSource kClock = {&Now, &Frame};

    class MonoBehaviourManagedTest : public ::testing::Test
    {
    protected:
        // The shared model comes first, since the bridge and the object creation below build on
        // it. The delayed-call manager already in the table is remembered, because the table
        // outlives the test.
        void SetUp() override
        {
            EnsureSharedScriptModel();
            manager = &SharedMonoManager();
            InstallMonoScriptBridge();
            DelayedCallManager::SetTimeSource(&kClock);
            previousCalls = GetManagerPtrFromTable(ManagerContext::kDelayedCallManager);
            calls = static_cast<DelayedCallManager*>(
                Object::CreateObjectOfClass(ClassID_DelayedCallManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kDelayedCallManager, calls);
        }
        // Undoes SetUp. The old manager returns to the table before the test's own is destroyed,
        // so the slot never points at a destroyed object.
        void TearDown() override
        {
            SetManagerInTable(ManagerContext::kDelayedCallManager, previousCalls);
            Object::DestroyObject(calls);
            DelayedCallManager::SetTimeSource(nullptr);
            UninstallMonoScriptBridge();
        }

        // Invokes the script method without an instance. Reading also empties the log, so each
        // expectation covers just what happened since the previous call.
        std::string TakeLog(ScriptingClass* klass)
        {
            ScriptingInvocation call(klass, "TakeLog");
            return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
        }
        bool CallBool(ScriptingClass* klass, const char* method)
        {
            ScriptingInvocation call(klass, method);
            return call.CallBool();
        }
        // Steps one frame by hand. The order of these calls is what the expected logs encode:
        // fixed update before update, late update last, with the two delayed-call passes in
        // between. Reordering them changes the strings the tests compare.
        void RunFrame()
        {
            calls->Update(DelayedCallManager::kRunStartupFrame);
            GetFixedBehaviourManager().Update();
            GetBehaviourManager().Update();
            calls->Update(DelayedCallManager::kRunDynamicFrameRate);
            GetLateBehaviourManager().Update();
        }

        MonoManager* manager = nullptr;
        DelayedCallManager* calls = nullptr;
        GameManager* previousCalls = nullptr;
    };
}

TEST_F(MonoBehaviourManagedTest, CompiledScriptRunsItsLifecycleAndReadsAsNullOnceDestroyed)
{
    ScriptingClass* klass = manager->FindClass("VireoTests", "LifecycleRecorder");
    ASSERT_NE(nullptr, klass);
    MonoScript* script = CreateMonoScriptForClass(klass);
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, script->GetScriptType());
    EXPECT_EQ("VireoTests.LifecycleRecorder", script->GetFullClassName());
    // Drops anything recorded before this point, so the first comparison starts from an empty log.
    TakeLog(klass);

    GameObject* go = CreateGameObject("Recorder", "Transform", nullptr);
    ASSERT_NE(nullptr, go);
    std::string error;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, script, &error));
    ASSERT_NE(nullptr, behaviour) << error;
    ASSERT_NE(nullptr, behaviour->GetInstance());
    // Both messages arrive inside AddComponent, before any frame has run.
    EXPECT_EQ("Awake,OnEnable", TakeLog(klass));

    RunFrame();
    // Start shows up in the first frame ahead of the first FixedUpdate, and is absent from the
    // second frame's log.
    EXPECT_EQ("Start,FixedUpdate,Update,LateUpdate", TakeLog(klass));
    RunFrame();
    EXPECT_EQ("FixedUpdate,Update,LateUpdate", TakeLog(klass));
    EXPECT_FALSE(CallBool(klass, "LastIsNull"));

    // Toggling sends its messages at once, without a frame, and repeats neither Awake nor Start.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ("OnDisable,OnEnable", TakeLog(klass));

    DestroyObjectHighLevel(go);
    // The component was enabled when destroyed, so OnDisable precedes OnDestroy.
    EXPECT_EQ("OnDisable,OnDestroy", TakeLog(klass));
    // The managed object lives on (the script holds it) but compares equal to null.
    EXPECT_TRUE(CallBool(klass, "LastIsReferenced"));
    EXPECT_TRUE(CallBool(klass, "LastIsNull"));
    // A further frame must record nothing, which shows that the destroyed component no longer
    // receives updates.
    RunFrame();
    EXPECT_EQ("", TakeLog(klass));
    Object::DestroyObject(script);
}

TEST_F(MonoBehaviourManagedTest, CompiledWrongSignaturesAreReportedAndSkipped)
{
    ScriptingClass* klass = manager->FindClass("VireoTests", "BrokenSignatures");
    ASSERT_NE(nullptr, klass);
    // The capture has to exist before the script is created, or reports raised while its methods
    // are looked up would be missed.
    ReportCapture reports;
    MonoScript* script = CreateMonoScriptForClass(klass);
    ASSERT_NE(nullptr, script);
    MonoScriptCache* cache = script->GetScriptCache();
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(nullptr, cache->GetMethod(kUpdate));
    EXPECT_EQ(nullptr, cache->GetMethod(kLateUpdate));
    // A Start that is a coroutine is legal but kept under its own entry: kStart stays null while
    // kCoroutineStart is filled. Update has no such alternative and is rejected.
    EXPECT_EQ(nullptr, cache->GetMethod(kStart));
    EXPECT_NE(nullptr, cache->GetMethod(kCoroutineStart));
    const std::vector<std::string>& messages = reports.Messages();
    // Compares whole messages, so a change in wording or line breaks fails the test.
    auto has = [&](const std::string& text) { return std::find(messages.begin(), messages.end(), text) != messages.end(); };
    EXPECT_TRUE(has("Script error: Update() can not be a coroutine."));
    EXPECT_TRUE(has("Script error: LateUpdate() can not take parameters."));
    EXPECT_TRUE(has("Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be ignored."));
    EXPECT_FALSE(has("Script error: Start() can not be a coroutine."));
    Object::DestroyObject(script);
}
