/*
 * Calls static methods of the managed Logging class and checks what they leave behind on the
 * native side: captured log entries, the quit flag of the input manager and the pending screenshot
 * request. Each test brings up the shared runtime first, then starts a capture, then makes the
 * call. The manager table and the data folder variable outlive a test, so the tests that change
 * them put the table entry back and clear the variable.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/Screenshot.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    // Arguments follow the runtime's invoke convention: an object is passed as its own pointer, a
    // value type as the address of the value. Methods without parameters take the default null.
    ScriptingObject* CallLogging(const char* method, void** arguments = nullptr)
    {
        return CallStaticMethodInClass(TestClass("VireoTests", "Logging"), method, arguments);
    }
}

TEST(ScriptLogTest, EachLevelReachesTheLogWithItsModeAndContext)
{
    SharedMonoManager();
    ScriptProbe* probe = NewTestObject<ScriptProbe>();
    void* arguments[1] = {ObjectToScriptingObject(probe)};
    ASSERT_NE(nullptr, arguments[0]);
    // Two captures are active at once, and both are expected to receive all the reports; one
    // doesn't take them away from the other.
    ReportCapture log;
    ReportCapture reports;
    CallLogging("LogEachLevel", arguments);

    struct Expected
    {
        const char* message;
        // The expected modes share 0x4000 and differ by level: 0x400 for a log, 0x200 for a
        // warning, 0x100 for an error.
        int mode;
        LogType type;
        bool withContext;
    };
    const Expected expected[] = {
        {"42", 0x4400, LogType_Log, false},
        {"Null", 0x4400, LogType_Log, false},
        {"warned", 0x4200, LogType_Warning, false},
        {"warned with context", 0x4200, LogType_Warning, true},
        {"Null", 0x4100, LogType_Error, false},
        {"failed with context", 0x4100, LogType_Error, true},
    };
    const size_t count = sizeof(expected) / sizeof(expected[0]);
    // Both counts must match before the loop, which indexes the two report lists by the length of
    // the expected table.
    ASSERT_EQ(count, reports.Reports().size());
    ASSERT_EQ(count, log.Reports().size());
    for (size_t i = 0; i < count; ++i)
    {
        const CapturedReport& report = reports.Reports()[i];
        EXPECT_EQ(expected[i].message, report.message);
        EXPECT_EQ(expected[i].mode, report.mode) << report.message;
        // A call without a context object reports instance ID 0.
        EXPECT_EQ(expected[i].withContext ? probe->GetInstanceID() : 0, report.instanceID) << report.message;
        EXPECT_EQ("Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineDebug", report.file);
        // File and line are the same for all levels, so they don't identify the script line that
        // logged.
        EXPECT_EQ(54, report.line);
        EXPECT_EQ(expected[i].type, log.Reports()[i].type) << report.message;
    }
    // The probe has to live until here because the loop asks it for its instance ID.
    Object::DestroyObject(probe);
}

TEST(ScriptLogTest, ANullWarningRaisesInTheScriptAndLogsNothing)
{
    SharedMonoManager();
    ReportCapture log;
    ScriptingObject* answer = CallLogging("NullWarning");
    // The script catches the exception and returns its type name, so the answer can be read as a
    // string.
    EXPECT_EQ("NullReferenceException", ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(answer)));
    EXPECT_TRUE(log.Reports().empty());
}

TEST(ScriptLogTest, ALoggedExceptionCarriesItsMessageAndStackTrace)
{
    SharedMonoManager();
    ReportCapture log;
    CallLogging("LogCaughtException");
    ASSERT_EQ(1u, log.Reports().size());
    const CapturedReport& entry = log.Reports()[0];
    EXPECT_EQ(LogType_Exception, entry.type);
    EXPECT_EQ("InvalidOperationException: caught", entry.message);
    // Only the start of the frame is matched, since the location after "(at " depends on where the
    // scripts were compiled.
    EXPECT_NE(std::string::npos, entry.stackTrace.find("VireoTests.Thrower.Throw (System.String message) (at "))
        << entry.stackTrace;
    EXPECT_NE(std::string::npos, entry.stackTrace.find("VireoTests.Logging.LogCaughtException ()")) << entry.stackTrace;
}

TEST(ApplicationQuitTest, RaisesTheQuitRequestOfTheInputManager)
{
    SharedMonoManager();
    ReportCapture log;
    // Without the managers there is no player to quit: nothing happens.
    GameManager* previous = GetManagerFromTable(ManagerContext::kInputManager);
    // Empties the table entry to reach the case without a manager; the previous one is kept for
    // restoring at the end.
    SetManagerInTable(ManagerContext::kInputManager, nullptr);
    CallLogging("Quit");
    EXPECT_TRUE(log.Reports().empty());

    InputManager::InitializeClass();
    InputManager* input = static_cast<InputManager*>(
        Object::CreateObjectOfClass(InputManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
    ASSERT_NE(nullptr, input);
    SetManagerInTable(ManagerContext::kInputManager, input);
    // Shows that the flag starts out false, so the later true can only come from the Quit call.
    EXPECT_FALSE(input->GetShouldQuit());
    CallLogging("Quit");
    EXPECT_TRUE(input->GetShouldQuit());
    // The table is restored before the object is destroyed, so it never points at a dead manager.
    SetManagerInTable(ManagerContext::kInputManager, previous);
    Object::DestroyObject(input);
}

TEST(ApplicationScreenshotTest, ARequestIsRememberedInsideTheDocumentsFolderAndAnEscapingNameIsRefused)
{
    SharedMonoManager();
    std::string pattern = testing::TempDir() + "vireo-shots-XXXXXX";
    // mkdtemp writes the real name over the X characters, so it needs a writable buffer.
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    const std::string folder = pattern;
    // Moves the documents folder into the temporary directory; it must be set before the first
    // request is made.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    ReportCapture log;

    struct Case { const char* name; int superSize; bool pending; int factor; };
    // The order matters: the refused names come after big.png, the last accepted request, which
    // must still be pending when they are checked.
    const Case cases[] = {
        {"shot.png", -1, true, 0},     // the one-argument form asks for the screen resolution
        {"big.png", 40, true, 16},     // the factor is clamped
        {"../outside.png", 2, false, 0},
        {"/abs/shot.png", 2, false, 0},
    };
    for (const Case& c : cases)
    {
        ScriptingString* name = CreateScriptingString(c.name);
        // The call needs the address of a plain int, and the table entry is const.
        int superSize = c.superSize;
        void* arguments[2] = {name, &superSize};
        CallLogging("CaptureScreenshot", arguments);
        if (c.pending)
        {
            EXPECT_TRUE(IsScreenshotPending()) << c.name;
            const std::string path = GetPendingScreenshotPath();
            // For shot.png, 8 characters long, this compares the last 9 characters of the path
            // with "/shot.png".
            EXPECT_EQ(std::string("/") + c.name, path.substr(path.size() - std::string(c.name).size() - 1)) << path;
            EXPECT_EQ(0u, path.find(folder)) << path;
            EXPECT_EQ(c.factor, GetPendingScreenshotSuperSize()) << c.name;
        }
        else
        {
            // The earlier request stays; the refusal reaches the log, not the script.
            EXPECT_EQ("big.png", GetPendingScreenshotPath().substr(GetPendingScreenshotPath().rfind('/') + 1)) << c.name;
        }
    }
    // One entry for each of the two refused names; the accepted requests log nothing.
    EXPECT_EQ(2u, log.Reports().size());
    unsetenv("XDG_DATA_HOME");
}
