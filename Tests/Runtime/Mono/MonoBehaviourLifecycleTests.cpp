#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// Script components driven through the engine's own paths (component creation, activation,
// the behaviour managers, the delayed calls, destruction), with described script classes whose
// methods record their calls in place of compiled scripts.

namespace
{
    // A managed engine object: instance ID and cached native pointer, as the managed side
    // holds them.
    struct FakeInstance
    {
        int instanceID;
        Object* cachedPtr;
        FakeClass* klass;
    };
    std::deque<FakeInstance> gInstances;
    std::vector<std::string> gLog;

    FakeInstance* Instance(ScriptingObject* object) { return reinterpret_cast<FakeInstance*>(object); }

    const MonoBehaviourRuntime kBehaviourRuntime = {
        /* newObject */
        [](ScriptingClass* klass) {
            gInstances.push_back(FakeInstance{0, nullptr, reinterpret_cast<FakeClass*>(klass)});
            return reinterpret_cast<ScriptingObject*>(&gInstances.back());
        },
        /* runConstructor */ [](ScriptingObject*, Object*) {},
        /* callMethod */
        [](ScriptingMethod* method, ScriptingObject* object, Object* context, bool* threw) -> ScriptingObject* {
            FakeMethod& m = *reinterpret_cast<FakeMethod*>(method);
            gLog.push_back(Instance(object)->klass->name + "." + m.name);
            *threw = m.action ? m.action(context) : false;
            return nullptr;
        },
        /* setBinding */
        [](ScriptingObject* object, int instanceID, Object* native) {
            Instance(object)->instanceID = instanceID;
            Instance(object)->cachedPtr = native;
        },
        /* getCachedPtr */ [](ScriptingObject* object) { return Instance(object)->cachedPtr; }};

    ComponentScriptingHooks MakeHooks()
    {
        ComponentScriptingHooks hooks = {};
        hooks.getScriptName = [](MonoScript* script) { return std::string(script->GetName()); };
        hooks.getScriptClass = [](MonoScript* script) { return script->GetClass(); };
        hooks.getRequiredComponentTypes = [](ScriptingClass*, std::vector<ScriptingClass*>&) {};
        hooks.isSubclassOf = [](ScriptingClass*, ScriptingClass*) { return false; };
        hooks.getComponentClass = [](Component&) -> ScriptingClass* { return nullptr; };
        hooks.getScript = [](Component& c) { return static_cast<MonoBehaviour&>(c).GetScript().Get(); };
        hooks.setScript = [](Component& c, MonoScript* s) { static_cast<MonoBehaviour&>(c).SetScript(PPtr<MonoScript>(s)); };
        hooks.isBeingDestroyed = [](Component& c) { return static_cast<MonoBehaviour&>(c).IsDestroying(); };
        return hooks;
    }
    const ComponentScriptingHooks kHooks = MakeHooks();

    double Now() { return 0.0; }
    int gFrame = 0;
    int Frame() { return gFrame; }
    const DelayedCallManager::TimeSource kClock = {&Now, &Frame};

    class MonoBehaviourLifecycleTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureScriptTestModel();
            classes.Install();
            previousRuntime = GetMonoBehaviourRuntime();
            previousHooks = GetComponentScriptingHooks();
            SetMonoBehaviourRuntime(&kBehaviourRuntime);
            SetComponentScriptingHooks(&kHooks);
            DelayedCallManager::SetTimeSource(&kClock);
            calls = static_cast<DelayedCallManager*>(
                Object::CreateObjectOfClass(ClassID_DelayedCallManager, 0, kMemManager, kCreateObjectDefault));
            previousCalls = GetManagerPtrFromTable(ManagerContext::kDelayedCallManager);
            SetManagerInTable(ManagerContext::kDelayedCallManager, calls);
            gLog.clear();
        }
        void TearDown() override
        {
            for (int id : gameObjects)
                if (Object* go = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(go, true);
            for (int id : scripts)
                if (Object* script = Object::FindLoadedObject(id))
                    Object::DestroyObject(script);
            SetManagerInTable(ManagerContext::kDelayedCallManager, previousCalls);
            Object::DestroyObject(calls);
            DelayedCallManager::SetTimeSource(nullptr);
            SetComponentScriptingHooks(previousHooks);
            SetMonoBehaviourRuntime(previousRuntime);
            classes.Uninstall();
        }

        // A script class with methods that only record their calls.
        FakeClass& Class(const char* name, const std::vector<const char*>& methods, FakeClass* base = nullptr)
        {
            FakeClass& klass = classes.Script(name, base != nullptr ? base : classes.monoBehaviour);
            for (const char* method : methods)
                klass.Method(method);
            return klass;
        }
        MonoScript* Script(FakeClass& klass, int executionOrder = 0)
        {
            MonoScript* script = static_cast<MonoScript*>(
                Object::CreateObjectOfClass(ClassID_MonoScript, 0, kMemScriptManager, kCreateObjectDefault));
            script->SetName(klass.name.c_str());
            script->SetExecutionOrder(executionOrder);
            script->Rebuild(AsClass(&klass));
            scripts.push_back(script->GetInstanceID());
            return script;
        }
        GameObject& NewObject(const char* name, bool active = true)
        {
            GameObject* go = CreateGameObject(name, "Transform", nullptr);
            gameObjects.push_back(go->GetInstanceID());
            if (!active)
                go->Deactivate();
            return *go;
        }
        MonoBehaviour* Add(GameObject& go, MonoScript* script)
        {
            return static_cast<MonoBehaviour*>(ProduceAndAttachComponent(go, ClassID_MonoBehaviour, script));
        }
        // One frame's script steps in the player loop's order.
        std::vector<std::string> RunFrame()
        {
            gLog.clear();
            ++gFrame;
            calls->Update(DelayedCallManager::kRunStartupFrame);
            GetFixedBehaviourManager().Update();
            calls->Update(DelayedCallManager::kRunFixedFrameRate);
            GetBehaviourManager().Update();
            calls->Update(DelayedCallManager::kRunDynamicFrameRate);
            GetLateBehaviourManager().Update();
            calls->Update(DelayedCallManager::kRunDynamicFrameRate);
            return Take();
        }
        std::vector<std::string> Take()
        {
            std::vector<std::string> out;
            out.swap(gLog);
            return out;
        }

        FakeRuntime classes;
        const MonoBehaviourRuntime* previousRuntime = nullptr;
        const ComponentScriptingHooks* previousHooks = nullptr;
        DelayedCallManager* calls = nullptr;
        GameManager* previousCalls = nullptr;
        std::vector<int> gameObjects;
        std::vector<int> scripts;
    };

    typedef std::vector<std::string> Log;
    const std::vector<const char*> kAllMethods = {"Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                                  "LateUpdate", "OnDisable", "OnDestroy"};
}

TEST_F(MonoBehaviourLifecycleTest, FullLifecycleInOrder)
{
    FakeClass& klass = Class("Recorder", kAllMethods);
    GameObject& go = NewObject("Player");
    MonoBehaviour* behaviour = Add(go, Script(klass));
    ASSERT_NE(nullptr, behaviour);
    ScriptingObject* instance = behaviour->GetInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(behaviour->GetInstanceID(), Instance(instance)->instanceID);
    EXPECT_EQ(behaviour, Instance(instance)->cachedPtr);
    EXPECT_EQ(Log({"Recorder.Awake", "Recorder.OnEnable"}), Take());

    EXPECT_EQ(Log({"Recorder.Start", "Recorder.FixedUpdate", "Recorder.Update", "Recorder.LateUpdate"}), RunFrame());
    EXPECT_EQ(Log({"Recorder.FixedUpdate", "Recorder.Update", "Recorder.LateUpdate"}), RunFrame());

    // Disabling and enabling: OnDisable and OnEnable each time, Awake and Start never again.
    behaviour->SetEnabled(false);
    EXPECT_EQ(Log({"Recorder.OnDisable"}), Take());
    EXPECT_EQ(Log(), RunFrame());
    behaviour->SetEnabled(true);
    EXPECT_EQ(Log({"Recorder.OnEnable"}), Take());
    EXPECT_EQ(Log({"Recorder.FixedUpdate", "Recorder.Update", "Recorder.LateUpdate"}), RunFrame());

    // Destruction: OnDisable, OnDestroy, and the managed object no longer reaches the native
    // object, so scripts see it as null while it keeps nothing alive.
    DestroyObjectHighLevel(&go);
    EXPECT_EQ(Log({"Recorder.OnDisable", "Recorder.OnDestroy"}), Take());
    EXPECT_EQ(nullptr, Instance(instance)->cachedPtr);
    EXPECT_EQ(Log(), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, ExecutionOrderAcrossScripts)
{
    FakeClass& late = Class("Late", {"Update", "LateUpdate"});
    FakeClass& early = Class("Early", {"Update", "LateUpdate"});
    FakeClass& plain = Class("Plain", {"Update"});
    GameObject& go = NewObject("Ordered");
    Add(go, Script(late, 100));
    Add(go, Script(plain));
    Add(go, Script(early, -50));
    EXPECT_EQ(Log({"Early.Update", "Plain.Update", "Late.Update", "Early.LateUpdate", "Late.LateUpdate"}), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, DestroyingItsOwnGameObjectInAwakeStopsEverything)
{
    FakeClass& klass = Class("SelfDestruct", kAllMethods);
    for (FakeMethod& m : klass.methods)
        if (m.name == "Awake")
            m.action = [](Object* context) {
                DestroyObjectHighLevel(static_cast<MonoBehaviour*>(context)->GetGameObjectPtr());
                return false;
            };
    GameObject& go = NewObject("Doomed");
    const int id = go.GetInstanceID();
    Add(go, Script(klass));
    // Leaving the managers while awake is OnDisable, even though OnEnable never ran.
    EXPECT_EQ(Log({"SelfDestruct.Awake", "SelfDestruct.OnDisable", "SelfDestruct.OnDestroy"}), Take());
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    EXPECT_EQ(Log(), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, DisablingItselfInAwakeSkipsOnEnable)
{
    FakeClass& klass = Class("Shy", kAllMethods);
    for (FakeMethod& m : klass.methods)
        if (m.name == "Awake")
            m.action = [](Object* context) {
                static_cast<MonoBehaviour*>(context)->SetEnabled(false);
                return false;
            };
    Add(NewObject("Shy"), Script(klass));
    EXPECT_EQ(Log({"Shy.Awake", "Shy.OnDisable"}), Take());
    EXPECT_EQ(Log(), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, AnExceptionInAwakeDisablesTheBehaviour)
{
    FakeClass& klass = Class("Thrower", kAllMethods);
    for (FakeMethod& m : klass.methods)
        if (m.name == "Awake")
            m.action = [](Object*) { return true; };
    MonoBehaviour* behaviour = Add(NewObject("Thrower"), Script(klass));
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(Log({"Thrower.Awake", "Thrower.OnDisable"}), Take());
    EXPECT_EQ(Log(), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, ScriptWithoutUpdateStillStartsThroughTheDelayedCall)
{
    FakeClass& klass = Class("Starter", {"Start"});
    MonoBehaviour* behaviour = Add(NewObject("Starter"), Script(klass));
    EXPECT_EQ(Log({"Starter.Start"}), RunFrame());
    EXPECT_TRUE(behaviour->DidStart());
    EXPECT_EQ(Log(), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, BehaviourCreatedDuringUpdateStartsBeforeLateUpdate)
{
    FakeClass& spawned = Class("Spawned", {"Start", "Update", "LateUpdate"});
    MonoScript* spawnedScript = Script(spawned);
    FakeClass& spawner = Class("Spawner", {"Update"});
    static MonoScript* sSpawnedScript;
    static GameObject* sTarget;
    static bool sSpawned;
    sSpawnedScript = spawnedScript;
    sTarget = &NewObject("Target");
    sSpawned = false;
    spawner.methods[0].action = [](Object*) {
        if (!sSpawned)
        {
            sSpawned = true;
            ProduceAndAttachComponent(*sTarget, ClassID_MonoBehaviour, sSpawnedScript);
        }
        return false;
    };
    Add(NewObject("Spawner"), Script(spawner));
    EXPECT_EQ(Log({"Spawner.Update", "Spawned.Start", "Spawned.LateUpdate"}), RunFrame());
    EXPECT_EQ(Log({"Spawner.Update", "Spawned.Update", "Spawned.LateUpdate"}), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, InactiveGameObjectGetsNothingUntilActivated)
{
    FakeClass& klass = Class("Sleeper", kAllMethods);
    GameObject& go = NewObject("Sleeper", false);
    MonoBehaviour* behaviour = Add(go, Script(klass));
    EXPECT_EQ(Log(), Take());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(Log(), Take());
    EXPECT_EQ(Log(), RunFrame());
    go.Activate();
    EXPECT_EQ(Log({"Sleeper.Awake", "Sleeper.OnEnable"}), Take());
    EXPECT_EQ(Log({"Sleeper.Start", "Sleeper.FixedUpdate", "Sleeper.Update", "Sleeper.LateUpdate"}), RunFrame());
    go.Deactivate();
    EXPECT_EQ(Log({"Sleeper.OnDisable"}), Take());
}

TEST_F(MonoBehaviourLifecycleTest, DisabledWhenLoadedGetsAwakeOnly)
{
    FakeClass& klass = Class("Dormant", kAllMethods);
    GameObject& go = NewObject("Dormant");
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetEnabled(false);
    go.AttachComponentQuiet(*behaviour);
    behaviour->SetScript(PPtr<MonoScript>(Script(klass)));
    behaviour->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Log({"Dormant.Awake"}), Take());
    EXPECT_EQ(Log(), RunFrame());
    behaviour->SetEnabled(true);
    EXPECT_EQ(Log({"Dormant.OnEnable"}), Take());
    EXPECT_EQ(Log({"Dormant.Start", "Dormant.FixedUpdate", "Dormant.Update", "Dormant.LateUpdate"}), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, UnusableScriptsStayWithoutInstance)
{
    FakeClass& abstractClass = Class("Abstract", {"Update"});
    abstractClass.isAbstract = true;
    FakeClass& notDerived = classes.Script("Helper", classes.systemObject);
    MonoScript* moved = Script(Class("Moved", {"Update"}));
    moved->Rebuild(nullptr);

    struct Case
    {
        MonoScript* script;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {nullptr, "The referenced script on this Behaviour is missing!"},
        {Script(abstractClass), "The class in script file named 'Abstract' is abstract. Change script to be not abstract!"},
        {moved, "The class defined in script file named 'Moved' does not match the file name!"},
        {Script(notDerived), "The class defined in the script file named 'Helper' is not derived from MonoBehaviour or ScriptableObject!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.warning);
        GameObject& go = NewObject("Broken");
        ScriptReports reports;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        go.AttachComponent(*behaviour);
        behaviour->SetScript(PPtr<MonoScript>(c.script));
        if (c.script == nullptr)
            behaviour->SetScript(PPtr<MonoScript>());
        else
            behaviour->CreateManagedInstance(nullptr);
        ASSERT_FALSE(reports.Reports().empty());
        EXPECT_EQ(c.warning, reports.Reports()[0].message);
        EXPECT_EQ(kReportWarning, reports.Reports()[0].mode);
        EXPECT_EQ(behaviour->GetInstanceID(), reports.Reports()[0].instanceID);
        EXPECT_EQ(nullptr, behaviour->GetInstance());
    }
    EXPECT_EQ(Log(), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, SameScriptAgainDoesNothing)
{
    FakeClass& klass = Class("Once", kAllMethods);
    MonoScript* script = Script(klass);
    MonoBehaviour* behaviour = Add(NewObject("Once"), script);
    ScriptingObject* instance = behaviour->GetInstance();
    Take();
    ScriptReports reports;
    behaviour->SetScript(PPtr<MonoScript>(script));
    EXPECT_EQ(instance, behaviour->GetInstance());
    EXPECT_TRUE(reports.Reports().empty());
    EXPECT_EQ(Log(), Take());
}

TEST_F(MonoBehaviourLifecycleTest, SecondWillDestroyReportsAndCallsNothing)
{
    FakeClass& klass = Class("Twice", kAllMethods);
    MonoBehaviour* behaviour = Add(NewObject("Twice"), Script(klass));
    Take();
    behaviour->WillDestroy();
    EXPECT_EQ(Log({"Twice.OnDestroy"}), Take());
    ScriptReports reports;
    behaviour->WillDestroy();
    EXPECT_EQ(std::vector<std::string>({"DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"}),
              reports.Messages());
    EXPECT_EQ(Log(), Take());
}

TEST_F(MonoBehaviourLifecycleTest, SupportedMessagesFollowTheScript)
{
    FakeClass& klass = Class("Collider", {"OnCollisionEnter", "OnWillRenderObject"});
    GameObject& go = NewObject("Hit");
    MonoBehaviour* behaviour = Add(go, Script(klass));
    EXPECT_EQ(UInt32(kHasCollisionEnterExit | kHasOnWillRenderObject), behaviour->GetSupportedMessages());
    EXPECT_EQ(UInt32(kHasCollisionEnterExit | kHasOnWillRenderObject), go.GetSupportedMessages());
}

TEST_F(MonoBehaviourLifecycleTest, ScriptObjectIsAwakeAndEnabledWithoutGameObject)
{
    FakeClass& klass = Class("Settings", {"Awake", "OnEnable", "OnDisable", "OnDestroy", "Update"}, classes.scriptableObject);
    MonoScript* script = Script(klass);
    ASSERT_EQ(kScriptTypeScriptableObjectDerived, script->GetScriptType());
    ScriptingObject* instance = CreateScriptableObjectForScript(*script, nullptr);
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(Log({"Settings.Awake", "Settings.OnEnable"}), Take());
    // No game object: never in the per-frame lists.
    EXPECT_EQ(Log(), RunFrame());

    MonoBehaviour* native = static_cast<MonoBehaviour*>(Instance(instance)->cachedPtr);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(nullptr, native->GetGameObjectPtr());
    DestroyImmediateFromScript(native);
    EXPECT_EQ(Log({"Settings.OnDisable", "Settings.OnDestroy"}), Take());
    EXPECT_EQ(nullptr, Instance(instance)->cachedPtr);

    // An object built by the managed new operator becomes the behaviour's managed object.
    gInstances.push_back(FakeInstance{0, nullptr, &klass});
    ScriptingObject* constructed = reinterpret_cast<ScriptingObject*>(&gInstances.back());
    EXPECT_EQ(constructed, CreateScriptableObjectForScript(*script, constructed));
    EXPECT_NE(0, Instance(constructed)->instanceID);
    UnloadObjectFromScript(Instance(constructed)->cachedPtr);
    EXPECT_EQ(nullptr, Instance(constructed)->cachedPtr);
}

TEST_F(MonoBehaviourLifecycleTest, CheckScriptableObjectClassMessages)
{
    FakeClass& asset = Class("Asset", {}, classes.scriptableObject);
    FakeClass& component = Class("Mover", {});
    FakeClass& unknown = Class("Unknown", {});
    MonoScriptSet set;
    RegisterScript(set, Script(asset));
    RegisterScript(set, Script(component));

    ScriptReports reports;
    EXPECT_NE(nullptr, CheckScriptableObjectClass(set, AsClass(&asset)));
    EXPECT_EQ(nullptr, CheckScriptableObjectClass(set, AsClass(&component)));
    EXPECT_EQ(nullptr, CheckScriptableObjectClass(set, AsClass(&unknown)));
    EXPECT_EQ(std::vector<std::string>({"Instance of Mover couldn't be created. The the script class needs to derive from ScriptableObject.",
                                        "Instance of Unknown couldn't be created because there is no script with that name."}),
              reports.Messages());
}

TEST_F(MonoBehaviourLifecycleTest, ScriptLookupsSkipAndEraseDeadEntries)
{
    FakeClass& first = Class("Shared", {});
    FakeClass& second = Class("Shared", {});
    MonoScript* a = Script(first);
    MonoScript* b = Script(second);
    a->SetNames("Shared", "", "Assembly-CSharp.dll");
    b->SetNames("Shared", "Game", "Assembly-CSharp.dll");
    MonoScriptSet set;
    RegisterScript(set, b);
    RegisterScript(set, a);
    // The first match in instance-ID order wins.
    MonoScript* lower = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    MonoScript* higher = lower == a ? b : a;
    EXPECT_EQ(lower, FindScriptByClassName(set, "Shared"));
    EXPECT_EQ(b, FindScriptByFullName(set, "Shared", "Game", "Assembly-CSharp.dll"));
    EXPECT_EQ(b, FindScriptForClass(set, AsClass(&second)));
    EXPECT_EQ("Game.Shared", b->GetFullClassName());
    EXPECT_EQ("Shared", a->GetFullClassName());

    Object::DestroyObject(lower);
    EXPECT_EQ(higher, FindScriptByClassName(set, "Shared"));
    EXPECT_EQ(size_t(1), set.size());
}

TEST_F(MonoBehaviourLifecycleTest, DestroyFromScriptDisablesAtOnceOnlyWithoutDelay)
{
    FakeClass& klass = Class("Watcher", {"Awake", "OnDisable", "OnDestroy"});
    GameObject& parent = NewObject("Parent");
    GameObject& child = NewObject("Child");
    GameObject& grandChild = NewObject("GrandChild");
    child.QueryComponentExact<Transform>()->SetParent(parent.QueryComponentExact<Transform>());
    grandChild.QueryComponentExact<Transform>()->SetParent(child.QueryComponentExact<Transform>());
    MonoScript* script = Script(klass);
    Add(parent, script);
    Add(child, script);
    MonoBehaviour* deep = Add(grandChild, script);
    Take();

    DestroyObjectFromScript(parent.GetInstanceID(), 2.5F);
    EXPECT_EQ(Log(), Take());

    const int parentID = parent.GetInstanceID();
    DestroyObjectFromScript(parentID, 0.0F);
    // The object's and its direct children's behaviours, one level only; the object lives on
    // until the delayed calls run.
    EXPECT_EQ(Log({"Watcher.OnDisable", "Watcher.OnDisable"}), Take());
    EXPECT_TRUE(deep->GetEnabled());
    EXPECT_NE(nullptr, Object::FindLoadedObject(parentID));
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(parentID));
    EXPECT_EQ(Log({"Watcher.OnDisable", "Watcher.OnDestroy", "Watcher.OnDestroy", "Watcher.OnDestroy"}), Take());

    EXPECT_EQ(nullptr, InstanceIDToScriptingObject(0, false));
    EXPECT_EQ(nullptr, InstanceIDToScriptingObject(0, true));
}
