#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/IScriptingTypeProvider.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    // The shared manager's classes, counting the questions and hiding some names.
    class CountingProvider : public IScriptingTypeProvider
    {
    public:
        ScriptingClass* FindClass(const char* nameSpace, const char* name) override
        {
            ++finds;
            return hidden.count(name) != 0 ? nullptr : SharedMonoManager().FindClass(nameSpace, name);
        }
        ScriptingClass* WrapClass(ScriptingClass* runtimeClass) override { return runtimeClass; }
        void ReleaseClass(ScriptingClass*) override {}

        int finds = 0;
        std::set<std::string> hidden;
    };

    class CountingFactory : public IScriptingMethodFactory
    {
    public:
        ScriptingMethod* ProduceByName(ScriptingClass* klass, const char* name, int searchFlags) override
        {
            ++byName;
            return real.ProduceByName(klass, name, searchFlags);
        }
        ScriptingMethod* ProduceFromRuntimeMethod(ScriptingRuntimeMethod* method) override
        {
            return real.ProduceFromRuntimeMethod(method);
        }
        void Release(ScriptingMethod* method) override
        {
            released += method != nullptr;
            real.Release(method);
        }

        ScriptingMethodFactory_Mono real;
        int byName = 0;
        int released = 0;
    };

    class LookupTest : public ::testing::Test
    {
    protected:
        void SetUp() override { SharedMonoManager(); }
        ScriptingClass* Fixture(const char* name) { return classes.FindClass("VireoTests", name); }
        std::string Describe(ScriptingMethod* method)
        {
            if (method == nullptr)
                return "null";
            return std::string(ScriptingClassGetName(ToScripting(mono_method_get_class(ToMono(method->monoMethod))))) +
                   "." + ScriptingMethodGetName(method) + "/" + std::to_string(ScriptingMethodGetParameterCount(method)) +
                   (ScriptingMethodIsInstance(method) ? " instance" : " static");
        }

        CountingProvider provider;
        CountingFactory factory;
        ScriptingClassTable classes{provider};
        ScriptingMethodTable methods{factory, classes};
    };
}

TEST_F(LookupTest, ClassTableRemembersEveryAnswerUntilCleared)
{
    EXPECT_EQ(nullptr, classes.FindClass("VireoTests", "NoSuchClass"));
    EXPECT_EQ(nullptr, classes.FindClass("VireoTests", "NoSuchClass"));
    ScriptingClass* base = Fixture("BaseFixture");
    EXPECT_NE(nullptr, base);
    EXPECT_EQ(base, Fixture("BaseFixture"));
    EXPECT_EQ(2, provider.finds) << "one question per name, the missing one included";

    EXPECT_EQ(base, classes.GetClass(base));
    classes.Clear();
    EXPECT_EQ(base, Fixture("BaseFixture"));
    EXPECT_EQ(3, provider.finds);
}

TEST_F(LookupTest, MethodOfABaseClassIsFoundThroughTheDerivedOneAndRememberedUnderBoth)
{
    ScriptingMethod* viaDerived = methods.GetMethod(Fixture("DerivedFixture"), "OnlyInBase");
    EXPECT_EQ("BaseFixture.OnlyInBase/0 instance", Describe(viaDerived));
    EXPECT_EQ(2, factory.byName);
    EXPECT_EQ(viaDerived, methods.GetMethod(Fixture("BaseFixture"), "OnlyInBase"));
    EXPECT_EQ(viaDerived, methods.GetMethod(Fixture("DerivedFixture"), "OnlyInBase"));
    EXPECT_EQ(2, factory.byName) << "both lookups answered from the table";

    EXPECT_EQ(nullptr, methods.GetMethod(Fixture("DerivedFixture"), "BaseSecond", kScriptingMethodThisClassOnly));
    EXPECT_EQ(nullptr, methods.GetMethod(Fixture("DerivedFixture"), "OnlyInBase", kScriptingMethodThisClassOnly))
        << "a base's method remembered under the derived class is not the derived class's own";
    EXPECT_EQ(viaDerived, methods.GetMethod(Fixture("DerivedFixture"), "OnlyInBase"));
}

TEST_F(LookupTest, SearchFlagsFilterWhatALookupAccepts)
{
    struct Case
    {
        const char* klass;
        const char* name;
        int flags;
        const char* expected;
    };
    const Case cases[] = {
        {"BaseFixture", "TakesOne", kScriptingMethodWithoutParameters, "null"},
        {"BaseFixture", "TakesOne", kScriptingMethodInstanceOnly, "BaseFixture.TakesOne/1 instance"},
        {"BaseFixture", "StaticInBase", kScriptingMethodInstanceOnly, "null"},
        {"BaseFixture", "StaticInBase", kScriptingMethodStaticOnly, "BaseFixture.StaticInBase/0 static"},
        {"BaseFixture", "OnlyInBase", kScriptingMethodStaticOnly, "null"},
        {"DerivedFixture", "Twice", kScriptingMethodAny, "DerivedFixture.Twice/1 static"},
        {"DerivedFixture", "Twice", kScriptingMethodInstanceOnly, "DerivedFixture.Twice/0 instance"},
        {"DerivedFixture", "Twice", kScriptingMethodWithoutParameters, "DerivedFixture.Twice/0 instance"},
        {"DerivedFixture", "twice", kScriptingMethodAny, "null"},
    };
    for (const Case& c : cases)
    {
        ScriptingMethodTable fresh(factory, classes);
        EXPECT_EQ(c.expected, Describe(fresh.GetMethod(Fixture(c.klass), c.name, c.flags))) << c.klass << "." << c.name
                                                                                           << " flags " << c.flags;
    }
}

TEST_F(LookupTest, ALookupThatFoundNothingAnswersNothingForAnyFlags)
{
    ScriptingClass* base = Fixture("BaseFixture");
    EXPECT_EQ(nullptr, methods.GetMethod(base, "TakesOne", kScriptingMethodWithoutParameters));
    EXPECT_EQ(nullptr, methods.GetMethod(base, "TakesOne", kScriptingMethodAny));
    methods.Clear();
    EXPECT_NE(nullptr, methods.GetMethod(base, "TakesOne", kScriptingMethodAny));
}

TEST_F(LookupTest, SeveralFlagsOfOneNameKeepTheirOwnAnswers)
{
    ScriptingClass* derived = Fixture("DerivedFixture");
    ScriptingMethod* instance = methods.GetMethod(derived, "Twice", kScriptingMethodInstanceOnly);
    ScriptingMethod* statics = methods.GetMethod(derived, "Twice", kScriptingMethodStaticOnly);
    EXPECT_NE(instance, statics);
    const int produced = factory.byName;
    EXPECT_EQ(instance, methods.GetMethod(derived, "Twice", kScriptingMethodInstanceOnly));
    EXPECT_EQ(statics, methods.GetMethod(derived, "Twice", kScriptingMethodStaticOnly));
    EXPECT_EQ(instance, methods.GetMethod(derived, "Twice", kScriptingMethodAny)) << "the first remembered that fits";
    EXPECT_EQ(produced, factory.byName);
}

TEST_F(LookupTest, GetMethodsListsOwnMethodsBeforeThoseOfTheBases)
{
    auto names = [&](int flags)
    {
        std::vector<ScriptingMethod*> found;
        methods.GetMethods(Fixture("DerivedFixture"), found, flags);
        std::vector<std::string> result;
        for (ScriptingMethod* method : found)
        {
            const std::string klass = ScriptingClassGetName(ToScripting(mono_method_get_class(ToMono(method->monoMethod))));
            if (klass != "Object")
                result.push_back(klass.substr(0, 4) + "." + ScriptingMethodGetName(method));
        }
        return result;
    };
    EXPECT_EQ((std::vector<std::string>{"Deri..ctor", "Deri.OwnFirst", "Deri.OwnSecond", "Deri.Twice", "Deri.Twice",
                                        "Base..ctor", "Base.OnlyInBase", "Base.StaticInBase", "Base.TakesOne",
                                        "Base.BaseSecond"}),
              names(kScriptingMethodAny));
    EXPECT_EQ((std::vector<std::string>{"Deri..ctor", "Deri.OwnFirst", "Deri.Twice"}),
              names(kScriptingMethodThisClassOnly | kScriptingMethodWithoutParameters | kScriptingMethodInstanceOnly));
}

TEST_F(LookupTest, OneRecordPerRuntimeMethodAndClearReleasesEachRecordOnce)
{
    ScriptingMethod* byName = methods.GetMethod(Fixture("DerivedFixture"), "OnlyInBase");
    ASSERT_NE(nullptr, byName);
    ScriptingMethod* byPointer = methods.GetMethodFromRuntimeMethod(byName->monoMethod);
    EXPECT_EQ(byPointer, methods.GetMethodFromRuntimeMethod(byName->monoMethod));
    EXPECT_NE(byName, byPointer) << "a record by name is a separate record";
    methods.GetMethod(Fixture("BaseFixture"), "Missing");
    methods.Clear();
    EXPECT_EQ(2, factory.released);
}

TEST_F(LookupTest, FindScriptingMethodNeedsTheClass)
{
    EXPECT_NE(nullptr, FindScriptingMethod(methods, "VireoTests", "DerivedFixture", "OwnSecond", kScriptingMethodAny));
    EXPECT_EQ(nullptr, FindScriptingMethod(methods, "VireoTests", "NoSuchClass", "OwnSecond", kScriptingMethodAny));
    EXPECT_EQ(1, factory.byName) << "no method search without a class";
}

TEST_F(LookupTest, AccessorsDescribeSignaturesAndClasses)
{
    ScriptingClass* base = Fixture("BaseFixture");
    ScriptingClass* derived = Fixture("DerivedFixture");
    ScriptingMethod* ownSecond = methods.GetMethod(derived, "OwnSecond");
    ASSERT_NE(nullptr, ownSecond);
    EXPECT_EQ(2, ScriptingMethodGetParameterCount(ownSecond));
    EXPECT_STREQ("Int32", ScriptingClassGetName(ScriptingMethodGetReturnClass(ownSecond)));
    EXPECT_STREQ("Int32", ScriptingClassGetName(ScriptingMethodGetFirstParameterClass(ownSecond)));
    EXPECT_EQ(nullptr, ScriptingMethodGetFirstParameterClass(methods.GetMethod(derived, "OwnFirst")));

    EXPECT_EQ(base, ScriptingClassGetParent(derived));
    EXPECT_STREQ("VireoTests", ScriptingClassGetNamespace(derived));
    EXPECT_TRUE(ScriptingObjectIsSubclassOf(derived, base));
    EXPECT_TRUE(ScriptingObjectIsSubclassOf(derived, derived));
    EXPECT_FALSE(ScriptingObjectIsSubclassOf(base, derived));
    EXPECT_TRUE(ScriptingObjectIsSubclassOf(classes.FindClass("System", "String"),
                                            classes.FindClass("System.Collections", "IEnumerable")))
        << "interfaces count";
    EXPECT_TRUE(ScriptingClassIsEnum(classes.FindClass("System", "DayOfWeek")));
    EXPECT_FALSE(ScriptingClassIsEnum(base));
    EXPECT_EQ(nullptr, ScriptingClassGetParent(classes.FindClass("System", "Object")));
    EXPECT_EQ(nullptr, ScriptingTypeToClass(nullptr));

    ScriptingMethod* rpcLike = methods.GetMethod(classes.FindClass("VireoEngine", "StackTraceUtility"), "ExtractStackTrace");
    EXPECT_FALSE(ScriptingMethodHasAttribute(rpcLike, classes.FindClass("VireoEngine", "SerializeField")));
}

TEST_F(LookupTest, VirtualAndInterfaceDispatchFindTheImplementation)
{
    ScriptingClass* list = classes.FindClass("System.Collections", "ArrayList");
    ScriptingObject* instance = ScriptingObjectNew(list);
    ScriptingObjectRunDefaultConstructor(instance, nullptr);
    ScriptingMethod* toString = SharedMonoManager().GetMethodTable().GetMethod(classes.FindClass("System", "Object"), "ToString");
    ScriptingMethod* implementation = ScriptingMethodForObject(instance, toString);
    ASSERT_NE(nullptr, implementation);
    EXPECT_EQ(toString->monoMethod, implementation->monoMethod) << "ArrayList keeps Object's ToString";

    ScriptingMethod* getEnumerator = SharedMonoManager().GetMethodTable().GetMethod(
        classes.FindClass("System.Collections", "IEnumerable"), "GetEnumerator");
    ScriptingMethod* own = ScriptingMethodForObject(instance, getEnumerator);
    ASSERT_NE(nullptr, own);
    EXPECT_STREQ("ArrayList", mono_class_get_name(mono_method_get_class(ToMono(own->monoMethod))));
}

TEST_F(LookupTest, CoreFillReportsMissingRequiredEntriesOnly)
{
    provider.hidden = {"Coroutine", "GUIUtility"};
    CoreScriptingClasses table;
    ReportCapture log;
    FillCoreScriptingClasses(table, classes, methods, SharedMonoManager());
    EXPECT_EQ((std::vector<std::string>{"Unable to find type VireoEngine.Coroutine",
                                        "Unable to find method BeginGUI in GUIUtility",
                                        "Unable to find method EndGUI in GUIUtility",
                                        "Unable to find method EndGUIFromException in GUIUtility"}),
              log.Messages())
        << "optional classes that are missing are passed over without a word";
    EXPECT_EQ(nullptr, table.coroutine);
    EXPECT_EQ(nullptr, table.beginGUI);
    EXPECT_NE(nullptr, table.rpc);
    EXPECT_NE(nullptr, table.waitForSeconds);
}

TEST(CoreScriptingClassesTest, TheLoadedTableHoldsTheEngineClassesAndMethods)
{
    const CoreScriptingClasses& core = SharedMonoManager().GetCoreScriptingClasses();
    const std::pair<ScriptingClass*, const char*> classes[] = {
        {core.monoBehaviour, "MonoBehaviour"}, {core.scriptableObject, "ScriptableObject"}, {core.vector3, "Vector3"},
        {core.matrix4x4, "Matrix4x4"}, {core.color32, "Color32"}, {core.camera, "Camera"},
        {core.serializeField, "SerializeField"}, {core.iEnumerator, "IEnumerator"}, {core.systemString, "String"},
        {core.waitForSeconds, "WaitForSeconds"}, {core.coroutine, "Coroutine"}, {core.event, "Event"},
        {core.event2, "Event"}, {core.engineObject, "Object"}, {core.hideInInspector, "HideInInspector"},
        {core.serializePrivateVariables, "SerializePrivateVariables"}, {core.guiStyle, "GUIStyle"},
        {core.asyncOperation, "AsyncOperation"}, {core.gradientAlphaKey, "GradientAlphaKey"},
        {core.humanBone, "HumanBone"}, {core.enumClass, "Enum"}, {core.floatArray, "Single[]"},
    };
    for (const auto& entry : classes)
    {
        ASSERT_NE(nullptr, entry.first) << entry.second;
        EXPECT_STREQ(entry.second, ScriptingClassGetName(entry.first));
    }
    EXPECT_STREQ("VireoEngine", ScriptingClassGetNamespace(core.engineObject));
    EXPECT_STREQ("System", ScriptingClassGetNamespace(core.systemObject));

    const std::pair<ScriptingMethod*, const char*> methods[] = {
        {core.fontInvokeFontTextureRebuildCallback, "InvokeFontTextureRebuildCallback_Internal"},
        {core.invokeMember, "InvokeMember"}, {core.invokeStatic, "InvokeStatic"},
        {core.getRequiredComponents, "GetRequiredComponents"}, {core.checkIsEditorScript, "CheckIsEditorScript"},
        {core.extractStackTrace, "ExtractStackTrace"},
        {core.extractStringFromExceptionInternal, "ExtractStringFromExceptionInternal"},
        {core.postprocessStacktrace, "PostprocessStacktrace"}, {core.iEnumeratorMoveNext, "MoveNext"},
        {core.callLogCallback, "CallLogCallback"}, {core.iEnumeratorCurrent, "get_Current"},
        {core.iDisposableDispose, "Dispose"}, {core.beginGUI, "BeginGUI"}, {core.endGUI, "EndGUI"},
        {core.callGUIWindowDelegate, "CallWindowDelegate"}, {core.makeMasterEventCurrent, "Internal_MakeMasterEventCurrent"},
        {core.doSendMouseEvents, "DoSendMouseEvents"}, {core.setProjectFolder, "SetProjectFolder"},
    };
    for (const auto& entry : methods)
    {
        ASSERT_NE(nullptr, entry.first) << entry.second;
        EXPECT_STREQ(entry.second, ScriptingMethodGetName(entry.first));
    }

    ASSERT_NE(nullptr, core.www);
    EXPECT_STREQ("WWW", ScriptingClassGetName(core.www));

    ASSERT_NE(nullptr, core.gameCenterPlatform);
    EXPECT_STREQ("GameCenterPlatform", ScriptingClassGetName(core.gameCenterPlatform));
    ASSERT_NE(nullptr, core.gcUserProfileData);
    EXPECT_STREQ("GcUserProfileData", ScriptingClassGetName(core.gcUserProfileData));

    ASSERT_NE(nullptr, core.rpc);
    EXPECT_STREQ("RPC", ScriptingClassGetName(core.rpc));
    // Features without managed classes yet, and the optional ones of other platforms.
    EXPECT_EQ(nullptr, core.cullAllTerrains);
    EXPECT_EQ(nullptr, core.webCamDevice);
}
