/*
 * Exercises calls from native code into compiled test classes on the shared managed runtime. A
 * test looks up a method, fills the invocation's arguments and object, calls it, and unboxes the
 * result or inspects the exception and the captured reports. Covered are the argument kinds, the
 * checks made before a call, how exceptions come back, direct entries, static calls by name and
 * default constructors. The runtime is shared, so a setting changed by one test has to be put back
 * before the next one runs.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    // Looks the method up through the shared method table. Tests compare the returned pointers, so
    // they count on the table giving the same pointer for the same method.
    ScriptingMethod* Method(const char* klass, const char* name, int flags = kScriptingMethodAny)
    {
        return SharedMonoManager().GetMethodTable().GetMethod(TestClass("VireoTests", klass), name, flags);
    }

    // Allocating does not run a constructor, so the default one is run as a separate step. The
    // null exception slot means that the caller is not told of a throwing constructor.
    ScriptingObject* New(const char* klass)
    {
        ScriptingObject* object = ScriptingObjectNew(TestClass("VireoTests", klass));
        ScriptingObjectRunDefaultConstructor(object, nullptr);
        return object;
    }

    // A null result becomes -999, a value that no test expects, so a failed call shows up as a
    // failed comparison instead of a crash.
    int Int(ScriptingObject* boxed)
    {
        return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(ToMono(boxed))) : -999;
    }

    // Null becomes the visible text (null), which keeps it apart from an empty string in a failure
    // message.
    std::string Text(ScriptingObject* string)
    {
        return string != nullptr ? ScriptingStringToStdString(static_cast<ScriptingString*>(string)) : "(null)";
    }
}

TEST(ScriptingInvocationTest, ArgumentsOfEveryKindReachTheMethod)
{
    SharedMonoManager();
    ScriptingInvocation add(Method("Calls", "Add"));
    add.arguments.AddInt(40);
    add.arguments.AddInt(2);
    EXPECT_EQ(42, Int(add.Call()));
    EXPECT_EQ(ScriptingArguments::kInt, add.arguments.kinds[1]);

    ScriptingInvocation half(Method("Calls", "Half"));
    half.arguments.AddFloat(5.0F);
    ScriptingObject* result = half.Call();
    ASSERT_NE(nullptr, result);
    EXPECT_FLOAT_EQ(2.5F, *static_cast<float*>(mono_object_unbox(ToMono(result))));

    ScriptingInvocation negate(Method("Calls", "Not"));
    negate.arguments.AddBoolean(false);
    EXPECT_TRUE(IsBoxedTrue(negate.Call()));

    ScriptingInvocation length(Method("Calls", "Length"));
    // The text is six bytes of UTF-8, but the accented letter takes two of them, so the managed
    // string has five characters.
    length.arguments.AddString("h\xC3\xA9llo");
    EXPECT_EQ(5, Int(length.Call()));

    ScriptingInvocation invalid(Method("Calls", "Length"));
    // These two bytes cannot occur in valid UTF-8, so the conversion to a managed string has to
    // fail.
    invalid.arguments.AddString("\xFF\xFE");
    EXPECT_EQ(0, Int(invalid.Call())) << "text the runtime cannot read becomes the empty string";

    ScriptingInvocation named(Method("Calls", "NameOf"));
    named.arguments.AddObject(New("DerivedFixture"));
    EXPECT_EQ("DerivedFixture", Text(named.Call()));

    MonoArray* values = mono_array_new(mono_domain_get(), mono_get_int32_class(), 3);
    // The elements become 1, 2 and 3, which gives the sum of 6 expected below.
    for (int i = 0; i < 3; ++i)
        mono_array_set(values, int, i, i + 1);
    ScriptingInvocation sum(Method("Calls", "Sum"));
    sum.arguments.AddArray(ToScripting(values));
    EXPECT_EQ(6, Int(sum.Call()));
    EXPECT_EQ(ScriptingArguments::kArray, sum.arguments.kinds[0]);
}

TEST(ScriptingInvocationTest, InstanceMethodsRunOnTheirObject)
{
    SharedMonoManager();
    ScriptingInvocationNoArgs increment(Method("Calls", "Increment"));
    increment.object = New("Calls");
    EXPECT_EQ(1, Int(increment.Call()));
    // The second call returns 2 because the count is kept in the object, and one invocation can be
    // called repeatedly.
    EXPECT_EQ(2, Int(increment.Call()));
}

TEST(ScriptingInvocationTest, InvocationByNamesFindsTheMethodIncludingBaseClasses)
{
    SharedMonoManager();
    ScriptingInvocation byNames("VireoTests", "Calls", "Add");
    EXPECT_EQ(Method("Calls", "Add"), byNames.method);
    EXPECT_EQ(nullptr, ScriptingInvocation("VireoTests", "NoSuchClass", "Add").method);

    // The lookup starts in the derived class and ends at the method of its base.
    // CallStaticMethodInClass behaves differently and stays within the given class, as a later
    // test shows.
    ScriptingInvocation throughBase(TestClass("VireoTests", "DerivedFixture"), "StaticInBase");
    EXPECT_EQ(Method("BaseFixture", "StaticInBase"), throughBase.method);
}

TEST(ScriptingInvocationTest, CheckRefusesCallsThatDoNotFit)
{
    SharedMonoManager();
    ScriptProbe* context = NewTestObject<ScriptProbe>();
    {
        ReportCapture log;
        ScriptingInvocationNoArgs none;
        EXPECT_FALSE(none.Check());
        EXPECT_EQ(nullptr, none.CallChecked());
        // One report comes from Check and one from CallChecked, so the checked call repeats the
        // test itself and returns null when it fails.
        EXPECT_EQ(2, log.Count("Failed to call function because it was null"));
    }
    {
        ReportCapture log;
        ScriptingInvocationNoArgs instance(Method("Calls", "Increment"));
        instance.logContext = context;
        EXPECT_FALSE(instance.Check());
        EXPECT_EQ((std::vector<std::string>{"Failed to call instance function Increment because the no object was provided"}),
                  log.Messages());
    }
    {
        ReportCapture log;
        ScriptingInvocationNoArgs statics(Method("Calls", "ReturnsTrue"));
        // An object is wrong for a static method, just as a missing one is wrong for an instance
        // method. Both are refused with a report of their own.
        statics.object = New("Calls");
        EXPECT_FALSE(statics.Check());
        EXPECT_EQ((std::vector<std::string>{"Failed to call static function ReturnsTrue because an object was provided"}),
                  log.Messages());
    }
    Object::DestroyObject(context);
}

TEST(ScriptingInvocationTest, CheckMatchesTheArgumentsAgainstTheSignatureSilently)
{
    SharedMonoManager();
    struct Case
    {
        const char* description;
        const char* method;
        // The arguments are added by a function because managed objects are to be created only
        // when the case runs, inside its own report capture.
        std::function<void(ScriptingArguments&)> add;
        bool passes;
    };
    const Case cases[] = {
        {"one argument too many", "One", [](ScriptingArguments& a) { a.AddInt(1); a.AddInt(2); }, false},
        {"one argument too few", "Add", [](ScriptingArguments& a) { a.AddInt(1); }, false},
        {"as many as parameters", "Add", [](ScriptingArguments& a) { a.AddInt(1); a.AddInt(2); }, true},
        {"an object of the parameter's class", "NameOf", [](ScriptingArguments& a) { a.AddObject(New("BaseFixture")); }, true},
        {"an object of a derived class", "NameOf", [](ScriptingArguments& a) { a.AddObject(New("DerivedFixture")); }, true},
        {"an object of an unrelated class", "NameOf", [](ScriptingArguments& a) { a.AddObject(New("UnrelatedFixture")); }, false},
        {"a null object", "NameOf", [](ScriptingArguments& a) { a.AddObject(nullptr); }, true},
        {"a string for an object parameter", "NameOf", [](ScriptingArguments& a) { a.AddString("x"); }, true},
    };
    for (const Case& c : cases)
    {
        ReportCapture log;
        ScriptingInvocation invocation(Method("Calls", c.method));
        c.add(invocation.arguments);
        // A mismatch of count or class only returns false. Unlike the null method and object
        // mismatches in the test above, it leaves no report.
        EXPECT_EQ(c.passes, invocation.Check()) << c.description;
        EXPECT_TRUE(log.Messages().empty()) << c.description;
    }
}

TEST(ScriptingInvocationTest, AdjustArgumentsDropsTrailingArgumentsOnly)
{
    SharedMonoManager();
    ScriptingInvocation one(Method("Calls", "One"));
    one.arguments.AddInt(7);
    one.arguments.AddInt(8);
    one.arguments.AddInt(9);
    one.AdjustArgumentsToMethod();
    // Three arguments were added and the method takes one, so 8 and 9 are dropped and 7 stays. The
    // call below returns it.
    EXPECT_EQ(1, one.arguments.GetCount());
    EXPECT_TRUE(one.Check());
    EXPECT_EQ(7, Int(one.Call()));

    ScriptingInvocation three(Method("Calls", "Three"));
    three.arguments.AddInt(1);
    three.AdjustArgumentsToMethod();
    // Too few arguments are not filled up: the count stays at 1.
    EXPECT_EQ(1, three.arguments.GetCount());
}

TEST(ScriptingInvocationTest, AnEleventhArgumentIsReportedAndDropped)
{
    SharedMonoManager();
    ReportCapture log;
    ScriptingArguments arguments;
    // The values 0 to 9 fill the ten places. The eleventh call, with 10, is reported once and
    // leaves the count unchanged.
    for (int i = 0; i < 11; ++i)
        arguments.AddInt(i);
    EXPECT_EQ(10, arguments.GetCount());
    EXPECT_EQ(1, log.Count("A script call takes at most 10 arguments"));
}

TEST(ScriptingInvocationTest, CallBoolIsTrueOnlyForTrueWithoutException)
{
    SharedMonoManager();
    ReportCapture log;
    EXPECT_FALSE(ScriptingInvocationNoArgs(Method("Calls", "ReturnsFalse")).CallBool());
    EXPECT_TRUE(ScriptingInvocationNoArgs(Method("Calls", "ReturnsTrue")).CallBool());
    EXPECT_FALSE(ScriptingInvocationNoArgs(Method("Calls", "ThrowsInsteadOfBool")).CallBool());
    // Of the three calls only the last one throws. Its false answer differs from a plain false
    // only by this logged exception.
    EXPECT_EQ(1, log.CountOfType(LogType_Exception));
}

TEST(ScriptingInvocationTest, AManagedExceptionIsStoredLoggedAndAnsweredWithNull)
{
    SharedMonoManager();
    ScriptProbe* context = NewTestObject<ScriptProbe>();
    {
        ReportCapture log;
        ScriptingInvocationNoArgs fails(Method("Calls", "Fails"));
        fails.logContext = context;
        ScriptingException* slot = nullptr;
        // The exception is handed out twice, through the caller's slot and in the invocation's own
        // field, and both point to the same object.
        EXPECT_EQ(nullptr, fails.Invoke(&slot));
        ASSERT_NE(nullptr, slot);
        EXPECT_EQ(slot, fails.exception);
        ASSERT_EQ(1u, log.Reports().size());
        EXPECT_EQ(LogType_Exception, log.Reports()[0].type);
        EXPECT_EQ("InvalidOperationException: boom", log.Reports()[0].message);

        // The caller goes on: the next call on the same object works.
        ScriptingInvocationNoArgs after(Method("Calls", "ReturnsTrue"));
        EXPECT_TRUE(after.CallBool());
    }
    {
        ReportCapture log;
        ScriptingInvocationNoArgs quiet(Method("Calls", "Fails"));
        // Clearing the flags turns off the logging only. The exception is still stored, and the
        // call still returns null.
        quiet.flags = 0;
        EXPECT_EQ(nullptr, quiet.Call());
        EXPECT_NE(nullptr, quiet.exception);
        EXPECT_TRUE(log.Reports().empty());
    }
    Object::DestroyObject(context);
}

TEST(ScriptingInvocationTest, AMethodWithADirectEntryIsCalledThroughIt)
{
    SharedMonoManager();
    // The setting counts while a method is being produced. It is on only around the two
    // ProduceByName calls, and the methods made then keep what they got.
    SetScriptingDirectCallsEnabled(true);
    ScriptingMethodTable& table = SharedMonoManager().GetMethodTable();
    ScriptingMethod* direct = table.GetFactory().ProduceByName(TestClass("VireoTests", "Calls"), "HasCounted", kScriptingMethodAny);
    ScriptingMethod* withParameters = table.GetFactory().ProduceByName(TestClass("VireoTests", "Calls"), "Add", kScriptingMethodAny);
    // Switched off before the first assertion that can leave the test, so that a failure does not
    // carry the setting over into other tests.
    SetScriptingDirectCallsEnabled(false);
    ASSERT_NE(nullptr, direct);
    EXPECT_NE(nullptr, direct->fastMonoMethod);
    EXPECT_EQ(nullptr, withParameters->fastMonoMethod) << "only parameterless instance methods";

    // Both invocations below share this object. HasCounted therefore answers false first and true
    // after Increment has run, which shows that the direct entry reaches the right instance.
    ScriptingObject* calls = New("Calls");
    ScriptingInvocationNoArgs hasCounted(direct);
    hasCounted.object = calls;
    EXPECT_FALSE(hasCounted.CallBool());
    ScriptingInvocationNoArgs increment(Method("Calls", "Increment"));
    increment.object = calls;
    increment.Call();
    EXPECT_TRUE(hasCounted.CallBool());

    // Methods produced straight from the factory are released by hand here, unlike those that the
    // Method helper gets from the table.
    table.GetFactory().Release(direct);
    table.GetFactory().Release(withParameters);
    EXPECT_EQ(nullptr, Method("Calls", "HasCounted")->fastMonoMethod) << "off in the player";
}

TEST(ScriptingInvocationTest, StaticCallsByNameReportWhatIsMissing)
{
    SharedMonoManager();
    {
        ReportCapture log;
        EXPECT_EQ(nullptr, CallStaticMethodByName("NoSuchClass", "Run", nullptr));
        EXPECT_EQ((std::vector<std::string>{"Couldn't call method Run because the class NoSuchClass couldn't be found."}),
                  log.Messages());
    }
    {
        ReportCapture log;
        EXPECT_EQ(nullptr, CallStaticMethodInClass(TestClass("VireoTests", "StaticCallDerived"), "StaticInBase", nullptr));
        EXPECT_EQ((std::vector<std::string>{
                      "Couldn't call method StaticInBase in class StaticCallDerived because it wasn't found."}),
                  log.Messages())
            << "only the class itself is searched";
    }
    {
        ReportCapture log;
        int a = 20;
        int b = 22;
        // The runtime takes value arguments as pointers to the values, so a and b must outlive the
        // call.
        void* arguments[2] = {&a, &b};
        EXPECT_EQ(42, Int(CallStaticMethodInClass(TestClass("VireoTests", "Calls"), "Add", arguments)));
        // An exception in a static call also yields null, but it is logged as an exception and not
        // as a message about a missing method.
        EXPECT_EQ(nullptr, CallStaticMethodInClass(TestClass("VireoTests", "Calls"), "Fails", nullptr));
        ASSERT_EQ(1u, log.Reports().size());
        EXPECT_EQ(LogType_Exception, log.Reports()[0].type);
    }
}

TEST(ScriptingInvocationTest, DefaultConstructorRunsTheParameterlessOne)
{
    SharedMonoManager();
    ScriptingClass* klass = TestClass("VireoTests", "WithConstructor");
    ScriptingObject* object = ScriptingObjectNew(klass);
    MonoClassField* value = mono_class_get_field_from_name(ToMono(klass), "value");
    int read = -1;
    mono_field_get_value(ToMono(object), value, &read);
    // The object has been allocated but not constructed yet. The 7 read further down can therefore
    // only come from the constructor.
    EXPECT_EQ(0, read) << "fields start zeroed";
    ScriptingException* exception = nullptr;
    CallDefaultConstructor(object, &exception);
    mono_field_get_value(ToMono(object), value, &read);
    EXPECT_EQ(7, read);
    EXPECT_EQ(nullptr, exception);

    ScriptingObject* withoutOne = ScriptingObjectNew(TestClass("VireoTests", "OnlyParameterConstructor"));
    // A marker that is not null and is not dereferenced here. The slot can be null afterwards only
    // if the call has written to it.
    exception = reinterpret_cast<ScriptingException*>(1);
    CallDefaultConstructor(withoutOne, &exception);
    EXPECT_EQ(nullptr, exception) << "no constructor: nothing runs, the slot is cleared";

    // Capturing starts only now, so the count of one covers the throwing constructor alone.
    ReportCapture log;
    CallDefaultConstructorAndLog(ScriptingObjectNew(TestClass("VireoTests", "ThrowingConstructor")));
    EXPECT_EQ(1, log.CountOfType(LogType_Exception));
}
