// Placeholder sink so that the tree links from the start; replaced by the full sink.
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>

void ReportMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID, int identifier)
{
    ReportMessageToListeners(message, "", "", errorNum, file, line, mode, instanceID, identifier);
}

void ReportMessageToListeners(const char* message, const char*, const char*, int, const char* file, int line, int, int, int)
{
    std::printf("%s \n(Filename: %s Line: %i)\n\n", message, file, line);
}

LogType LogTypeForMode(int) { return LogType_Log; }
ConsoleType ConsoleTypeForMode(int) { return kConsoleError; }

void PrintConsole(const char* format, ...)
{
    va_list va;
    va_start(va, format);
    std::vprintf(format, va);
    va_end(va);
}

void PrintConsoleLineByLine(const char* text, int) { std::printf("%s\n", text); }
void SetConsoleLogSink(ConsoleLogSink) {}
void SetScriptLogCallback(ScriptLogCallback, bool) {}
void SetLogMessageRewriteCallback(LogMessageRewriteCallback) {}
