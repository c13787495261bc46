#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// The cache's checks run against a described class hierarchy instead of the managed runtime,
// so every signature rule is exercised without compiling scripts.

namespace
{
    class MonoScriptCacheTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureScriptTestModel();
            classes.Install();
        }
        void TearDown() override { classes.Uninstall(); }

        MonoScriptCache* Build(FakeClass& klass)
        {
            MonoScriptCache* cache = MonoScriptCache::Build(AsClass(&klass), nullptr);
            built.push_back(cache);
            return cache;
        }
        ~MonoScriptCacheTest() override
        {
            for (MonoScriptCache* cache : built)
                cache->Release();
        }

        FakeRuntime classes;
        std::vector<MonoScriptCache*> built;
    };

    int MessageSlot(const EngineMessage& message)
    {
        return kMonoScriptMethodCount + GetMessageTable().GetMessageID(message.name);
    }
}

TEST_F(MonoScriptCacheTest, ScriptTypes)
{
    FakeClass& behaviour = classes.Script("Player", classes.monoBehaviour);
    FakeClass& asset = classes.Script("Settings", classes.scriptableObject);
    FakeClass& plain = classes.Script("Helper", classes.systemObject);
    FakeClass& abstractOne = classes.Script("Base", classes.monoBehaviour);
    abstractOne.isAbstract = true;
    FakeClass& generic = classes.Script("Generic", classes.monoBehaviour);
    generic.isUnsupported = true;

    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, Build(behaviour)->scriptType);
    EXPECT_EQ(kScriptTypeScriptableObjectDerived, Build(asset)->scriptType);
    EXPECT_EQ(kScriptTypeClassNotDerived, Build(plain)->scriptType);
    EXPECT_EQ(kScriptTypeClassIsAbstract, Build(abstractOne)->scriptType);
    EXPECT_EQ(kScriptTypeClassIsUnsupported, Build(generic)->scriptType);
    MonoScriptCache* missing = MonoScriptCache::Build(nullptr, nullptr);
    built.push_back(missing);
    EXPECT_EQ(kScriptTypeClassNotFound, missing->scriptType);
    EXPECT_EQ("Player", Build(behaviour)->className);
    // Unusable classes carry no methods.
    EXPECT_TRUE(Build(plain)->methods.empty());
}

TEST_F(MonoScriptCacheTest, FixedSlotsAndCoroutines)
{
    FakeClass& script = classes.Script("Mover", classes.monoBehaviour);
    script.Method("Update");
    script.Method("Awake");
    script.Method("Start", {}, classes.enumerator);
    script.Method("Main");
    script.Method("OnGUI");

    ReportCapture reports;
    MonoScriptCache* cache = Build(script);
    EXPECT_TRUE(reports.Messages().empty());
    ASSERT_EQ(size_t(kMonoScriptMethodCount + GetMessageTable().GetMessageCount()), cache->methods.size());
    EXPECT_NE(nullptr, cache->GetMethod(kUpdate));
    EXPECT_NE(nullptr, cache->GetMethod(kAwake));
    EXPECT_NE(nullptr, cache->GetMethod(kGUI));
    EXPECT_EQ(nullptr, cache->GetMethod(kLateUpdate));
    // A coroutine Start fills only the coroutine slot; a plain Main fills both.
    EXPECT_EQ(nullptr, cache->GetMethod(kStart));
    EXPECT_NE(nullptr, cache->GetMethod(kCoroutineStart));
    EXPECT_NE(nullptr, cache->GetMethod(kMain));
    EXPECT_EQ(cache->GetMethod(kMain), cache->GetMethod(kCoroutineMain));
}

TEST_F(MonoScriptCacheTest, WrongFixedSignaturesAreReportedOnceAndOnlyThatSlotIsEmpty)
{
    FakeClass& script = classes.Script("Broken", classes.monoBehaviour);
    script.Method("Update", {}, classes.enumerator);
    script.Method("LateUpdate", {classes.int32});
    script.Method("Start", {classes.int32});
    script.Method("FixedUpdate");

    ReportCapture reports;
    MonoScriptCache* cache = Build(script);
    EXPECT_EQ(std::vector<std::string>({"Script error: Update() can not be a coroutine.",
                                        "Script error: LateUpdate() can not take parameters.",
                                        "Script error: Start() can not take parameters."}),
              reports.Messages());
    EXPECT_EQ(kReportError, reports.Reports()[0].mode);
    EXPECT_EQ("Runtime/Mono/MonoScriptCache", reports.Reports()[0].file);
    EXPECT_EQ(nullptr, cache->GetMethod(kUpdate));
    EXPECT_EQ(nullptr, cache->GetMethod(kLateUpdate));
    EXPECT_EQ(nullptr, cache->GetMethod(kStart));
    EXPECT_EQ(nullptr, cache->GetMethod(kCoroutineStart));
    EXPECT_NE(nullptr, cache->GetMethod(kFixedUpdate));
}

TEST_F(MonoScriptCacheTest, DerivedMethodOfTheSameNameWins)
{
    FakeClass& base = classes.Script("BaseMover", classes.monoBehaviour);
    FakeMethod& baseUpdate = base.Method("Update");
    FakeMethod& baseAwake = base.Method("Awake");
    FakeClass& derived = classes.Script("FastMover", &base);
    FakeMethod& derivedUpdate = derived.Method("Update");

    MonoScriptCache* cache = Build(derived);
    EXPECT_EQ(AsMethod(&derivedUpdate), cache->GetMethod(kUpdate));
    EXPECT_NE(AsMethod(&baseUpdate), cache->GetMethod(kUpdate));
    EXPECT_EQ(AsMethod(&baseAwake), cache->GetMethod(kAwake));
}

TEST_F(MonoScriptCacheTest, CheckedSignatures)
{
    struct Case
    {
        const char* method;
        std::vector<FakeClass*> parameters;
        int slot;
        const char* error;  // null: accepted
    };
    FakeClass& derivedTexture = classes.Engine("SpecialTexture", classes.renderTexture, -1);
    const std::vector<Case> cases = {
        {"OnRenderImage", {classes.renderTexture, classes.renderTexture}, kRenderImageFilter, nullptr},
        {"OnRenderImage", {classes.systemObject, classes.renderTexture}, kRenderImageFilter, nullptr},
        {"OnRenderImage", {classes.renderTexture}, kRenderImageFilter,
         "Script error: OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        // The expected class must derive from the parameter's, not the other way round.
        {"OnRenderImage", {&derivedTexture, classes.renderTexture}, kRenderImageFilter,
         "Script error: OnRenderImage.\nThe function parameters have to be of type: RenderTexture and RenderTexture.\n"
         "The function will be ignored."},
        {"OnSerializeNetworkView", {classes.bitStream}, kSerializeNetView, nullptr},
        {"OnSerializeNetworkView", {classes.bitStream, classes.networkMessageInfo}, kSerializeNetView, nullptr},
        {"OnSerializeNetworkView", {}, kSerializeNetView,
         "Script error: OnSerializeNetworkView.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        {"OnSerializeNetworkView", {classes.bitStream, classes.networkMessageInfo, classes.int32}, kSerializeNetView,
         "Script error: OnSerializeNetworkView.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        {"OnNetworkInstantiate", {classes.int32}, kNetworkInstantiate,
         "Script error: OnNetworkInstantiate.\nThe function parameters have to be of type: NetworkMessageInfo.\n"
         "The function will be ignored."},
        {"OnAudioFilterRead", {classes.singleArray, classes.int32}, kAudioFilterRead, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method + std::to_string(c.parameters.size()));
        FakeClass& script = classes.Script("Checked", classes.monoBehaviour);
        script.Method(c.method, c.parameters);
        ReportCapture reports;
        MonoScriptCache* cache = Build(script);
        if (c.error == nullptr)
        {
            EXPECT_TRUE(reports.Messages().empty());
            EXPECT_NE(nullptr, cache->GetMethod(c.slot));
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>({c.error}), reports.Messages());
            EXPECT_EQ(nullptr, cache->GetMethod(c.slot));
        }
    }
}

TEST_F(MonoScriptCacheTest, MessageParameters)
{
    struct Case
    {
        const EngineMessage* message;
        std::vector<FakeClass*> parameters;
        std::vector<int> elementTypes;
        const char* error;  // null: accepted
    };
    FakeClass& collider = classes.Engine("Collider", classes.component, ClassID_Collider);
    const char* const kIgnored = "\nThe message will be ignored.";
    const std::vector<Case> cases = {
        {&kOnCollisionEnter, {classes.collision}, {18}, nullptr},
        {&kOnCollisionEnter, {&collider}, {18}, "This message parameter has to be of type: Collision"},
        {&kOnCollisionEnter, {}, {}, nullptr},
        {&kOnCollision2DStay, {classes.collision}, {18}, "This message parameter has to be of type: Collision2D"},
        {&kOnTriggerEnter, {&collider}, {18}, nullptr},
        {&kOnApplicationPause, {classes.boolean}, {kElementTypeBoolean}, nullptr},
        // The expected name of a pseudo class ID is what the registry answers: nothing.
        {&kOnApplicationPause, {classes.int32}, {kElementTypeI4}, "This message parameter has to be of type: "},
        {&kOnLevelWasLoaded, {classes.systemObject}, {18}, nullptr},
        {&kOnLevelWasLoaded, {classes.int32}, {kElementTypeI4}, nullptr},
        {&kOnJointBreak, {classes.single}, {kElementTypeR4}, nullptr},
        {&kOnControllerColliderHit, {classes.int32}, {kElementTypeI4}, nullptr},
        {&kOnPlayerConnected, {classes.networkPlayer}, {17}, nullptr},
        {&kOnBecameVisible, {classes.int32}, {kElementTypeI4}, "The message may not have any parameters."},
        {&kOnTriggerStay, {&collider, &collider}, {18, 18}, "The message must have 0 or 1 parameters."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.message->name) + std::to_string(c.parameters.size()));
        FakeClass& script = classes.Script("Receiver", classes.monoBehaviour);
        script.Method(c.message->name, c.parameters, nullptr, c.elementTypes);
        ReportCapture reports;
        MonoScriptCache* cache = Build(script);
        if (c.error == nullptr)
        {
            EXPECT_TRUE(reports.Messages().empty());
            EXPECT_NE(nullptr, cache->GetMethod(MessageSlot(*c.message)));
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>({std::string("Script error: ") + c.message->name + "\n" + c.error + kIgnored}),
                      reports.Messages());
            EXPECT_EQ(nullptr, cache->GetMethod(MessageSlot(*c.message)));
        }
    }
}

TEST_F(MonoScriptCacheTest, MessagesNotSentToScriptsAreNotFilled)
{
    FakeClass& script = classes.Script("Listener", classes.monoBehaviour);
    script.Method(kOnLayersChanged.name);
    MonoScriptCache* cache = Build(script);
    EXPECT_EQ(nullptr, cache->GetMethod(MessageSlot(kOnLayersChanged)));
}

TEST_F(MonoScriptCacheTest, RemoteProcedureMethodsReachTheHook)
{
    static std::vector<std::string> seen;
    seen.clear();
    SetRPCMethodHook([](const char* name) { seen.push_back(name); });
    FakeClass& script = classes.Script("Networked", classes.monoBehaviour);
    script.Method("Fire").rpc = true;
    script.Method("Update");
    Build(script);
    SetRPCMethodHook(nullptr);
    EXPECT_EQ(std::vector<std::string>({"Fire"}), seen);
}

TEST_F(MonoScriptCacheTest, ReferenceCountFreesAtZero)
{
    FakeClass& script = classes.Script("Counted", classes.monoBehaviour);
    MonoScriptCache* cache = MonoScriptCache::Build(AsClass(&script), nullptr);
    EXPECT_EQ(1, cache->GetRefCount());
    cache->Retain();
    EXPECT_EQ(2, cache->GetRefCount());
    cache->Release();
    EXPECT_EQ(1, cache->GetRefCount());
    cache->Release();
}
