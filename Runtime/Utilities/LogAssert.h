#pragma once

#include <cstdarg>
#include <string>

// The single sink for every diagnostic of the engine, from any thread.

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4
};

// The type handed to a console sink: the first four LogType values, and 5 for plain
// console output.
enum ConsoleType
{
    kConsoleError = 0,
    kConsoleAssert = 1,
    kConsoleWarning = 2,
    kConsoleLog = 3,
    kConsolePlain = 5
};

// Report modes most often used by the engine.
enum ReportMode
{
    kReportError = 0x1,
    kReportAssert = 0x2,
    kReportLog = 0x4,
    kReportWarning = 0x200,
    kReportScriptingException = 0x20104,
    kReportOutOfMemory = 0x8011
};

void ReportMessage(const char* message, int errorNum, const char* file, int line, int mode,
                   int instanceID = 0, int identifier = 0);

// The second half of ReportMessage; consoleStackTrace may be null.
void ReportMessageToListeners(const char* message, const char* scriptStackTrace,
                              const char* consoleStackTrace, int errorNum, const char* file,
                              int line, int mode, int instanceID, int identifier);

LogType LogTypeForMode(int mode);
ConsoleType ConsoleTypeForMode(int mode);

void PrintConsole(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// maxLineLength -1 means 1023.
void PrintConsoleLineByLine(const char* text, int maxLineLength);

// Console output is written to standard output by the console printer itself, after the sink
// has seen it. A sink therefore forwards elsewhere (a system log, a file, a test buffer) and
// never writes to standard output, or every line would appear there twice. The sink receives
// its own copy of the arguments and may consume them. A report the sink raises while a report
// is being written is dropped; the sink must not print through PrintConsole (it would recurse).
typedef void (*ConsoleLogSink)(int consoleType, const char* format, va_list args);
// Installs the sink, or removes it with null.
void SetConsoleLogSink(ConsoleLogSink sink);

// Called with every report before its console line; only on the main thread unless installed
// as threaded. A report raised from inside the callback is dropped.
typedef void (*ScriptLogCallback)(const std::string& message, const std::string& stackTrace,
                                  LogType type);
void SetScriptLogCallback(ScriptLogCallback callback, bool threaded);

// May rewrite a report before it is written: stack traces are filled in, file and line
// may be replaced.
typedef void (*LogMessageRewriteCallback)(const std::string& message, std::string& scriptStackTrace,
                                          std::string& consoleStackTrace, int errorNum,
                                          std::string& file, int& line, int mode, int instanceID);
// Reports raised from inside it are dropped, as for the other callbacks.
void SetLogMessageRewriteCallback(LogMessageRewriteCallback callback);

#define VIREO_REPORT(message, mode, instanceID) \
    ReportMessage(std::string(message).c_str(), 0, __FILE__, __LINE__, (mode), (instanceID))

#define ErrorString(message) VIREO_REPORT(message, kReportError, 0)
#define ErrorStringObject(message, object) VIREO_REPORT(message, kReportError, (object) ? (object)->GetInstanceID() : 0)
#define ErrorStringWithInstanceID(message, instanceID) VIREO_REPORT(message, kReportError, instanceID)
#define WarningString(message) VIREO_REPORT(message, kReportWarning, 0)
#define WarningStringObject(message, object) VIREO_REPORT(message, kReportWarning, (object) ? (object)->GetInstanceID() : 0)
#define LogString(message) VIREO_REPORT(message, kReportLog, 0)
#define AssertString(message) VIREO_REPORT(message, kReportAssert, 0)
#define AssertIf(condition) do { if (condition) AssertString("Assertion failed on expression: '" #condition "'"); } while (0)
#define Assert(condition) do { if (!(condition)) AssertString("Assertion failed on expression: '" #condition "'"); } while (0)

// The engine's failure path in one statement: when condition holds, report and return. The
// message is built only on failure.
#define ReportIfReturn(condition, message, mode, instanceID, value) \
    do { if (condition) { VIREO_REPORT(message, mode, instanceID); return value; } } while (0)
#define ReportIfReturnVoid(condition, message, mode, instanceID) \
    do { if (condition) { VIREO_REPORT(message, mode, instanceID); return; } } while (0)
#define ErrorIfReturn(condition, message, value) ReportIfReturn(condition, message, kReportError, 0, value)
#define ErrorIfReturnVoid(condition, message) ReportIfReturnVoid(condition, message, kReportError, 0)
