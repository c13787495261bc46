#include "Runtime/Utilities/LogAssert.h"
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include "Runtime/Threads/ThreadId.h"

namespace
{
    // Written at start-up and by the script API while other threads may be reporting; atomics
    // keep those unlocked reads well defined for the price of a plain load. All of them are
    // constant-initialised, so reports made during static initialisation are safe.
    std::atomic<ConsoleLogSink> gConsoleLogSink{nullptr};
    std::atomic<ScriptLogCallback> gScriptLogCallback{nullptr};
    std::atomic<bool> gScriptLogCallbackThreaded{false};
    std::atomic<LogMessageRewriteCallback> gLogMessageRewriteCallback{nullptr};

    // Set while the calling thread writes a report: a report raised meanwhile on the same
    // thread (from a callback or the sink) is dropped instead of recursing.
    thread_local bool tWritingReport = false;

    class ReportGuard
    {
    public:
        ReportGuard() { tWritingReport = true; }
        ~ReportGuard() { tWritingReport = false; }
    };

    // Decided once: a descriptor 1 that was closed at start-up may later be handed to a file
    // the engine opens, and console lines must not end up in it.
    FILE* GetConsoleStream()
    {
        static FILE* const stream = fcntl(STDOUT_FILENO, F_GETFD) != -1 ? stdout : nullptr;
        return stream;
    }

    void PrintConsoleV(int consoleType, const char* format, va_list args)
    {
        FILE* stream = GetConsoleStream();
        if (stream == nullptr)
            return;
        if (ConsoleLogSink sink = gConsoleLogSink.load(std::memory_order_acquire))
        {
            // The sink consumes its own copy: on x86-64 a va_list is read through, not copied.
            va_list copy;
            va_copy(copy, args);
            sink(consoleType, format, copy);
            va_end(copy);
        }
        std::vfprintf(stream, format, args);
        std::fflush(stream);
    }

    void PrintConsoleTyped(int consoleType, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void PrintConsoleTyped(int consoleType, const char* format, ...)
    {
        va_list va;
        va_start(va, format);
        PrintConsoleV(consoleType, format, va);
        va_end(va);
    }

    // The body of a report; the caller holds the report guard.
    void WriteReport(const char* message, const char* scriptStackTrace, const char* consoleStackTrace,
                     int errorNum, const char* file, int line, int mode)
    {
        const LogType type = LogTypeForMode(mode);
        ScriptLogCallback callback = gScriptLogCallback.load(std::memory_order_acquire);
        if (callback != nullptr && (gScriptLogCallbackThreaded.load(std::memory_order_acquire) || CurrentThreadIsMainThread()))
            callback(message, scriptStackTrace, type);

        std::string text(message);
        if (consoleStackTrace != nullptr)
        {
            text += '\n';
            text += consoleStackTrace;
        }
        const bool multiLine = text.find('\n') != std::string::npos;
        const int consoleType = ConsoleTypeForMode(mode);
        if (errorNum != 0)
        {
            if (multiLine)
                PrintConsoleTyped(consoleType, "%s \n(Error: %li Filename: %s Line: %li)\n\n", text.c_str(), long(errorNum), file, long(line));
            else
                PrintConsoleTyped(consoleType, "%s (Error: %li Filename: %s Line: %li)\n", text.c_str(), long(errorNum), file, long(line));
        }
        else
        {
            if (multiLine)
                PrintConsoleTyped(consoleType, "%s \n(Filename: %s Line: %li)\n\n", text.c_str(), file, long(line));
            else
                PrintConsoleTyped(consoleType, "%s (Filename: %s Line: %li)\n", text.c_str(), file, long(line));
        }
    }

    inline const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }
    inline bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
}

LogType LogTypeForMode(int mode)
{
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x2)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

ConsoleType ConsoleTypeForMode(int mode)
{
    if (mode & 0x404)
        return kConsoleLog;
    if (mode & 0x280)
        return kConsoleWarning;
    if (mode & 0x2)
        return kConsoleAssert;
    return kConsoleError;
}

void ReportMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID, int /*identifier*/)
{
    // Checked here already, so that a rewrite callback that reports cannot recurse.
    if (tWritingReport)
        return;
    ReportGuard guard;
    message = OrEmpty(message);
    file = OrEmpty(file);

    LogMessageRewriteCallback rewrite = gLogMessageRewriteCallback.load(std::memory_order_acquire);
    if (rewrite == nullptr)
    {
        WriteReport(message, "", "", errorNum, file, line, mode);
        return;
    }
    std::string scriptStackTrace, consoleStackTrace;
    std::string fileText(file);
    rewrite(std::string(message), scriptStackTrace, consoleStackTrace, errorNum, fileText, line, mode, instanceID);
    WriteReport(message, scriptStackTrace.c_str(), consoleStackTrace.c_str(), errorNum, fileText.c_str(), line, mode);
}

void ReportMessageToListeners(const char* message, const char* scriptStackTrace, const char* consoleStackTrace,
                              int errorNum, const char* file, int line, int mode, int /*instanceID*/, int /*identifier*/)
{
    if (tWritingReport)
        return;
    ReportGuard guard;
    WriteReport(OrEmpty(message), OrEmpty(scriptStackTrace), consoleStackTrace, errorNum, OrEmpty(file), line, mode);
}

void PrintConsole(const char* format, ...)
{
    va_list va;
    va_start(va, format);
    PrintConsoleV(kConsolePlain, format, va);
    va_end(va);
}

void PrintConsoleLineByLine(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    // -1 asks for the default; any other length that could not make progress gets it too.
    const size_t maxLength = maxLineLength > 0 ? size_t(maxLineLength) : 1023;

    const char* p = text;
    while (IsLineBreak(*p))
        ++p;
    std::string piece;
    while (*p != '\0')
    {
        size_t length = 0;
        while (length <= maxLength && p[length] != '\0' && !IsLineBreak(p[length]))
            ++length;
        if (length > maxLength)
        {
            piece.assign(p, maxLength);
            p += maxLength;
        }
        else
        {
            piece.assign(p, length);
            p += length;
            while (IsLineBreak(*p))
                ++p;
        }
        PrintConsole("%s\n", piece.c_str());
    }
}

void SetConsoleLogSink(ConsoleLogSink sink)
{
    gConsoleLogSink.store(sink, std::memory_order_release);
}

void SetScriptLogCallback(ScriptLogCallback callback, bool threaded)
{
    gScriptLogCallbackThreaded.store(threaded, std::memory_order_release);
    gScriptLogCallback.store(callback, std::memory_order_release);
}

void SetLogMessageRewriteCallback(LogMessageRewriteCallback callback)
{
    gLogMessageRewriteCallback.store(callback, std::memory_order_release);
}
