/*
 * Builds script caches from described classes and checks which methods land in which slot, what is
 * reported for a wrong signature, and which methods reach the remote-procedure hook. Each test
 * describes a class with its methods first and builds the cache afterwards, since the build reads
 * the description. Reports and hook calls are collected only around a build, so they belong to
 * that one class.
 */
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

// The cache's checks against a described class hierarchy, for what compiled scripts cannot
// show: parameters of engine classes the managed engine assembly does not declare (collisions,
// colliders, network types) and the remote-procedure attribute. Everything else is built from
// compiled classes on the real runtime (Bridge/ScriptCacheManagedTests.cpp).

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

        // Remembers the cache, so tests do not release what they build.
        MonoScriptCache* Build(FakeClass& klass)
        {
            MonoScriptCache* cache = MonoScriptCache::Build(AsClass(&klass), nullptr);
            built.push_back(cache);
            return cache;
        }
        // Runs after TearDown, so the caches are released with the described runtime already
        // uninstalled, but while the class objects in the fixture's members still exist.
        ~MonoScriptCacheTest() override
        {
            for (MonoScriptCache* cache : built)
                cache->Release();
        }

        FakeRuntime classes;
        std::vector<MonoScriptCache*> built;
    };

    // Engine messages follow the fixed script methods in one slot range: a message with ID 3 sits
    // at kMonoScriptMethodCount + 3.
    int MessageSlot(const EngineMessage& message)
    {
        return kMonoScriptMethodCount + GetMessageTable().GetMessageID(message.name);
    }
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
    // The view callback is accepted with the stream alone or with the message info added, and a
    // third parameter fails on the count. The last case has a permitted count but the wrong type,
    // so it gets the other error.
    const std::vector<Case> cases = {
        {"OnSerializeNetworkView", {classes.bitStream}, kSerializeNetView, nullptr},
        {"OnSerializeNetworkView", {classes.bitStream, classes.networkMessageInfo}, kSerializeNetView, nullptr},
        {"OnSerializeNetworkView", {classes.bitStream, classes.networkMessageInfo, classes.int32}, kSerializeNetView,
         "Script error: OnSerializeNetworkView.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        {"OnNetworkInstantiate", {classes.int32}, kNetworkInstantiate,
         "Script error: OnNetworkInstantiate.\nThe function parameters have to be of type: NetworkMessageInfo.\n"
         "The function will be ignored."},
    };
    for (const Case& c : cases)
    {
        // Names the case in a failure by method and parameter count, for example
        // "OnSerializeNetworkView3".
        SCOPED_TRACE(c.method + std::to_string(c.parameters.size()));
        FakeClass& script = classes.Script("Checked", classes.monoBehaviour);
        script.Method(c.method, c.parameters);
        // Has to exist before the build to catch its reports, and is new for each case so that no
        // earlier message counts.
        ReportCapture reports;
        MonoScriptCache* cache = Build(script);
        if (c.error == nullptr)
        {
            EXPECT_TRUE(reports.Messages().empty());
            EXPECT_NE(nullptr, cache->GetMethod(c.slot));
        }
        else
        {
            // Exactly one report is expected, and the rejected method must leave its slot empty,
            // so that it is not called later with arguments it cannot take.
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
        // Handed to the described method beside its parameter classes, one for each parameter.
        std::vector<int> elementTypes;
        const char* error;  // null: accepted
    };
    FakeClass& collider = classes.Engine("Collider", classes.component, ClassID_Collider);
    const char* const kIgnored = "\nThe message will be ignored.";
    // The first two rejections pass a class that another message would accept: a collider where a
    // collision is wanted, and a 3D collision for a 2D message. OnControllerColliderHit is
    // accepted even with an integer, so its parameter type is not checked.
    const std::vector<Case> cases = {
        {&kOnCollisionEnter, {classes.collision}, {18}, nullptr},
        {&kOnCollisionEnter, {&collider}, {18}, "This message parameter has to be of type: Collision"},
        {&kOnCollision2DStay, {classes.collision}, {18}, "This message parameter has to be of type: Collision2D"},
        {&kOnTriggerEnter, {&collider}, {18}, nullptr},
        {&kOnControllerColliderHit, {classes.int32}, {kElementTypeI4}, nullptr},
        {&kOnPlayerConnected, {classes.networkPlayer}, {17}, nullptr},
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
            // The full text is put together from three parts, for instance "Script error:
            // OnCollisionEnter", then the type line, then the line saying the message is ignored.
            EXPECT_EQ(std::vector<std::string>({std::string("Script error: ") + c.message->name + "\n" + c.error + kIgnored}),
                      reports.Messages());
            EXPECT_EQ(nullptr, cache->GetMethod(MessageSlot(*c.message)));
        }
    }
}

TEST_F(MonoScriptCacheTest, RemoteProcedureMethodsReachTheHook)
{
    // Static so that the lambda can reach it without a capture; cleared because it outlives a
    // single run of the test.
    static std::vector<std::string> seen;
    seen.clear();
    SetRPCMethodHook([](const char* name) { seen.push_back(name); });
    FakeClass& script = classes.Script("Networked", classes.monoBehaviour);
    script.Method("Fire").rpc = true;
    script.Method("Update");
    Build(script);
    // The hook is global, so it is removed as soon as the build is done and does not record later
    // builds.
    SetRPCMethodHook(nullptr);
    EXPECT_EQ(std::vector<std::string>({"Fire"}), seen);
}


TEST_F(MonoScriptCacheTest, ScriptsOfOneBaseFindItsMethodsUnderTheirOwnOverrides)
{
    // The base's methods are read once for both scripts; neither script's overrides may show
    // in the other's cache, in either build order.
    static std::vector<std::string> seen;
    // Weapon declares Fire, Update and Awake. Gun overrides Fire and Update, while Bow adds only
    // Start. The checks compare method addresses, so these references must stay valid while
    // further methods are added.
    FakeClass& weapon = classes.Script("Weapon", classes.monoBehaviour);
    FakeMethod& weaponFire = weapon.Method("Fire");
    weaponFire.rpc = true;
    FakeMethod& weaponUpdate = weapon.Method("Update");
    FakeMethod& weaponAwake = weapon.Method("Awake");
    FakeClass& gun = classes.Script("Gun", &weapon);
    FakeMethod& gunUpdate = gun.Method("Update");
    FakeMethod& gunFire = gun.Method("Fire");
    FakeClass& bow = classes.Script("Bow", &weapon);
    FakeMethod& bowStart = bow.Method("Start");

    // Both orders are needed: whichever script is built first is the one that could leave its
    // overrides in what is shared for the base.
    for (bool gunFirst : {true, false})
    {
        // Index 0 is the gun and index 1 the bow, whatever the build order.
        std::vector<std::string> heard[2];
        MonoScriptCache* caches[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i)
        {
            // With gunFirst true, i = 0 gives the gun and i = 1 the bow; with false the comparison
            // turns round and the bow comes first.
            const bool isGun = (i == 0) == gunFirst;
            // Emptied for each build, so the names heard can be assigned to one script.
            seen.clear();
            SetRPCMethodHook([](const char* name) { seen.push_back(name); });
            caches[isGun ? 0 : 1] = Build(isGun ? gun : bow);
            SetRPCMethodHook(nullptr);
            heard[isGun ? 0 : 1] = seen;
        }
        MonoScriptCache& gunCache = *caches[0];
        MonoScriptCache& bowCache = *caches[1];
        EXPECT_EQ(AsMethod(&gunUpdate), gunCache.GetMethod(kUpdate)) << gunFirst;
        EXPECT_EQ(AsMethod(&weaponAwake), gunCache.GetMethod(kAwake)) << gunFirst;
        // Neither Gun nor Weapon has a Start, so anything found here would have come from Bow.
        EXPECT_EQ(nullptr, gunCache.GetMethod(kStart)) << gunFirst;
        EXPECT_EQ(AsMethod(&gunFire), gunCache.FindMethodByName("Fire")) << gunFirst;
        EXPECT_EQ(AsMethod(&weaponUpdate), bowCache.GetMethod(kUpdate)) << gunFirst;
        EXPECT_EQ(AsMethod(&weaponAwake), bowCache.GetMethod(kAwake)) << gunFirst;
        EXPECT_EQ(AsMethod(&bowStart), bowCache.GetMethod(kStart)) << gunFirst;
        EXPECT_EQ(AsMethod(&weaponFire), bowCache.FindMethodByName("Fire")) << gunFirst;
        // The override carries no remote-procedure attribute, so only the bow's inherited
        // method is one.
        EXPECT_EQ(std::vector<std::string>(), heard[0]) << gunFirst;
        EXPECT_EQ(std::vector<std::string>({"Fire"}), heard[1]) << gunFirst;
    }
}
