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
    struct Report
    {
        std::string message;
        std::string file;
        int line;
        int mode;
        int instanceID;
    };
    std::vector<Report>* gReports = nullptr;

    void RecordReport(const std::string& message, std::string&, std::string&, int, std::string& file, int& line,
                      int mode, int instanceID)
    {
        if (gReports != nullptr)
            gReports->push_back(Report{message, file, line, mode, instanceID});
    }

    // The reports as they reach the log, mode and instance ID included.
    class RecordedReports
    {
    public:
        RecordedReports()
        {
            gReports = &m_Reports;
            SetLogMessageRewriteCallback(&RecordReport);
        }
        ~RecordedReports()
        {
            SetLogMessageRewriteCallback(nullptr);
            gReports = nullptr;
        }
        const std::vector<Report>& Get() const { return m_Reports; }

    private:
        std::vector<Report> m_Reports;
    };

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
    CapturedLog log;
    RecordedReports reports;
    CallLogging("LogEachLevel", arguments);

    struct Expected
    {
        const char* message;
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
    ASSERT_EQ(count, reports.Get().size());
    ASSERT_EQ(count, log.Entries().size());
    for (size_t i = 0; i < count; ++i)
    {
        const Report& report = reports.Get()[i];
        EXPECT_EQ(expected[i].message, report.message);
        EXPECT_EQ(expected[i].mode, report.mode) << report.message;
        EXPECT_EQ(expected[i].withContext ? probe->GetInstanceID() : 0, report.instanceID) << report.message;
        EXPECT_EQ("Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineDebug", report.file);
        EXPECT_EQ(54, report.line);
        EXPECT_EQ(expected[i].type, log.Entries()[i].type) << report.message;
    }
    Object::DestroyObject(probe);
}

TEST(ScriptLogTest, ANullWarningRaisesInTheScriptAndLogsNothing)
{
    SharedMonoManager();
    CapturedLog log;
    ScriptingObject* answer = CallLogging("NullWarning");
    EXPECT_EQ("NullReferenceException", ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(answer)));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ScriptLogTest, ALoggedExceptionCarriesItsMessageAndStackTrace)
{
    SharedMonoManager();
    CapturedLog log;
    CallLogging("LogCaughtException");
    ASSERT_EQ(1u, log.Entries().size());
    const CapturedEntry& entry = log.Entries()[0];
    EXPECT_EQ(LogType_Exception, entry.type);
    EXPECT_EQ("InvalidOperationException: caught", entry.message);
    EXPECT_NE(std::string::npos, entry.stackTrace.find("VireoTests.Thrower.Throw (System.String message) (at "))
        << entry.stackTrace;
    EXPECT_NE(std::string::npos, entry.stackTrace.find("VireoTests.Logging.LogCaughtException ()")) << entry.stackTrace;
}

TEST(ApplicationQuitTest, RaisesTheQuitRequestOfTheInputManager)
{
    SharedMonoManager();
    CapturedLog log;
    // Without the managers there is no player to quit: nothing happens.
    GameManager* previous = GetManagerFromTable(ManagerContext::kInputManager);
    SetManagerInTable(ManagerContext::kInputManager, nullptr);
    CallLogging("Quit");
    EXPECT_TRUE(log.Entries().empty());

    InputManager::InitializeClass();
    InputManager* input = static_cast<InputManager*>(
        Object::CreateObjectOfClass(InputManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
    ASSERT_NE(nullptr, input);
    SetManagerInTable(ManagerContext::kInputManager, input);
    EXPECT_FALSE(input->GetShouldQuit());
    CallLogging("Quit");
    EXPECT_TRUE(input->GetShouldQuit());
    SetManagerInTable(ManagerContext::kInputManager, previous);
    Object::DestroyObject(input);
}

TEST(ApplicationScreenshotTest, ARequestIsRememberedInsideTheDocumentsFolderAndAnEscapingNameIsRefused)
{
    SharedMonoManager();
    std::string pattern = testing::TempDir() + "vireo-shots-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    const std::string folder = pattern;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    CapturedLog log;

    struct Case { const char* name; int superSize; bool pending; int factor; };
    const Case cases[] = {
        {"shot.png", -1, true, 0},     // the one-argument form asks for the screen resolution
        {"big.png", 40, true, 16},     // the factor is clamped
        {"../outside.png", 2, false, 0},
        {"/abs/shot.png", 2, false, 0},
    };
    for (const Case& c : cases)
    {
        ScriptingString* name = CreateScriptingString(c.name);
        int superSize = c.superSize;
        void* arguments[2] = {name, &superSize};
        CallLogging("CaptureScreenshot", arguments);
        if (c.pending)
        {
            EXPECT_TRUE(IsScreenshotPending()) << c.name;
            const std::string path = GetPendingScreenshotPath();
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
    EXPECT_EQ(2u, log.Entries().size());
    unsetenv("XDG_DATA_HOME");
}
