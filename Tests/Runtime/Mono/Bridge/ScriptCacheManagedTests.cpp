/*
 * Builds script caches from compiled test classes and checks the script type each one gets, the
 * methods its slots hold and the errors reported on the way. The fixture installs the script
 * bridge around each test and keeps the caches that the tests hand it, so that teardown can
 * release them. A test builds a cache by class name and then looks up slots, either by a fixed
 * index or by an index computed from an engine message. Reports are raised during the build, so a
 * test that checks them creates its ReportCapture first.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// The script cache built from compiled classes (TestScripts/ScriptCacheScripts.cs) on the
// shared managed runtime: the kinds of script, the fixed slots and the signature rules.

namespace
{
    // Holds one reference to each cache in built and gives it up in TearDown, so tests using the
    // Build helper never call Release themselves.
    class ScriptCacheManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            InstallMonoScriptBridge();
        }
        void TearDown() override
        {
            // Build hands out a cache with a reference count of 1, so one Release per entry
            // balances it. The caches go before the bridge is uninstalled.
            for (MonoScriptCache* cache : built)
                cache->Release();
            UninstallMonoScriptBridge();
        }

        static ScriptingClass* Class(const char* name) { return SharedMonoManager().FindClass("VireoTests", name); }

        // A class that isn't found fails the test but doesn't stop it: a fatal gtest assertion
        // can't be used in a function that returns a value. MonoScriptCache::Build accepts the
        // null class and answers a cache of type kScriptTypeClassNotFound.
        MonoScriptCache* Build(const char* name)
        {
            ScriptingClass* klass = Class(name);
            EXPECT_NE(nullptr, klass) << name;
            MonoScriptCache* cache = MonoScriptCache::Build(klass, nullptr);
            built.push_back(cache);
            return cache;
        }

        // Message slots follow the fixed ones in the same table, so a message with ID 3 sits at
        // kMonoScriptMethodCount + 3. The ID is looked up by name on each call.
        static int MessageSlot(const EngineMessage& message)
        {
            return kMonoScriptMethodCount + GetMessageTable().GetMessageID(message.name);
        }

        // Each entry stands for one reference, so a cache pushed twice would be released twice.
        std::vector<MonoScriptCache*> built;
    };
}

TEST_F(ScriptCacheManagedTest, ScriptTypes)
{
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, Build("CachePlayer")->scriptType);
    EXPECT_EQ(kScriptTypeScriptableObjectDerived, Build("CacheSettings")->scriptType);
    EXPECT_EQ(kScriptTypeClassNotDerived, Build("CacheHelper")->scriptType);
    EXPECT_EQ(kScriptTypeClassIsAbstract, Build("CacheBase")->scriptType);
    // The runtime names a generic class with a backtick and its number of type parameters, here
    // one.
    EXPECT_EQ(kScriptTypeClassIsUnsupported, Build("CacheGeneric`1")->scriptType);
    // There is no name to look up for this case, so it bypasses the helper and has to be added to
    // built by hand to be released.
    MonoScriptCache* missing = MonoScriptCache::Build(nullptr, nullptr);
    built.push_back(missing);
    EXPECT_EQ(kScriptTypeClassNotFound, missing->scriptType);
    // Building the same class again makes a second cache with its own reference, and both are in
    // built.
    EXPECT_EQ("CachePlayer", Build("CachePlayer")->className);
    // Unusable classes carry no methods.
    EXPECT_TRUE(Build("CacheHelper")->methods.empty());
}

TEST_F(ScriptCacheManagedTest, FixedSlotsAndCoroutines)
{
    ReportCapture reports;
    MonoScriptCache* cache = Build("CacheMover");
    EXPECT_TRUE(reports.Messages().empty());
    // The table has its full size whichever callbacks the class declares; a callback without a
    // method is a null entry, as kLateUpdate is below.
    ASSERT_EQ(size_t(kMonoScriptMethodCount + GetMessageTable().GetMessageCount()), cache->methods.size());
    EXPECT_NE(nullptr, cache->GetMethod(kUpdate));
    EXPECT_NE(nullptr, cache->GetMethod(kAwake));
    EXPECT_NE(nullptr, cache->GetMethod(kGUI));
    EXPECT_EQ(nullptr, cache->GetMethod(kLateUpdate));
    // A coroutine Start fills only the coroutine slot; a plain Main fills both.
    EXPECT_EQ(nullptr, cache->GetMethod(kStart));
    EXPECT_NE(nullptr, cache->GetMethod(kCoroutineStart));
    EXPECT_NE(nullptr, cache->GetMethod(kMain));
    // Both slots must hold the very same method object, not just two that are not null.
    EXPECT_EQ(cache->GetMethod(kMain), cache->GetMethod(kCoroutineMain));
}

TEST_F(ScriptCacheManagedTest, WrongFixedSignaturesAreReportedOnceAndOnlyThatSlotIsEmpty)
{
    ReportCapture reports;
    MonoScriptCache* cache = Build("CacheBroken");
    // Comparing the whole list fixes the order and the count. Start has two slots, kStart and
    // kCoroutineStart, yet its error appears once.
    EXPECT_EQ(std::vector<std::string>({"Script error: Update() can not be a coroutine.",
                                        "Script error: LateUpdate() can not take parameters.",
                                        "Script error: Start() can not take parameters."}),
              reports.Messages());
    // Stops the test here if nothing was captured, because the next lines read the first report.
    ASSERT_FALSE(reports.Reports().empty());
    EXPECT_EQ(kReportError, reports.Reports()[0].mode);
    EXPECT_EQ("Runtime/Mono/MonoScriptCache", reports.Reports()[0].file);
    EXPECT_EQ(nullptr, cache->GetMethod(kUpdate));
    EXPECT_EQ(nullptr, cache->GetMethod(kLateUpdate));
    EXPECT_EQ(nullptr, cache->GetMethod(kStart));
    EXPECT_EQ(nullptr, cache->GetMethod(kCoroutineStart));
    // A rejected method costs the class only its own slot; the valid FixedUpdate is still filled.
    EXPECT_NE(nullptr, cache->GetMethod(kFixedUpdate));
}

TEST_F(ScriptCacheManagedTest, DerivedMethodOfTheSameNameWins)
{
    // The search is limited to the named class, so the two Update lookups give the derived and the
    // base method separately, and a missing one gives null instead of an inherited match.
    ScriptingMethod* derivedUpdate =
        FindScriptingMethod("VireoTests", "CacheFastMover", "Update", kScriptingMethodThisClassOnly);
    ScriptingMethod* baseUpdate = FindScriptingMethod("VireoTests", "CacheBaseMover", "Update", kScriptingMethodThisClassOnly);
    ScriptingMethod* baseAwake = FindScriptingMethod("VireoTests", "CacheBaseMover", "Awake", kScriptingMethodThisClassOnly);
    ASSERT_NE(nullptr, derivedUpdate);
    ASSERT_NE(nullptr, baseUpdate);
    ASSERT_NE(nullptr, baseAwake);
    MonoScriptCache* cache = Build("CacheFastMover");
    // Methods are compared by their runtime handle, so the result doesn't depend on the cache and
    // the lookup sharing one ScriptingMethod object.
    EXPECT_EQ(derivedUpdate->monoMethod, cache->GetMethod(kUpdate)->monoMethod);
    EXPECT_NE(baseUpdate->monoMethod, cache->GetMethod(kUpdate)->monoMethod);
    // The derived class adds nothing for this slot, so the inherited Awake fills it.
    EXPECT_EQ(baseAwake->monoMethod, cache->GetMethod(kAwake)->monoMethod);
}

TEST_F(ScriptCacheManagedTest, CheckedSignatures)
{
    // One script class, the slot its method belongs in and the full error text expected.
    struct Case
    {
        const char* script;
        int slot;
        const char* error;  // null: accepted
    };
    const Case cases[] = {
        {"CacheImageBoth", kRenderImageFilter, nullptr},
        {"CacheImageObject", kRenderImageFilter, nullptr},
        {"CacheImageOne", kRenderImageFilter,
         "Script error: OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        // The expected class must derive from the parameter's, not the other way round.
        {"CacheImageDerived", kRenderImageFilter,
         "Script error: OnRenderImage.\nThe function parameters have to be of type: RenderTexture and RenderTexture.\n"
         "The function will be ignored."},
        {"CacheSerializeNone", kSerializeNetView,
         "Script error: OnSerializeNetworkView.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        {"CacheAudioFilter", kAudioFilterRead, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        // A new capture for each case keeps the messages of one script out of the next comparison.
        ReportCapture reports;
        MonoScriptCache* cache = Build(c.script);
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

TEST_F(ScriptCacheManagedTest, MessageParameters)
{
    struct Case
    {
        const char* script;
        // The slot and the name in the expected error both come from this one message, so they
        // can't disagree.
        const EngineMessage* message;
        const char* error;  // null: accepted
    };
    const char* const kIgnored = "\nThe message will be ignored.";
    const Case cases[] = {
        {"CacheCollisionNone", &kOnCollisionEnter, nullptr},
        {"CachePauseBool", &kOnApplicationPause, nullptr},
        // The expected name of a pseudo class ID is what the registry answers: nothing.
        {"CachePauseInt", &kOnApplicationPause, "This message parameter has to be of type: "},
        {"CacheLevelObject", &kOnLevelWasLoaded, nullptr},
        {"CacheLevelInt", &kOnLevelWasLoaded, nullptr},
        {"CacheJointBreak", &kOnJointBreak, nullptr},
        {"CacheVisibleInt", &kOnBecameVisible, "The message may not have any parameters."},
        {"CacheTriggerTwo", &kOnTriggerStay, "The message must have 0 or 1 parameters."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        ReportCapture reports;
        MonoScriptCache* cache = Build(c.script);
        if (c.error == nullptr)
        {
            EXPECT_TRUE(reports.Messages().empty());
            EXPECT_NE(nullptr, cache->GetMethod(MessageSlot(*c.message)));
        }
        else
        {
            // For CacheVisibleInt this gives "Script error: " and the message name, then "The
            // message may not have any parameters." and "The message will be ignored." on lines of
            // their own.
            EXPECT_EQ(std::vector<std::string>({std::string("Script error: ") + c.message->name + "\n" + c.error + kIgnored}),
                      reports.Messages());
            EXPECT_EQ(nullptr, cache->GetMethod(MessageSlot(*c.message)));
        }
    }
}

TEST_F(ScriptCacheManagedTest, MessagesNotSentToScriptsAreNotFilled)
{
    MonoScriptCache* cache = Build("CacheLayers");
    // The slot index is valid because the table covers every message; the entry itself stays null.
    EXPECT_EQ(nullptr, cache->GetMethod(MessageSlot(kOnLayersChanged)));
}

TEST_F(ScriptCacheManagedTest, WithoutTheRemoteProcedureAttributeNoMethodReachesTheHook)
{
    // The engine assembly declares no remote-procedure attribute, so no compiled method can
    // carry it (the hook itself is exercised against the described classes).
    static std::vector<std::string> seen;
    // The list is static because a lambda without captures can use it, and it therefore keeps its
    // contents if the test runs again in the same process.
    seen.clear();
    SetRPCMethodHook([](const char* name) { seen.push_back(name); });
    Build("CacheNetworked");
    // The hook is global, so it is removed before the check; otherwise builds in later tests would
    // still call it.
    SetRPCMethodHook(nullptr);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ScriptCacheManagedTest, ReferenceCountFreesAtZero)
{
    // Built without the helper because this test gives up the last reference itself, and TearDown
    // would release the cache a second time.
    MonoScriptCache* cache = MonoScriptCache::Build(Class("CachePlayer"), nullptr);
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(1, cache->GetRefCount());
    cache->Retain();
    EXPECT_EQ(2, cache->GetRefCount());
    cache->Release();
    EXPECT_EQ(1, cache->GetRefCount());
    // Drops the count from 1 to 0, after which the pointer must not be used, so no check follows.
    cache->Release();
}
