/*
 * Drives the report functions and checks what reaches three outputs: standard output, the console
 * sink and the script callback. Recording callbacks append what they receive to globals, while
 * CaptureStdout collects the bytes written to descriptor 1. A report passes the rewrite callback,
 * then the script callback, then the console, and a per-thread guard drops reports raised along
 * the way. The callbacks are process-wide, so the fixture clears the records before each test and
 * uninstalls the callbacks afterwards.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    struct SinkLine
    {
        int type;
        std::string text;
    };

    std::vector<SinkLine> gSinkLines;
    // Formatting uses up the va_list, so a caller that also prints the same arguments to standard
    // output needs a separate copy for that. Text beyond 8191 characters would be cut, which is
    // far above what these tests print.
    void RecordingSink(int consoleType, const char* format, va_list args)
    {
        char buffer[8192];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        gSinkLines.push_back({consoleType, buffer});
    }

    struct ScriptReport
    {
        std::string message;
        std::string stackTrace;
        LogType type;
    };
    std::vector<ScriptReport> gScriptReports;
    void RecordingScriptCallback(const std::string& message, const std::string& stackTrace, LogType type)
    {
        gScriptReports.push_back({message, stackTrace, type});
    }

    // Runs body with descriptor 1 redirected to a temporary file and answers what was written.
    std::string CaptureStdout(const std::function<void()>& body)
    {
        // Text still buffered from before belongs to the real standard output; without this flush
        // it would end up in the capture.
        std::fflush(stdout);
        FILE* capture = std::tmpfile();
        // The duplicate keeps the original standard output open while descriptor 1 points at the
        // temporary file, so it can be put back below.
        const int saved = dup(STDOUT_FILENO);
        dup2(fileno(capture), STDOUT_FILENO);
        body();
        // stdio may still hold the body's text. It has to be flushed before the descriptor is
        // restored, or it would go to the real output and be missing from the result.
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);

        std::string bytes;
        // The redirected descriptor shares its file offset with capture, so after the writes the
        // position is at the end and reading must start over from the beginning.
        std::rewind(capture);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), capture)) > 0)
            bytes.append(buffer, n);
        std::fclose(capture);
        return bytes;
    }

    class LogAssertTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gSinkLines.clear();
            gScriptReports.clear();
        }
        void TearDown() override
        {
            // The tests install these globally. Left in place, they would still run for reports
            // made by later tests in the same process.
            SetConsoleLogSink(nullptr);
            SetScriptLogCallback(nullptr, false);
            SetLogMessageRewriteCallback(nullptr);
        }
    };
}

TEST(LogAssert, ModeBitsGiveLogTypeAndConsoleType)
{
    // The two results come from the same bits but with different precedence. 0x2 gives Assert for
    // both; adding 0x1 turns the log type into Error and leaves the console type at Assert. In
    // 0x202 the log type follows 0x2 while the console type follows 0x200. With no bits set, the
    // log type is Log but the console type falls back to Error.
    struct Case { int mode; LogType logType; ConsoleType consoleType; };
    const Case cases[] = {
        {0x20104, LogType_Exception, kConsoleLog},
        {0x40001, LogType_Error, kConsoleError},
        {0x10, LogType_Error, kConsoleError},
        {0x11, LogType_Error, kConsoleError},
        {0x8011, LogType_Error, kConsoleError},
        {0x200, LogType_Warning, kConsoleWarning},
        {0x2, LogType_Assert, kConsoleAssert},
        {0x3, LogType_Error, kConsoleAssert},
        {0x202, LogType_Assert, kConsoleWarning},
        {0x4, LogType_Log, kConsoleLog},
        {0x0, LogType_Log, kConsoleError},
        {0x804, LogType_Error, kConsoleLog},
        {0x44, LogType_Error, kConsoleLog},
        {0x80, LogType_Warning, kConsoleWarning},
        {0x400, LogType_Log, kConsoleLog},
        {0x1000, LogType_Warning, kConsoleError},
        {0x2000, LogType_Error, kConsoleError},
        {0x8000, LogType_Log, kConsoleError},
        {0x100000, LogType_Error, kConsoleError},
        {0x20000, LogType_Exception, kConsoleError},
        {0x20001, LogType_Exception, kConsoleError},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.logType, LogTypeForMode(c.mode)) << std::hex << "mode 0x" << c.mode;
        EXPECT_EQ(c.consoleType, ConsoleTypeForMode(c.mode)) << std::hex << "mode 0x" << c.mode;
    }
}

TEST_F(LogAssertTest, ConsoleFormatsReachStandardOutputOnceAndTheSinkOnce)
{
    struct Case
    {
        const char* name;
        bool direct; // through ReportMessageToListeners rather than ReportMessage
        const char* message;
        // Used by the direct rows. With a null trace, a one-line message keeps the location on its
        // own line of text, as in "Boom (Filename: F Line: 12)"; a message that contains a break,
        // or a trace that is given, moves the location to a separate line followed by a blank one.
        const char* consoleStackTrace;
        // Zero means no number: the "Error: 7 " part appears in the location when the value is
        // nonzero.
        int errorNum;
        int mode;
        const char* expected;
        int expectedType;
    };
    const Case cases[] = {
        {"plain report", false, "Foo", "", 0, kReportError, "Foo\n \n(Filename: F Line: 12)\n\n", kConsoleError},
        {"error number", false, "Foo", "", 7, kReportError, "Foo\n \n(Error: 7 Filename: F Line: 12)\n\n", kConsoleError},
        {"warning", false, "Careful", "", 0, kReportWarning, "Careful\n \n(Filename: F Line: 12)\n\n", kConsoleWarning},
        {"no trace, one line", true, "Boom", nullptr, 0, kReportScriptingException, "Boom (Filename: F Line: 12)\n", kConsoleLog},
        {"no trace, one line, error number", true, "Boom", nullptr, 7, kReportError, "Boom (Error: 7 Filename: F Line: 12)\n", kConsoleError},
        {"no trace, two lines", true, "Boom\nat Main", nullptr, 0, kReportScriptingException, "Boom\nat Main \n(Filename: F Line: 12)\n\n", kConsoleLog},
        {"with trace", true, "Boom", "at Main", 0, kReportAssert, "Boom\nat Main \n(Filename: F Line: 12)\n\n", kConsoleAssert},
    };
    SetConsoleLogSink(RecordingSink);
    for (const Case& c : cases)
    {
        gSinkLines.clear();
        // The checks stay outside the captured body, because gtest prints failures to standard
        // output and they would otherwise mix with the text under test.
        const std::string out = CaptureStdout([&] {
            if (c.direct)
                ReportMessageToListeners(c.message, "", c.consoleStackTrace, c.errorNum, "F", 12, c.mode, 0, 0);
            else
                ReportMessage(c.message, c.errorNum, "F", 12, c.mode);
        });
        EXPECT_EQ(c.expected, out) << c.name;
        ASSERT_EQ(1u, gSinkLines.size()) << c.name;
        EXPECT_EQ(c.expected, gSinkLines[0].text) << c.name;
        EXPECT_EQ(c.expectedType, gSinkLines[0].type) << c.name;
    }
}

TEST_F(LogAssertTest, StandardOutputAloneWithoutSinkAndPlainConsoleType)
{
    const std::string out = CaptureStdout([] { PrintConsole("value %d\n", 42); });
    EXPECT_EQ("value 42\n", out);

    SetConsoleLogSink(RecordingSink);
    const std::string both = CaptureStdout([] { PrintConsole("value %d %s\n", 43, "x"); });
    EXPECT_EQ("value 43 x\n", both);
    ASSERT_EQ(1u, gSinkLines.size());
    EXPECT_EQ(kConsolePlain, gSinkLines[0].type);
    EXPECT_EQ("value 43 x\n", gSinkLines[0].text);
    EXPECT_TRUE(gScriptReports.empty());
}

TEST_F(LogAssertTest, MacrosReportTheirFileAndLine)
{
    SetConsoleLogSink(RecordingSink);
    SetScriptLogCallback(RecordingScriptCallback, false);
    // The macro has to stay on the line directly below, since the expected location is computed as
    // this line plus one. Anything inserted between the two breaks the test.
    const int line = __LINE__ + 1;
    CaptureStdout([] { WarningString(std::string("w") + "1"); });
    ASSERT_EQ(1u, gSinkLines.size());
    EXPECT_EQ("w1\n \n(Filename: " + std::string(__FILE__) + " Line: " + std::to_string(line) + ")\n\n", gSinkLines[0].text);
    ASSERT_EQ(1u, gScriptReports.size());
    EXPECT_EQ("w1", gScriptReports[0].message);
    EXPECT_EQ("", gScriptReports[0].stackTrace);
    EXPECT_EQ(LogType_Warning, gScriptReports[0].type);
}

TEST_F(LogAssertTest, ScriptCallbackGetsLogTypeWhileConsoleUsesConsoleType)
{
    SetConsoleLogSink(RecordingSink);
    SetScriptLogCallback(RecordingScriptCallback, false);
    // For 0x804 the two mappings disagree, Error against Log, so a mix-up between the listeners
    // would show.
    CaptureStdout([] { ReportMessage("mixed", 0, "F", 1, 0x804); });
    ASSERT_EQ(1u, gScriptReports.size());
    EXPECT_EQ(LogType_Error, gScriptReports[0].type);
    ASSERT_EQ(1u, gSinkLines.size());
    EXPECT_EQ(kConsoleLog, gSinkLines[0].type);

    // The records are not cleared here: the script count staying at 1 shows the removed callback
    // was not called, while the sink count goes from 1 to 2.
    SetScriptLogCallback(nullptr, false);
    CaptureStdout([] { ReportMessage("after removal", 0, "F", 1, kReportLog); });
    EXPECT_EQ(1u, gScriptReports.size());
    EXPECT_EQ(2u, gSinkLines.size());
}

namespace
{
    // Raises further reports from inside a report, through both entry points. Without the guard
    // each would call this function again and the recursion would not end.
    void ReportingScriptCallback(const std::string& message, const std::string& stackTrace, LogType type)
    {
        RecordingScriptCallback(message, stackTrace, type);
        ReportMessage("inner", 0, "G", 2, kReportError);
        ReportMessageToListeners("inner direct", "", nullptr, 0, "G", 2, kReportError, 0, 0);
    }

    void ReportingSink(int consoleType, const char* format, va_list args)
    {
        RecordingSink(consoleType, format, args);
        ErrorString("from the sink");
    }

    int gRewriteCalls = 0;
    // Leaves the traces, file and line untouched, so the outer report should print in its plain
    // form.
    void ReportingRewrite(const std::string&, std::string&, std::string&, int, std::string&, int&, int, int)
    {
        ++gRewriteCalls;
        ErrorString("from the rewrite callback");
    }
}

TEST_F(LogAssertTest, ReportRaisedWhileWritingAReportIsDropped)
{
    // Three rounds raise a nested report from the script callback, the sink and the rewrite
    // callback in turn. Each round puts harmless callbacks back in the other places, so just one
    // source of nesting is active, and expects the outer report alone in the output.
    SetConsoleLogSink(RecordingSink);
    SetScriptLogCallback(ReportingScriptCallback, false);
    std::string out = CaptureStdout([] { ReportMessage("outer", 0, "F", 1, kReportError); });
    ASSERT_EQ(1u, gScriptReports.size());
    EXPECT_EQ("outer", gScriptReports[0].message);
    EXPECT_EQ("outer\n \n(Filename: F Line: 1)\n\n", out);
    EXPECT_EQ(1u, gSinkLines.size());

    // The guard is cleared afterwards: the next report is written.
    SetScriptLogCallback(nullptr, false);
    SetConsoleLogSink(ReportingSink);
    gSinkLines.clear();
    out = CaptureStdout([] { ReportMessage("second", 0, "F", 1, kReportError); });
    EXPECT_EQ("second\n \n(Filename: F Line: 1)\n\n", out);
    EXPECT_EQ(1u, gSinkLines.size());

    SetConsoleLogSink(RecordingSink);
    SetLogMessageRewriteCallback(ReportingRewrite);
    gSinkLines.clear();
    gRewriteCalls = 0;
    out = CaptureStdout([] { ReportMessage("third", 0, "F", 1, kReportError); });
    // A count of 1 shows that the nested report is dropped before it gets as far as the rewrite
    // callback.
    EXPECT_EQ(1, gRewriteCalls);
    EXPECT_EQ("third\n \n(Filename: F Line: 1)\n\n", out);
    EXPECT_EQ(1u, gSinkLines.size());
}

TEST_F(LogAssertTest, WorkerReportsReachTheCallbackOnlyWhenThreaded)
{
    // The flag given with the script callback says whether it may be called from other threads.
    // With false, the worker's report skips the callback but still reaches standard output and the
    // sink.
    SetConsoleLogSink(RecordingSink);
    SetScriptLogCallback(RecordingScriptCallback, false);
    std::string out = CaptureStdout([] {
        std::thread worker([] { ReportMessage("from worker", 0, "W", 3, kReportLog); });
        // Joining inside the body makes the worker's text part of the capture and lets the
        // unlocked record vectors be read afterwards without a race.
        worker.join();
    });
    EXPECT_TRUE(gScriptReports.empty());
    EXPECT_EQ("from worker\n \n(Filename: W Line: 3)\n\n", out);
    EXPECT_EQ(1u, gSinkLines.size());

    SetScriptLogCallback(RecordingScriptCallback, true);
    CaptureStdout([] {
        std::thread worker([] { ReportMessage("threaded", 0, "W", 3, kReportLog); });
        worker.join();
    });
    ASSERT_EQ(1u, gScriptReports.size());
    EXPECT_EQ("threaded", gScriptReports[0].message);
    EXPECT_EQ(LogType_Log, gScriptReports[0].type);
}

namespace
{
    // Points at a promise local to the test, which must set it before reporting "first" and keep
    // the promise alive until that report returns.
    std::promise<void>* gOtherThreadReported = nullptr;
    std::vector<std::string> gThreadedMessages;
    // Runs on both threads. The vector needs no lock because the first thread has already appended
    // its message and then waits while the second appends. The message "second" skips the branch,
    // so no third thread is started.
    void BlockingScriptCallback(const std::string& message, const std::string&, LogType)
    {
        gThreadedMessages.push_back(message);
        if (message == "first")
        {
            // While this thread is inside its report, another thread's report must go through.
            std::promise<void>& reported = *gOtherThreadReported;
            std::thread other([&] {
                ReportMessage("second", 0, "F", 1, kReportLog);
                // Set after ReportMessage returns, so the wait below ends once the second report
                // is complete. A lock held by the first thread across its callback would make this
                // wait hang.
                reported.set_value();
            });
            reported.get_future().wait();
            other.join();
        }
    }
}

TEST_F(LogAssertTest, ReportGuardIsPerThread)
{
    std::promise<void> reported;
    gOtherThreadReported = &reported;
    // The fixture does not clear this vector, so the test does it.
    gThreadedMessages.clear();
    SetScriptLogCallback(BlockingScriptCallback, true);
    const std::string out = CaptureStdout([] { ReportMessage("first", 0, "F", 1, kReportLog); });
    // A guard shared by all threads would drop "second" and leave one message.
    ASSERT_EQ(2u, gThreadedMessages.size());
    EXPECT_EQ("second", gThreadedMessages[1]);
    // "second" is printed first because the console text of "first" is written after its script
    // callback returns, and that callback waits for the other thread.
    EXPECT_EQ("second\n \n(Filename: F Line: 1)\n\nfirst\n \n(Filename: F Line: 1)\n\n", out);
}

namespace
{
    struct RewriteSeen
    {
        std::string message;
        int errorNum, line, mode, instanceID;
        std::string file;
        bool tracesEmpty;
    } gRewriteSeen;

    void FillingRewrite(const std::string& message, std::string& scriptStackTrace, std::string& consoleStackTrace,
                        int errorNum, std::string& file, int& line, int mode, int instanceID)
    {
        // The values are saved before the assignments below overwrite file and line, which are
        // passed by reference. The braces fill gRewriteSeen in member order, so reordering the
        // struct means reordering this list.
        gRewriteSeen = {message, errorNum, line, mode, instanceID, file, scriptStackTrace.empty() && consoleStackTrace.empty()};
        scriptStackTrace = "script trace";
        consoleStackTrace = "console trace";
        file = "Rewritten.cs";
        line = 99;
    }
}

TEST_F(LogAssertTest, RewriteCallbackFillsTracesAndReplacesFileAndLine)
{
    SetConsoleLogSink(RecordingSink);
    SetScriptLogCallback(RecordingScriptCallback, false);
    SetLogMessageRewriteCallback(FillingRewrite);
    const std::string out = CaptureStdout([] { ReportMessage("Foo", 3, "F", 12, kReportWarning, 77, 5); });

    EXPECT_EQ("Foo", gRewriteSeen.message);
    EXPECT_EQ(3, gRewriteSeen.errorNum);
    EXPECT_EQ("F", gRewriteSeen.file);
    EXPECT_EQ(12, gRewriteSeen.line);
    EXPECT_EQ(kReportWarning, gRewriteSeen.mode);
    EXPECT_EQ(77, gRewriteSeen.instanceID);
    EXPECT_TRUE(gRewriteSeen.tracesEmpty);

    // The console gets the console trace with the new file and line, and the error number 3
    // survives the rewrite. The script callback below gets the message with its own, separate
    // trace.
    EXPECT_EQ("Foo\nconsole trace \n(Error: 3 Filename: Rewritten.cs Line: 99)\n\n", out);
    ASSERT_EQ(1u, gScriptReports.size());
    EXPECT_EQ("Foo", gScriptReports[0].message);
    EXPECT_EQ("script trace", gScriptReports[0].stackTrace);
}

TEST_F(LogAssertTest, PrintConsoleLineByLineSplitsAtBreaksAndCuts)
{
    struct Case
    {
        const char* name;
        std::string text;
        // The longest piece, without the added newline. A row with -1 selects the default, which
        // cuts like 1023: 2500 characters become 1023 + 1023 + 454.
        int maxLength;
        std::vector<std::string> expected;
    };
    const std::string longLine(2500, 'x');
    const std::string exact(1023, 'e');
    // A run of breaks counts as one and gives no empty pieces, and neither does a break right
    // after a full-length cut: "abcdef\ng" at length 3 gives abc, def, g. A length of 0 must still
    // make progress, so "ab" comes out whole.
    const Case cases[] = {
        {"breaks between", "a\n\n\nb", 1023, {"a", "b"}},
        {"long line cut", longLine, 1023, {std::string(1023, 'x'), std::string(1023, 'x'), std::string(454, 'x')}},
        {"default length", longLine, -1, {std::string(1023, 'x'), std::string(1023, 'x'), std::string(454, 'x')}},
        {"leading and trailing breaks", "\r\n\nfirst\r\nsecond\n\r", 1023, {"first", "second"}},
        {"exact length then break", exact + "\ny", 1023, {exact, "y"}},
        {"cut right before a break", "abcdef\ng", 3, {"abc", "def", "g"}},
        {"only breaks", "\n\r\n", 1023, {}},
        {"empty", "", 1023, {}},
        {"zero length does not hang", "ab", 0, {"ab"}},
    };
    SetConsoleLogSink(RecordingSink);
    for (const Case& c : cases)
    {
        gSinkLines.clear();
        const std::string out = CaptureStdout([&] { PrintConsoleLineByLine(c.text.c_str(), c.maxLength); });
        std::string expectedOut;
        for (const std::string& piece : c.expected)
            expectedOut += piece + "\n";
        EXPECT_EQ(expectedOut, out) << c.name;
        // Stops the test on a wrong count, which keeps the indexing below within gSinkLines.
        ASSERT_EQ(c.expected.size(), gSinkLines.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(c.expected[i] + "\n", gSinkLines[i].text) << c.name << " piece " << i;
            EXPECT_EQ(kConsolePlain, gSinkLines[i].type) << c.name;
        }
    }
}
