/*
 * Runs compiled test scripts that throw, then checks what the native side makes of the exceptions:
 * the log entry, the cleaned stack trace, and the file and line picked out of it. The later tests
 * go the other way, with native code raising exceptions that a managed caller catches and hands
 * back for inspection. Log expectations rest on a capture opened around the call under test, and
 * source positions are worked out from the script's own text. The last tests pin how long messages
 * are cut and how bytes that are not UTF-8 are replaced.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    const std::string kThrowerFile = std::string(VIREO_TEST_SCRIPTS_SOURCE_FOLDER) + "/Thrower.cs";

    // Searches the script source for the throw, so the expected line follows edits to that file.
    // Lines count from 1 and the first match wins, so an earlier line with the same text would
    // shift the expectation. An unreadable file or no match gives -1, which makes the trace
    // comparisons fail.
    int LineOfThrow()
    {
        std::ifstream file(kThrowerFile);
        std::string line;
        for (int number = 1; std::getline(file, line); ++number)
        {
            if (line.find("throw new InvalidOperationException") != std::string::npos)
                return number;
        }
        return -1;
    }

    // The exception is read from the invocation after the call instead of travelling through
    // native frames, so a test can pass it to the logger itself.
    ScriptingException* ThrownBy(const char* method)
    {
        ScriptingInvocationNoArgs invocation(
            SharedMonoManager().GetMethodTable().GetMethod(TestClass("VireoTests", "Calls"), method));
        invocation.flags = 0;
        invocation.Call();
        return invocation.exception;
    }
}

TEST(ManagedExceptionLogTest, OneExceptionEntryWithTheScriptsFileAndLine)
{
    SharedMonoManager();
    ScriptingException* exception = ThrownBy("Fails");
    ASSERT_NE(nullptr, exception);
    // Opened after the throw, so the count of one below covers the logging call alone.
    ReportCapture log;
    LogManagedException(exception, 0);
    ASSERT_EQ(1u, log.Reports().size());
    const CapturedReport& entry = log.Reports()[0];
    EXPECT_EQ(LogType_Exception, entry.type);
    EXPECT_EQ("InvalidOperationException: boom", entry.message);
    const std::string frame = "VireoTests.Thrower.Throw (System.String message) (at " + kThrowerFile + ":" +
                              std::to_string(LineOfThrow()) + ")\n";
    // Position 0 means the throwing method must be the very first frame. Its caller need only
    // appear somewhere in the trace.
    EXPECT_EQ(0u, entry.stackTrace.find(frame)) << entry.stackTrace;
    EXPECT_NE(std::string::npos, entry.stackTrace.find("VireoTests.Calls.Fails ()")) << entry.stackTrace;
    EXPECT_NE(std::string::npos,
              log.Console().find("(Filename: " + kThrowerFile + " Line: " + std::to_string(LineOfThrow()) + ")"))
        << log.Console();
}

TEST(ManagedExceptionLogTest, ThePrefixGoesInFrontOfTheMessage)
{
    SharedMonoManager();
    ScriptingException* exception = ThrownBy("Fails");
    ReportCapture log;
    LogManagedException(exception, 0, "While loading: ");
    EXPECT_EQ((std::vector<std::string>{"While loading: InvalidOperationException: boom"}), log.Messages());
}

TEST(ManagedExceptionLogTest, AFailureOfTheStackTraceCodeIsReportedInstead)
{
    SharedMonoManager();
    ReportCapture log;
    // Not an exception at all: the managed extraction refuses it.
    LogManagedException(reinterpret_cast<ScriptingException*>(CreateScriptingString("not an exception")), 0);
    EXPECT_EQ((std::vector<std::string>{"Couldn't extract exception string from exception (another exception of class "
                                        "'ArgumentException' was thrown while processing the stack trace)"}),
              log.Messages());
    // The fallback is logged as a plain error, not as an exception entry.
    EXPECT_EQ(LogType_Error, log.Reports()[0].type);
}

TEST(ManagedExceptionLogTest, PostprocessingStripsOffsetsAndTheProjectFolder)
{
    SharedMonoManager();
    const std::string data = VIREO_TEST_DATA_FOLDER;
    // Three frames, three rules. The first loses its offset and the project folder with the slash
    // after it, leaving "Scripts/Player.cs:12". The runtime's wrapper frame disappears entirely.
    // The third lies outside the project, so it keeps its full path, with backslashes turned into
    // slashes.
    const std::string raw = "  at Game.Player.Update () [0x0001c] in " + data + "/Scripts/Player.cs:12 \n"
                            "  at (wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr)\n"
                            "  at Game.Tools.Run (System.Int32 n) [0x00000] in C:\\Work\\Tools.cs:3\n";
    std::string processed;
    ASSERT_TRUE(CallPostprocessStacktrace(raw.c_str(), processed));
    EXPECT_EQ("Game.Player.Update () (at Scripts/Player.cs:12)\n"
              "Game.Tools.Run (System.Int32 n) (at C:/Work/Tools.cs:3)\n",
              processed);
}

TEST(ManagedExceptionLogTest, FileAndLineComeFromTheFirstFrameInTheProject)
{
    SharedMonoManager();
    const std::string data = VIREO_TEST_DATA_FOLDER;
    struct Case
    {
        std::string trace;
        std::string file;
        int line;
    };
    const Case cases[] = {
        {"Game:Update() (at Assets/Game.cs:12)\n", "Assets/Game.cs", 12},
        {"VireoEngine.Behaviour:Run() (at /engine/src/Behaviour.cs:40)\nGame:Update() (at Assets/Game.cs:7)\n",
         "Assets/Game.cs", 7},
        {"Game:Update() (at " + data + "/Scripts/Game.cs:3)\nOther:Run() (at Assets/Other.cs:9)\n",
         data + "/Scripts/Game.cs", 3},
        {"VireoEngine.A:B() (at /engine/A.cs:5)\nVireoEngine.C:D() (at /engine/C.cs:6)\n", "/engine/A.cs", 5},
        {"Game:Update() (at Assets\\Sub\\Game.cs:21)\n", "Assets/Sub/Game.cs", 21},
        {"Game:Update()\n", "", -1},
        {"Game:Update() (at nowhere)\n", "", -1},
    };
    for (const Case& c : cases)
    {
        std::string file;
        int line = -1;
        ExtractFileAndLine(c.trace.c_str(), line, file);
        EXPECT_EQ(c.file, file) << c.trace;
        EXPECT_EQ(c.line, line) << c.trace;
    }
}

namespace
{
    enum RaiseKind
    {
        kRaiseVireo,
        kRaiseNullReferenceEmpty,
        kRaiseNullReference,
        kRaiseIndexOutOfRange,
        kRaiseSecurity,
        kRaiseSystem,
        kRaiseManaged
    };

    // One entry point serves every kind. The length sets both the number of x's and the number
    // formatted into two of the messages: 3 gives "xxx", "missing 3" and "index 3".
    int NativeRaise(int kind, int length)
    {
        const std::string text(size_t(length), 'x');
        switch (kind)
        {
            case kRaiseVireo: RaiseVireoException("%s", text.c_str()); break;
            case kRaiseNullReferenceEmpty: RaiseNullReferenceExceptionEmpty(); break;
            case kRaiseNullReference: RaiseNullReferenceException("missing %d", length); break;
            case kRaiseIndexOutOfRange: RaiseIndexOutOfRangeException("index %d", length); break;
            case kRaiseSecurity: RaiseSecurityException("denied"); break;
            case kRaiseSystem: RaiseSystemException("ArgumentException", "bad %s", "argument"); break;
            case kRaiseManaged: RaiseManagedException("System.IO", "IOException", "io"); break;
        }
        // Raising does not unwind: the call returns, and the runtime throws in the caller.
        return 1;
    }

    struct Raised
    {
        std::string className;
        std::string message;
    };

    Raised Raise(int kind, int length)
    {
        // Registration is needed once per process, and before the first managed call that reaches
        // the native function.
        static bool registered = false;
        if (!registered)
        {
            mono_add_internal_call("VireoTests.NativeRaiser::Raise", reinterpret_cast<const void*>(&NativeRaise));
            registered = true;
        }
        int32_t k = kind;
        int32_t l = length;
        // Value arguments are passed as pointers to their values, so the locals must outlive the
        // call, and their 32-bit width matches the managed int.
        void* arguments[2] = {&k, &l};
        ScriptingObject* exception = CallStaticMethodInClass(TestClass("VireoTests", "NativeRaiser"), "Catch", arguments);
        if (exception == nullptr)
            return Raised{"(none)", ""};
        MonoObject* object = ToMono(exception);
        MonoClass* klass = mono_object_get_class(object);
        // Message is declared on the base exception class, so a single lookup there serves every
        // exception type. Passing a slot for a thrown exception keeps a failing getter from
        // raising through this native code.
        MonoProperty* property = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
        MonoObject* thrown = nullptr;
        MonoObject* message = mono_property_get_value(property, object, nullptr, &thrown);
        return Raised{std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass),
                      ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(message))};
    }
}

TEST(ScriptingRaiseTest, InternalCallsRaiseTheNamedExceptionsInTheirManagedCaller)
{
    SharedMonoManager();
    struct Case
    {
        int kind;
        const char* className;
        const char* message;
    };
    // The system kind names only the class and lands in the System namespace, while the managed
    // kind supplies its namespace as well.
    const Case cases[] = {
        {kRaiseVireo, "VireoEngine.VireoException", "xxx"},
        {kRaiseNullReferenceEmpty, "System.NullReferenceException", ""},
        {kRaiseNullReference, "System.NullReferenceException", "missing 3"},
        {kRaiseIndexOutOfRange, "System.IndexOutOfRangeException", "index 3"},
        {kRaiseSecurity, "System.Security.SecurityException", "denied"},
        {kRaiseSystem, "System.ArgumentException", "bad argument"},
        {kRaiseManaged, "System.IO.IOException", "io"},
    };
    for (const Case& c : cases)
    {
        const Raised raised = Raise(c.kind, 3);
        EXPECT_EQ(c.className, raised.className);
        EXPECT_EQ(c.message, raised.message) << c.className;
    }
}

TEST(ScriptingRaiseTest, LongMessagesAreCutAtTheBuffer)
{
    SharedMonoManager();
    // 5119 bytes is the longest message that arrives: 6000 loses its last 881, exactly 5119 passes
    // uncut, and 100 shows that short ones are not padded.
    EXPECT_EQ(5119u, Raise(kRaiseVireo, 6000).message.size());
    EXPECT_EQ(5119u, Raise(kRaiseVireo, 5119).message.size());
    EXPECT_EQ(100u, Raise(kRaiseVireo, 100).message.size());
}

namespace
{
    // Turns variadic arguments into the list the formatter takes. The result is held in a local
    // because the list must be closed after formatting and before returning.
    std::string FormatMessage(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        std::string result = FormatScriptingExceptionMessage(format, args);
        va_end(args);
        return result;
    }
}

// In the first case the text is 5120 bytes, one over the limit, so a plain byte cut would leave
// half a character at the end.
TEST(ScriptingRaiseTest, MessagesStayValidUTF8)
{
    // 5118 bytes, then a two-byte character across the cut: the character goes as a whole.
    EXPECT_EQ(std::string(5118, 'a'), FormatMessage("%s", (std::string(5118, 'a') + "\xC3\xA9").c_str()));
    EXPECT_EQ("h\xC3\xA9llo", FormatMessage("h%sllo", "\xC3\xA9"));
    // The byte 0xFF never occurs in valid UTF-8, so it is replaced with a question mark while its
    // neighbours stay.
    EXPECT_EQ("a?b", FormatMessage("a%sb", "\xFF"));
}
