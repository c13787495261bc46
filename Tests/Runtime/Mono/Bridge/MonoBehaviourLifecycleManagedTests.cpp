/*
 * Checks which script methods the engine calls on a behaviour, and in what order, from creation to
 * destruction. The compiled scripts append each call to a managed log. The fixture reads and
 * empties that log with Take, and RunFrame drives the managers through one frame and returns what
 * that frame logged. Each test gets its own delayed call manager, while the behaviour managers and
 * the managed runtime are shared. For that reason every object made through the fixture is
 * recorded and destroyed again in TearDown.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"
#include "Tests/Support/ReportCapture.h"

// Script components of compiled classes (TestScripts/LifecycleOrderScripts.cs) driven through
// the engine's own paths (component creation, activation, the behaviour managers, the delayed
// calls, destruction) on the shared managed runtime; the scripts log their calls.

namespace
{
    double Now() { return 0.0; }
    // Not reset between tests, so frame numbers only go up. The time, in contrast, stands still at
    // 0.
    int gFrame = 0;
    int Frame() { return gFrame; }
    const DelayedCallManager::TimeSource kClock = {&Now, &Frame};

    typedef std::string Log;

    // Owns the delayed call manager for the length of a test and keeps the IDs of the game objects
    // and scripts to clean up.
    class LifecycleManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            SharedMonoManager();
            InstallMonoScriptBridge();
            DelayedCallManager::SetTimeSource(&kClock);
            // Remembered so that TearDown can put it back into the manager table.
            previousCalls = GetManagerPtrFromTable(ManagerContext::kDelayedCallManager);
            calls = static_cast<DelayedCallManager*>(
                Object::CreateObjectOfClass(ClassID_DelayedCallManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kDelayedCallManager, calls);
            // Empties the log, which lives in the managed class and would otherwise still hold the
            // calls of earlier tests.
            Take();
        }
        void TearDown() override
        {
            // Game objects go first, while their scripts, the delayed call manager and the bridge
            // still exist, because destroying them runs script methods. The lookup by ID skips
            // those that the test has already destroyed.
            for (int id : gameObjects)
                if (Object* go = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(go, true);
            for (int id : scripts)
                if (Object* script = Object::FindLoadedObject(id))
                    Object::DestroyObject(script);
            Take();
            // The table gets the earlier manager back before this one is destroyed, so it does not
            // point to a dead object in between.
            SetManagerInTable(ManagerContext::kDelayedCallManager, previousCalls);
            Object::DestroyObject(calls);
            DelayedCallManager::SetTimeSource(nullptr);
            UninstallMonoScriptBridge();
        }

        static ScriptingClass* Class(const char* name) { return SharedMonoManager().FindClass("VireoTests", name); }

        // Makes a script asset for a compiled class and records it for clean-up. An unknown class
        // fails the test through the expectations but does not end it, and the result is then
        // null. The execution order is set here, before any behaviour uses the script.
        MonoScript* Script(const char* className, int executionOrder = 0)
        {
            ScriptingClass* klass = Class(className);
            EXPECT_NE(nullptr, klass) << className;
            MonoScript* script = CreateMonoScriptForClass(klass);
            EXPECT_NE(nullptr, script) << className;
            if (script == nullptr)
                return nullptr;
            // A script asset is named after its class, as the data builder writes it.
            script->SetName(className);
            script->SetExecutionOrder(executionOrder);
            scripts.push_back(script->GetInstanceID());
            return script;
        }
        GameObject& NewObject(const char* name, bool active = true)
        {
            GameObject* go = CreateGameObject(name, "Transform", nullptr);
            gameObjects.push_back(go->GetInstanceID());
            // Deactivated while it has only its transform, so a script added later meets an
            // inactive object from the start.
            if (!active)
                go->Deactivate();
            return *go;
        }
        static MonoBehaviour* Add(GameObject& go, MonoScript* script)
        {
            // On an active game object, Awake and OnEnable have already run when this returns, so
            // their log entries can be taken at once.
            return static_cast<MonoBehaviour*>(ProduceAndAttachComponent(go, ClassID_MonoBehaviour, script));
        }
        // What the scripts logged since the last call.
        static Log Take()
        {
            ScriptingInvocation call("VireoTests", "LifecycleLog", "Take");
            return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
        }
        // One frame's script steps in the player loop's order.
        Log RunFrame()
        {
            // Whatever was logged before the frame is thrown away. A test that wants to check
            // those calls must use Take before it calls RunFrame.
            Take();
            ++gFrame;
            // The startup calls run first, which is why Start comes before FixedUpdate in the
            // first frame.
            calls->Update(DelayedCallManager::kRunStartupFrame);
            GetFixedBehaviourManager().Update();
            calls->Update(DelayedCallManager::kRunFixedFrameRate);
            GetBehaviourManager().Update();
            calls->Update(DelayedCallManager::kRunDynamicFrameRate);
            GetLateBehaviourManager().Update();
            // The calls tied to the dynamic frame rate get a second turn, so those queued during
            // LateUpdate need not wait for the next frame.
            calls->Update(DelayedCallManager::kRunDynamicFrameRate);
            return Take();
        }

        DelayedCallManager* calls = nullptr;
        GameManager* previousCalls = nullptr;
        std::vector<int> gameObjects;
        std::vector<int> scripts;
    };
}

TEST_F(LifecycleManagedTest, FullLifecycleInOrderAndTheManagedObjectLetsGoOfTheNativeOne)
{
    GameObject& go = NewObject("Player");
    MonoBehaviour* behaviour = Add(go, Script("LcRecorder"));
    ASSERT_NE(nullptr, behaviour);
    ScriptingObject* instance = behaviour->GetInstance();
    ASSERT_NE(nullptr, instance);
    // The managed object holds a pointer to its native behaviour. The end of this test checks that
    // the pointer is cleared on destruction, while the managed object itself can still be asked.
    EXPECT_EQ(behaviour, GetCachedPtrFromScriptingObject(instance));
    EXPECT_EQ("LcRecorder.Awake,LcRecorder.OnEnable", Take());

    EXPECT_EQ("LcRecorder.Start,LcRecorder.FixedUpdate,LcRecorder.Update,LcRecorder.LateUpdate", RunFrame());
    EXPECT_EQ("LcRecorder.FixedUpdate,LcRecorder.Update,LcRecorder.LateUpdate", RunFrame());

    // Disabling and enabling: OnDisable and OnEnable each time, Awake and Start never again.
    behaviour->SetEnabled(false);
    EXPECT_EQ("LcRecorder.OnDisable", Take());
    // A disabled behaviour has left all three per-frame lists, so the whole frame logs nothing.
    EXPECT_EQ("", RunFrame());
    behaviour->SetEnabled(true);
    EXPECT_EQ("LcRecorder.OnEnable", Take());
    EXPECT_EQ("LcRecorder.FixedUpdate,LcRecorder.Update,LcRecorder.LateUpdate", RunFrame());

    DestroyObjectHighLevel(&go);
    EXPECT_EQ("LcRecorder.OnDisable,LcRecorder.OnDestroy", Take());
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingObject(instance));
    EXPECT_EQ("", RunFrame());
}

TEST_F(LifecycleManagedTest, ExecutionOrderAcrossScripts)
{
    GameObject& go = NewObject("Ordered");
    // Added in the order 100, 0 and -50 but called from the lowest to the highest. The order
    // applies within each manager, so all Update calls come before the first LateUpdate.
    Add(go, Script("LcLate", 100));
    Add(go, Script("LcPlain"));
    Add(go, Script("LcEarly", -50));
    EXPECT_EQ("LcEarly.Update,LcPlain.Update,LcLate.Update,LcEarly.LateUpdate,LcLate.LateUpdate", RunFrame());
}

TEST_F(LifecycleManagedTest, DisablingItselfInAwakeSkipsOnEnable)
{
    Add(NewObject("Shy"), Script("LcShy"));
    // OnDisable is called although OnEnable never was, because the script switches itself off
    // while it is still in Awake.
    EXPECT_EQ("LcShy.Awake,LcShy.OnDisable", Take());
    EXPECT_EQ("", RunFrame());
}

TEST_F(LifecycleManagedTest, AnExceptionInAwakeDisablesTheBehaviour)
{
    MonoScript* script = Script("LcThrower");
    MonoBehaviour* behaviour = nullptr;
    {
        // The capture covers only the creation, as Awake runs inside Add. The behaviour is needed
        // afterwards and is therefore declared outside this block.
        ReportCapture log;
        behaviour = Add(NewObject("Thrower"), script);
        EXPECT_NE(std::string::npos, log.Console().find("InvalidOperationException: awake")) << log.Console();
    }
    ASSERT_NE(nullptr, behaviour);
    EXPECT_FALSE(behaviour->GetEnabled());
    // The engine disables the behaviour after the exception, and the script is told so through
    // OnDisable.
    EXPECT_EQ("LcThrower.Awake,LcThrower.OnDisable", Take());
    EXPECT_EQ("", RunFrame());
}

TEST_F(LifecycleManagedTest, ScriptWithoutUpdateStillStartsThroughTheDelayedCall)
{
    MonoBehaviour* behaviour = Add(NewObject("Starter"), Script("LcStarter"));
    EXPECT_EQ("LcStarter.Start", RunFrame());
    EXPECT_TRUE(behaviour->DidStart());
    // The empty second frame shows that the delayed Start is used up after one run.
    EXPECT_EQ("", RunFrame());
}

TEST_F(LifecycleManagedTest, InactiveGameObjectGetsNothingUntilActivated)
{
    GameObject& go = NewObject("Sleeper", false);
    MonoBehaviour* behaviour = Add(go, Script("LcRecorder"));
    EXPECT_EQ("", Take());
    // Switching off and on again leaves the behaviour enabled but calls nothing, because the game
    // object is inactive. Activating it then brings Awake and OnEnable together.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ("", Take());
    EXPECT_EQ("", RunFrame());
    go.Activate();
    EXPECT_EQ("LcRecorder.Awake,LcRecorder.OnEnable", Take());
    EXPECT_EQ("LcRecorder.Start,LcRecorder.FixedUpdate,LcRecorder.Update,LcRecorder.LateUpdate", RunFrame());
    go.Deactivate();
    EXPECT_EQ("LcRecorder.OnDisable", Take());
}

TEST_F(LifecycleManagedTest, DisabledWhenLoadedGetsAwakeOnly)
{
    GameObject& go = NewObject("Dormant");
    // Built by hand in the order of loading: disabled first, then attached, then given its script,
    // and woken last. Add could not be used, because it wakes an enabled behaviour at once.
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetEnabled(false);
    go.AttachComponentQuiet(*behaviour);
    behaviour->SetScript(PPtr<MonoScript>(Script("LcRecorder")));
    behaviour->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ("LcRecorder.Awake", Take());
    EXPECT_EQ("", RunFrame());
    behaviour->SetEnabled(true);
    EXPECT_EQ("LcRecorder.OnEnable", Take());
    // Start was still pending, as it waits for the first frame in which the behaviour is enabled.
    EXPECT_EQ("LcRecorder.Start,LcRecorder.FixedUpdate,LcRecorder.Update,LcRecorder.LateUpdate", RunFrame());
}

// From the second frame on a behaviour keeps its per-frame entries; a new script, a lost
// instance and an inactive game object each still decide what runs.
TEST_F(LifecycleManagedTest, KeptPerFrameEntriesFollowTheScriptTheInstanceAndTheGameObject)
{
    GameObject& go = NewObject("Swapped");
    MonoBehaviour* behaviour = Add(go, Script("LcLongUpdate"));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("LcLongUpdate.Update", RunFrame());
    EXPECT_EQ("LcLongUpdate.Update", RunFrame());
    EXPECT_EQ("LcLongUpdate.Update", RunFrame());

    // The new class logs a method of another name, so an entry kept from the old script would show
    // up in the log. Two frames are run to cover both the first call and the kept entry.
    behaviour->SetScript(PPtr<MonoScript>(Script("LcOtherLongUpdate")));
    EXPECT_EQ("LcOtherLongUpdate.OtherUpdate", RunFrame());
    EXPECT_EQ("LcOtherLongUpdate.OtherUpdate", RunFrame());

    go.Deactivate();
    EXPECT_EQ("", RunFrame());
    go.Activate();
    EXPECT_EQ("LcOtherLongUpdate.OtherUpdate", RunFrame());

    // The instance gone without the behaviour leaving its managers (as when the assemblies
    // are unloaded): nothing is called through the kept entries.
    behaviour->SetManagedObject(nullptr);
    // Declared after the instance is taken away, so the count of zero says that the frame passed
    // over the behaviour without a warning or an error.
    ReportCapture reports;
    EXPECT_EQ("", RunFrame());
    EXPECT_EQ(0u, reports.Count()) << reports.Console();
}

TEST_F(LifecycleManagedTest, UnusableScriptsStayWithoutInstance)
{
    MonoScript* moved = Script("LcPlain");
    // Rebuilding with null takes the class away from the script but leaves its name, which the
    // expected warning quotes.
    moved->Rebuild(nullptr);
    struct Case
    {
        MonoScript* script;
        const char* warning;
    };
    // The four reasons why no instance is made: no script, an abstract class, a script without its
    // class, and a class of the wrong base. Each has its own warning.
    const std::vector<Case> cases = {
        {nullptr, "The referenced script on this Behaviour is missing!"},
        {Script("CacheBase"), "The class in script file named 'CacheBase' is abstract. Change script to be not abstract!"},
        {moved, "The class defined in script file named 'LcPlain' does not match the file name!"},
        {Script("CacheHelper"),
         "The class defined in the script file named 'CacheHelper' is not derived from MonoBehaviour or ScriptableObject!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.warning);
        GameObject& go = NewObject("Broken");
        ReportCapture reports;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        go.AttachComponent(*behaviour);
        behaviour->SetScript(PPtr<MonoScript>(c.script));
        // Without a script the warning comes from setting it, otherwise from the attempt to create
        // the instance. Only the first report is compared below, so later ones do not matter.
        if (c.script == nullptr)
            behaviour->SetScript(PPtr<MonoScript>());
        else
            behaviour->CreateManagedInstance(nullptr);
        ASSERT_FALSE(reports.Reports().empty());
        EXPECT_EQ(c.warning, reports.Reports()[0].message);
        EXPECT_EQ(kReportWarning, reports.Reports()[0].mode);
        // The warning carries the ID of the behaviour, not that of the script, which may be
        // missing altogether.
        EXPECT_EQ(behaviour->GetInstanceID(), reports.Reports()[0].instanceID);
        EXPECT_EQ(nullptr, behaviour->GetInstance());
    }
    // All four behaviours are still attached to active game objects here, yet none of them gets a
    // call.
    EXPECT_EQ("", RunFrame());
}

TEST_F(LifecycleManagedTest, SameScriptAgainDoesNothingAndASecondWillDestroyReports)
{
    MonoScript* script = Script("LcRecorder");
    MonoBehaviour* behaviour = Add(NewObject("Once"), script);
    ScriptingObject* instance = behaviour->GetInstance();
    Take();
    {
        ReportCapture reports;
        // Setting the same script must keep the instance. A new one would lose the state of the
        // script and log a second Awake.
        behaviour->SetScript(PPtr<MonoScript>(script));
        EXPECT_EQ(instance, behaviour->GetInstance());
        EXPECT_TRUE(reports.Reports().empty());
        EXPECT_EQ("", Take());
    }
    behaviour->WillDestroy();
    EXPECT_EQ("LcRecorder.OnDestroy", Take());
    ReportCapture reports;
    // The second call is reported and does not run OnDestroy again, as the empty log below shows.
    behaviour->WillDestroy();
    EXPECT_EQ(std::vector<std::string>(
                  {"DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"}),
              reports.Messages());
    EXPECT_EQ("", Take());
}

TEST_F(LifecycleManagedTest, SupportedMessagesFollowTheScript)
{
    GameObject& go = NewObject("Hit");
    MonoBehaviour* behaviour = Add(go, Script("LcMessages"));
    EXPECT_EQ(UInt32(kHasCollisionEnterExit | kHasOnWillRenderObject), behaviour->GetSupportedMessages());
    // The game object combines the messages of its components. With a single script attached, its
    // mask equals that of the behaviour.
    EXPECT_EQ(UInt32(kHasCollisionEnterExit | kHasOnWillRenderObject), go.GetSupportedMessages());
}

TEST_F(LifecycleManagedTest, ScriptObjectIsAwakeAndEnabledWithoutGameObject)
{
    MonoScript* script = Script("LcSettings");
    ASSERT_EQ(kScriptTypeScriptableObjectDerived, script->GetScriptType());
    ScriptingObject* instance = CreateScriptableObjectForScript(*script, nullptr);
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ("LcSettings.Awake,LcSettings.OnEnable", Take());
    // No game object: never in the per-frame lists.
    EXPECT_EQ("", RunFrame());

    // A script object is also backed by a native MonoBehaviour, only without a game object. It is
    // in none of the fixture's lists, so the test destroys it itself.
    MonoBehaviour* native = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingObject(instance));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(nullptr, native->GetGameObjectPtr());
    DestroyImmediateFromScript(native);
    EXPECT_EQ("LcSettings.OnDisable,LcSettings.OnDestroy", Take());
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingObject(instance));
}

TEST_F(LifecycleManagedTest, CheckScriptableObjectClassMessages)
{
    // A local set that holds just two scripts. LcStarter is a compiled class as well, but it is
    // refused because it has no script in this set.
    MonoScriptSet set;
    RegisterScript(set, Script("LcSettings"));
    RegisterScript(set, Script("LcPlain"));
    ReportCapture reports;
    EXPECT_NE(nullptr, CheckScriptableObjectClass(set, Class("LcSettings")));
    EXPECT_EQ(nullptr, CheckScriptableObjectClass(set, Class("LcPlain")));
    EXPECT_EQ(nullptr, CheckScriptableObjectClass(set, Class("LcStarter")));
    EXPECT_EQ(std::vector<std::string>(
                  {"Instance of LcPlain couldn't be created. The the script class needs to derive from ScriptableObject.",
                   "Instance of LcStarter couldn't be created because there is no script with that name."}),
              reports.Messages());
}

// The scripting layer's start-up lets a bundle's script entries meet the running build's
// scripts: a different serialization hash refuses the bundle, a script the build lacks does not.
TEST_F(LifecycleManagedTest, AssetBundlesCheckTheirScriptsAgainstTheRunningBuildsScripts)
{
    // Scripts are compared only between InitializeClass and CleanupClass. The last check of this
    // test relies on that.
    MonoScript::InitializeClass();
    MonoScript* script = Script("LcPlain");
    ASSERT_NE(nullptr, script);
    RegisterScript(script);
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    AssetBundle::AssetBundleScriptInfo info;
    info.className = script->GetScriptClassName();
    info.nameSpace = script->GetNameSpace();
    info.assemblyName = script->GetAssemblyName();
    info.hash = script->GetPropertiesHash();
    bundle->m_ScriptCompatibility.push_back(info);
    AssetBundle::AssetBundleScriptInfo missing = info;
    missing.className = "NoSuchScript";
    // The hash is wrong on purpose as well, but it plays no part: no script of that name is found,
    // so there is nothing to compare it with.
    missing.hash = info.hash + 1;
    bundle->m_ScriptCompatibility.push_back(missing);
    std::string error;
    EXPECT_TRUE(CheckAssetBundleCompatibility(*bundle, "scripts.bundle", error)) << error;

    // Entry 0 is the script that does exist. A hash that is off by one is now enough to refuse the
    // whole bundle.
    bundle->m_ScriptCompatibility[0].hash = info.hash + 1;
    ReportCapture reports;
    EXPECT_FALSE(CheckAssetBundleCompatibility(*bundle, "scripts.bundle", error));
    EXPECT_EQ("The asset bundle 'scripts.bundle' could not be loaded because it references scripts that are not compatible "
              "with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
              error);
    ASSERT_EQ(1u, reports.Messages().size());
    // A position of 0 means that the message begins with this text. More may follow, so the
    // strings are not compared as a whole.
    EXPECT_EQ(0u, reports.Messages()[0].find("AssetBundle loading failed because the " + script->GetFullClassName() +
                                             " script serialization hash does not match."))
        << reports.Messages()[0];

    MonoScript::CleanupClass();
    // The bundle still has the wrong hash that was refused above, so only the clean-up in between
    // can explain that it passes.
    EXPECT_TRUE(CheckAssetBundleCompatibility(*bundle, "scripts.bundle", error)) << "without the scripting layer no script is checked";
    Object::DestroyObject(bundle);
}

TEST_F(LifecycleManagedTest, DestroyFromScriptDisablesAtOnceOnlyWithoutDelay)
{
    GameObject& parent = NewObject("Parent");
    GameObject& child = NewObject("Child");
    GameObject& grandChild = NewObject("GrandChild");
    // Builds a chain of three levels, with the same script on each, to tell direct children from
    // deeper ones.
    child.QueryComponentExact<Transform>()->SetParent(parent.QueryComponentExact<Transform>());
    grandChild.QueryComponentExact<Transform>()->SetParent(child.QueryComponentExact<Transform>());
    MonoScript* script = Script("LcWatcher");
    Add(parent, script);
    Add(child, script);
    MonoBehaviour* deep = Add(grandChild, script);
    Take();

    // With a delay nothing is disabled at once. The test clock stands at 0, so the 2.5 seconds do
    // not pass during this test.
    DestroyObjectFromScript(parent.GetInstanceID(), 2.5F);
    EXPECT_EQ("", Take());

    // Read beforehand, because the parent reference must not be used once the object has been
    // destroyed.
    const int parentID = parent.GetInstanceID();
    DestroyObjectFromScript(parentID, 0.0F);
    // The object's and its direct children's behaviours, one level only; the object lives on
    // until the delayed calls run.
    EXPECT_EQ("LcWatcher.OnDisable,LcWatcher.OnDisable", Take());
    EXPECT_TRUE(deep->GetEnabled());
    EXPECT_NE(nullptr, Object::FindLoadedObject(parentID));
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(parentID));
    // The grandchild was still enabled and gets its OnDisable only now. The other two had theirs
    // earlier, so one OnDisable is followed by three OnDestroy calls.
    EXPECT_EQ("LcWatcher.OnDisable,LcWatcher.OnDestroy,LcWatcher.OnDestroy,LcWatcher.OnDestroy", Take());
}
