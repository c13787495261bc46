/*
 * Runs real script components on described classes: a method call from the engine arrives in a
 * runtime table of lambdas, which logs "Class.Method" and then runs the native action a test
 * attached. The fixture installs that table, a scripting backend, a clock and its own delayed-call
 * manager, and restores the previous ones afterwards. A test describes a class, wraps it in a
 * script, adds it to a game object, and compares the log after the call or after a simulated
 * frame. The log, the instances and the frame number are globals, because the lambdas capture
 * nothing.
 */
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"
#include "Tests/Support/ComponentCallsBackend.h"

// Script components with described script classes whose methods act from native code, for what
// compiled scripts cannot do through the engine assembly (it has no game-object or add-component
// calls, and no object built by the managed new operator reaches the engine here); everything
// else runs on compiled scripts (Bridge/MonoBehaviourLifecycleManagedTests.cpp), which pair
// these: destruction, creation during a frame, script objects, lookups by name.

namespace
{
    // A managed engine object: instance ID and cached native pointer, as the managed side
    // holds them.
    struct FakeInstance
    {
        int instanceID;
        // Written by the setBinding entry; null means no native object is bound.
        Object* cachedPtr;
        // The class the instance was made from, which supplies the name in the log even for a
        // method found on a base class.
        FakeClass* klass;
    };
    // Script objects are handed out as addresses of these elements. A deque keeps them valid when
    // more are pushed at the end, which a vector would not. No element is removed, so late calls
    // during destruction still find their instance.
    std::deque<FakeInstance> gInstances;
    std::vector<std::string> gLog;

    // Valid only for pointers that came from gInstances; the cast itself checks nothing.
    FakeInstance* Instance(ScriptingObject* object) { return reinterpret_cast<FakeInstance*>(object); }

    const MonoBehaviourRuntime kBehaviourRuntime = {
        /* newObject */
        [](ScriptingClass* klass) {
            // Starts unbound, with ID 0 and no native pointer, until the engine calls setBinding.
            gInstances.push_back(FakeInstance{0, nullptr, reinterpret_cast<FakeClass*>(klass)});
            return reinterpret_cast<ScriptingObject*>(&gInstances.back());
        },
        /* runConstructor */ [](ScriptingObject*, Object*) {},
        /* callMethod */
        [](ScriptingMethod* method, ScriptingObject* object, Object* context, bool* threw) -> ScriptingObject* {
            FakeMethod& m = *reinterpret_cast<FakeMethod*>(method);
            // Logged before the action runs, so whatever the action triggers appears after its
            // caller: a component spawned in Spawner.Update logs later than "Spawner.Update".
            gLog.push_back(Instance(object)->klass->name + "." + m.name);
            *threw = m.action ? m.action(context) : false;
            return nullptr;
        },
        /* voidMessageEntry: every call goes through callMethod */
        [](ScriptingMethod*) -> void* { return nullptr; },
        /* logMessageEntryException */ [](ScriptingException*, Object*) {},
        /* setBinding */
        [](ScriptingObject* object, int instanceID, Object* native) {
            Instance(object)->instanceID = instanceID;
            Instance(object)->cachedPtr = native;
        },
        /* getCachedPtr */ [](ScriptingObject* object) { return Instance(object)->cachedPtr; }};

    ComponentCalls MakeHooks()
    {
        // Zeroed first, so any call not filled in below is null rather than garbage.
        ComponentCalls hooks = {};
        hooks.getScriptName = [](MonoScript* script) { return std::string(script->GetName()); };
        hooks.getScriptClass = [](MonoScript* script) { return script->GetClass(); };
        hooks.getRequiredComponentTypes = [](ScriptingClass*, std::vector<ScriptingClass*>&) {};
        hooks.isSubclassOf = [](ScriptingClass*, ScriptingClass*) { return false; };
        hooks.getComponentClass = [](Component&) -> ScriptingClass* { return nullptr; };
        // The casts here and in the next two hooks hold only for components that are
        // MonoBehaviours, the only kind these tests attach with a script.
        hooks.getScript = [](Component& c) { return static_cast<MonoBehaviour&>(c).GetScript().Get(); };
        hooks.setScript = [](Component& c, MonoScript* s) { static_cast<MonoBehaviour&>(c).SetScript(PPtr<MonoScript>(s)); };
        hooks.isBeingDestroyed = [](Component& c) { return static_cast<MonoBehaviour&>(c).IsDestroying(); };
        return hooks;
    }
    const ComponentCalls kHooks = MakeHooks();

    // Time stands still at zero; only the frame number moves, so nothing here can depend on
    // elapsed seconds.
    double Now() { return 0.0; }
    // Raised by RunFrame and not reset between tests, so frame numbers keep growing through the
    // process.
    int gFrame = 0;
    int Frame() { return gFrame; }
    const DelayedCallManager::TimeSource kClock = {&Now, &Frame};

    class MonoBehaviourLifecycleTest : public ::testing::Test
    {
    protected:
        // Each previous setting is read before its replacement goes in, since TearDown has nothing
        // else to restore from.
        void SetUp() override
        {
            EnsureScriptTestModel();
            classes.Install();
            previousRuntime = GetMonoBehaviourRuntime();
            previousBackend = &GetScriptingBackend();
            SetMonoBehaviourRuntime(&kBehaviourRuntime);
            InstallScriptingBackend(&backend);
            DelayedCallManager::SetTimeSource(&kClock);
            // A manager of the fixture's own keeps calls queued by other tests out of these
            // frames, and the other way round.
            calls = static_cast<DelayedCallManager*>(
                Object::CreateObjectOfClass(ClassID_DelayedCallManager, 0, kMemManager, kCreateObjectDefault));
            previousCalls = GetManagerPtrFromTable(ManagerContext::kDelayedCallManager);
            SetManagerInTable(ManagerContext::kDelayedCallManager, calls);
            gLog.clear();
        }
        // Objects go first, while the runtime table, backend and delayed-call manager are still
        // installed, because destroying a component can call OnDisable and OnDestroy and reach all
        // three. Only then are the settings put back.
        void TearDown() override
        {
            // IDs are kept instead of pointers because a test may already have destroyed the
            // object; the lookup then gives null and the entry is skipped.
            for (int id : gameObjects)
                if (Object* go = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(go, true);
            for (int id : scripts)
                if (Object* script = Object::FindLoadedObject(id))
                    Object::DestroyObject(script);
            // The table gets its old entry back before the manager is destroyed, so it does not
            // point at a deleted object in between.
            SetManagerInTable(ManagerContext::kDelayedCallManager, previousCalls);
            Object::DestroyObject(calls);
            DelayedCallManager::SetTimeSource(nullptr);
            InstallScriptingBackend(previousBackend);
            SetMonoBehaviourRuntime(previousRuntime);
            classes.Uninstall();
        }

        // A script class with methods that only record their calls.
        FakeClass& Class(const char* name, const std::vector<const char*>& methods, FakeClass* base = nullptr)
        {
            // Without a base given, the class derives from the described MonoBehaviour; the
            // script-object test passes the ScriptableObject one instead.
            FakeClass& klass = classes.Script(name, base != nullptr ? base : classes.monoBehaviour);
            for (const char* method : methods)
                klass.Method(method);
            return klass;
        }
        // Ties a real MonoScript to the described class through Rebuild and records its ID, so
        // TearDown destroys it if the test has not.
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
        // On an active object Awake runs inside this call. The component can therefore be gone
        // already on return, as in the self-destruct test, which ignores the result.
        MonoBehaviour* Add(GameObject& go, MonoScript* script)
        {
            return static_cast<MonoBehaviour*>(ProduceAndAttachComponent(go, ClassID_MonoBehaviour, script));
        }
        // One frame's script steps in the player loop's order.
        std::vector<std::string> RunFrame()
        {
            // Drops whatever was logged since the last Take, so the result holds this frame's
            // calls only. Check calls made while adding components with Take before running a
            // frame.
            gLog.clear();
            // Advanced before any step, so all the steps below see the same new frame number.
            ++gFrame;
            calls->Update(DelayedCallManager::kRunStartupFrame);
            GetFixedBehaviourManager().Update();
            calls->Update(DelayedCallManager::kRunFixedFrameRate);
            GetBehaviourManager().Update();
            // Delayed calls of this kind run twice a frame, here after Update and again after
            // LateUpdate.
            calls->Update(DelayedCallManager::kRunDynamicFrameRate);
            GetLateBehaviourManager().Update();
            calls->Update(DelayedCallManager::kRunDynamicFrameRate);
            return Take();
        }
        // Swapping empties the log as it is read, so two successive calls do not report the same
        // entry twice.
        std::vector<std::string> Take()
        {
            std::vector<std::string> out;
            out.swap(gLog);
            return out;
        }

        FakeRuntime classes;
        const MonoBehaviourRuntime* previousRuntime = nullptr;
        ComponentCallsBackend backend{kHooks};
        ScriptingBackend* previousBackend = nullptr;
        DelayedCallManager* calls = nullptr;
        GameManager* previousCalls = nullptr;
        std::vector<int> gameObjects;
        std::vector<int> scripts;
    };

    typedef std::vector<std::string> Log;
    // Declaring all of them makes a missing log entry mean that the engine did not make the call,
    // not that the class lacked the method.
    const std::vector<const char*> kAllMethods = {"Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                                  "LateUpdate", "OnDisable", "OnDestroy"};
}

TEST_F(MonoBehaviourLifecycleTest, DestroyingItsOwnGameObjectInAwakeStopsEverything)
{
    FakeClass& klass = Class("SelfDestruct", kAllMethods);
    for (FakeMethod& m : klass.methods)
        if (m.name == "Awake")
            m.action = [](Object* context) {
                DestroyObjectHighLevel(static_cast<MonoBehaviour*>(context)->GetGameObjectPtr());
                // False reports that the method did not throw.
                return false;
            };
    GameObject& go = NewObject("Doomed");
    // Read before Add, because the reference is dead once Awake has run.
    const int id = go.GetInstanceID();
    Add(go, Script(klass));
    // Leaving the managers while awake is OnDisable, even though OnEnable never ran.
    EXPECT_EQ(Log({"SelfDestruct.Awake", "SelfDestruct.OnDisable", "SelfDestruct.OnDestroy"}), Take());
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    // An empty frame shows that neither Start nor any update stayed queued for the destroyed
    // component.
    EXPECT_EQ(Log(), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, BehaviourCreatedDuringUpdateStartsBeforeLateUpdate)
{
    FakeClass& spawned = Class("Spawned", {"Start", "Update", "LateUpdate"});
    MonoScript* spawnedScript = Script(spawned);
    FakeClass& spawner = Class("Spawner", {"Update"});
    // Static so that the lambda can use them without capturing. They are assigned on each run, so
    // repeating the test in one process does not reuse old pointers.
    static MonoScript* sSpawnedScript;
    static GameObject* sTarget;
    static bool sSpawned;
    sSpawnedScript = spawnedScript;
    sTarget = &NewObject("Target");
    sSpawned = false;
    // Update is the only method declared on this class, hence index 0.
    spawner.methods[0].action = [](Object*) {
        // Spawns in the first frame only; without the flag the second frame would add another
        // component and log another Start.
        if (!sSpawned)
        {
            sSpawned = true;
            ProduceAndAttachComponent(*sTarget, ClassID_MonoBehaviour, sSpawnedScript);
        }
        return false;
    };
    Add(NewObject("Spawner"), Script(spawner));
    // The new component misses this frame's Update but gets Start ahead of its first LateUpdate.
    // In the next frame it takes part in both steps, and Start does not come again.
    EXPECT_EQ(Log({"Spawner.Update", "Spawned.Start", "Spawned.LateUpdate"}), RunFrame());
    EXPECT_EQ(Log({"Spawner.Update", "Spawned.Update", "Spawned.LateUpdate"}), RunFrame());
}

TEST_F(MonoBehaviourLifecycleTest, AnObjectBuiltByTheManagedNewOperatorBecomesTheScriptObjectsManagedObject)
{
    FakeClass& klass = Class("Settings", {"Awake", "OnEnable", "OnDisable", "OnDestroy"}, classes.scriptableObject);
    MonoScript* script = Script(klass);
    // Put together by hand instead of through newObject: an instance that exists before the engine
    // knows of it, with ID 0 and no native pointer.
    gInstances.push_back(FakeInstance{0, nullptr, &klass});
    ScriptingObject* constructed = reinterpret_cast<ScriptingObject*>(&gInstances.back());
    // The same pointer must come back: the engine adopts the given instance and makes no second
    // one.
    EXPECT_EQ(constructed, CreateScriptableObjectForScript(*script, constructed));
    EXPECT_NE(0, Instance(constructed)->instanceID);
    EXPECT_EQ(Log({"Settings.Awake", "Settings.OnEnable"}), Take());
    UnloadObjectFromScript(Instance(constructed)->cachedPtr);
    // Unloading has to clear the managed side's pointer, or the instance, which outlives the
    // native object, would keep a dangling one.
    EXPECT_EQ(nullptr, Instance(constructed)->cachedPtr);
}

TEST_F(MonoBehaviourLifecycleTest, ScriptLookupsSkipAndEraseDeadEntries)
{
    // Two separate classes share a name, so a name alone is ambiguous and only the namespace or
    // the class pointer tells them apart.
    FakeClass& first = Class("Shared", {});
    FakeClass& second = Class("Shared", {});
    MonoScript* a = Script(first);
    MonoScript* b = Script(second);
    a->SetNames("Shared", "", "Assembly-CSharp.dll");
    b->SetNames("Shared", "Game", "Assembly-CSharp.dll");
    MonoScriptSet set;
    // Registered in the reverse of creation order, so the result cannot simply follow the order in
    // which the scripts were made.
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

    // Destroyed without being erased from the set. The next lookup meets the dead entry, drops it
    // and goes on to the other script, which leaves one entry of two.
    Object::DestroyObject(lower);
    EXPECT_EQ(higher, FindScriptByClassName(set, "Shared"));
    EXPECT_EQ(size_t(1), set.size());

    // A remembered lookup follows the set: another script of the name in place of the found
    // one, and the found one renamed.
    FakeClass& third = Class("Shared", {});
    MonoScript* c = Script(third);
    c->SetNames("Shared", "Other", "Assembly-CSharp.dll");
    // One entry out and one in leaves the set at size one again, so a remembered result cannot be
    // judged by the number of entries.
    set.erase(PPtr<MonoScript>(higher));
    RegisterScript(set, c);
    EXPECT_EQ(c, FindScriptByClassName(set, "Shared"));
    // The rename does not touch the set at all, so a remembered result must also be checked
    // against the script's present name.
    c->SetNames("Renamed", "Other", "Assembly-CSharp.dll");
    EXPECT_EQ(nullptr, FindScriptByClassName(set, "Shared"));
    EXPECT_EQ(c, FindScriptByClassName(set, "Renamed"));
}

