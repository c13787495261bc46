/*
 * Turns managed exceptions into log entries and native failures into pending managed exceptions.
 * For logging, LogException has managed helpers split the exception into message and stack trace
 * and clean up the trace, then looks for a file and line in the cleaned text and reports it all in
 * one call. For raising, the variadic functions format their text first, and RaisePending looks up
 * the class and leaves the exception with the runtime. The managed helpers come from the
 * MonoManager; without them an exception is still logged, with less detail.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdio>
#include <cstdlib>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const char kFileMarker[] = "(at ";

    // The frame's file and line after the marker at or after from; next is where the
    // following frame's search starts.
    bool ParseFramePosition(const std::string& text, size_t from, size_t& next, std::string& file, int& line)
    {
        const size_t marker = text.find(kFileMarker, from);
        if (marker == std::string::npos)
            return false;
        // sizeof counts the terminating zero, hence the - 1. In "(at Assets/A.cs:12)" the marker
        // is at 0, start is 4 and the colon is at 15, so the file is the 11 characters between
        // them.
        const size_t start = marker + sizeof(kFileMarker) - 1;
        const size_t colon = text.find(':', start);
        if (colon == std::string::npos)
            return false;
        file = text.substr(start, colon - start);
        for (char& c : file)
        {
            if (c == '\\')
                c = '/';
        }
        // atoi stops at the first character that isn't a digit, so the closing bracket needs no
        // handling: "12)" gives 12.
        line = std::atoi(text.c_str() + colon + 1);
        next = colon + 1;
        return true;
    }

    // A plain, case-sensitive prefix comparison against the base folder. A relative path counts as
    // part of the project without looking at the folder.
    bool IsProjectPath(const std::string& file)
    {
        const std::string folder = GetBaseFolder();
        return file.compare(0, folder.size(), folder) == 0 || !IsAbsolutePath(file);
    }

    // Drops a UTF-8 sequence the cut left incomplete and replaces every other invalid byte,
    // so the runtime can always make the message string.
    std::string ValidUTF8(const char* text, size_t length, bool cut)
    {
        std::string result;
        result.reserve(length);
        size_t i = 0;
        while (i < length)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // The lead byte tells the length of the sequence: 0x41 gives 1, 0xC3 gives 2, 0xE2
            // gives 3 and 0xF0 gives 4. A continuation byte such as 0x80 can't start a sequence
            // and gives 0, which marks it invalid.
            size_t size = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            bool valid = size != 0;
            if (valid && i + size > length)
            {
                // The tail is incomplete only because the buffer ended, so it is dropped without a
                // replacement. Text that wasn't cut and ends this way is simply invalid and gets a
                // '?' like other bad bytes.
                if (cut)
                    break;
                valid = false;
            }
            // Continuation bytes have 10 as their top bits. Reading text[i + k] stays in range
            // because a sequence reaching past length has already left the loop or been marked
            // invalid above.
            for (size_t k = 1; valid && k < size; ++k)
                valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
            if (valid && size > 1)
            {
                // Overlong forms, surrogates and code points past U+10FFFF.
                const unsigned char second = static_cast<unsigned char>(text[i + 1]);
                valid = !(c == 0xC0 || c == 0xC1 || c > 0xF4 || (c == 0xE0 && second < 0xA0) ||
                          (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F));
            }
            if (!valid)
            {
                result += '?';
                // Only one byte is skipped, so a good character right behind a bad lead byte
                // survives: 0xC3 0x41 becomes "?A".
                ++i;
                continue;
            }
            result.append(text + i, size);
            i += size;
        }
        return result;
    }

    void RaisePending(MonoImage* image, const char* nameSpace, const char* className, const std::string& message)
    {
        // The class is looked up before the exception is made, so a missing image or class ends in
        // an error that still carries the message text, and nothing becomes pending.
        ErrorIfReturnVoid(image == nullptr || mono_class_from_name(image, nameSpace, className) == nullptr,
                          FormatString("Exception class %s.%s couldn't be found to raise: %s", nameSpace, className,
                                       message.c_str()));
        MonoException* exception = mono_exception_from_name_msg(image, nameSpace, className, message.c_str());
        // The 0 means don't overwrite: when an exception is already pending on this thread, the
        // first one is kept.
        mono_runtime_set_pending_exception(exception, 0);
    }

    // Null while there is no MonoManager; RaisePending tests for that before it uses the image.
    MonoImage* EngineImage()
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? ToMono(manager->GetEngineImage()) : nullptr;
    }
}

std::string FormatScriptingExceptionMessage(const char* format, va_list args)
{
    char buffer[kScriptingExceptionMessageBufferSize];
    // vsnprintf returns the length the whole text needs, without the terminating zero. A text of
    // 5119 bytes just fits; one of 5120 is cut and 5119 bytes are kept. A negative result is a
    // formatting error and gives an empty message.
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        return std::string();
    const bool cut = size_t(written) >= sizeof(buffer);
    const size_t length = cut ? sizeof(buffer) - 1 : size_t(written);
    return ValidUTF8(buffer, length, cut);
}

// An argument list can't be passed on through "...", so each variadic function here formats its
// own list and hands RaisePending a finished string. That string isn't used as a format again, so
// a percent sign in it does no harm.
void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatScriptingExceptionMessage(format, args);
    va_end(args);
    RaisePending(mono_get_corlib(), nameSpace, className, message);
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatScriptingExceptionMessage(format, args);
    va_end(args);
    RaisePending(mono_get_corlib(), "System", className, message);
}

void RaiseVireoException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatScriptingExceptionMessage(format, args);
    va_end(args);
    RaisePending(EngineImage(), "VireoEngine", "VireoException", message);
}

void RaiseNullReferenceException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatScriptingExceptionMessage(format, args);
    va_end(args);
    RaisePending(mono_get_corlib(), "System", "NullReferenceException", message);
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatScriptingExceptionMessage(format, args);
    va_end(args);
    RaisePending(mono_get_corlib(), "System", "IndexOutOfRangeException", message);
}

void RaiseSecurityException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatScriptingExceptionMessage(format, args);
    va_end(args);
    RaisePending(mono_get_corlib(), "System.Security", "SecurityException", message);
}

void RaiseNullReferenceExceptionEmpty()
{
    RaisePending(mono_get_corlib(), "System", "NullReferenceException", std::string());
}

bool CallPostprocessStacktrace(const char* stackTrace, std::string& processed)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingMethod* method = manager != nullptr ? manager->GetCoreScriptingClasses().postprocessStacktrace : nullptr;
    // Without the manager or the managed method, processed stays untouched and the caller has only
    // the raw trace.
    if (method == nullptr)
        return false;
    ErrorIfReturn(!IsCurrentThreadAttachedToScripting(), "Thread is not attached to scripting runtime", false);
    MonoBoolean strip = 1;
    // The runtime takes a reference argument as the object pointer itself and a value type by
    // address, hence the string directly but &strip for the flag.
    void* args[2] = {CreateScriptingString(stackTrace), &strip};
    MonoObject* thrown = nullptr;
    // The thrown slot makes the runtime hand an exception back here instead of unwinding native
    // frames.
    MonoObject* result = mono_runtime_invoke(ToMono(method->monoMethod), nullptr, args, &thrown);
    if (thrown != nullptr)
    {
        // Goes to the console and not through LogException, because LogException calls this
        // function and would run into the same failing method again.
        PrintConsole("Failed to postprocess stacktrace\n");
        return false;
    }
    processed = ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(result));
    return true;
}

void ExtractFileAndLine(const char* stackTrace, int& line, std::string& file)
{
    if (stackTrace == nullptr)
        return;
    const std::string text(stackTrace);
    std::string frameFile;
    int frameLine = 0;
    size_t next = 0;
    if (!ParseFramePosition(text, 0, next, frameFile, frameLine))
        return;
    // The first position is stored at once as the fallback: it stands when no later frame has a
    // relative path.
    file = frameFile;
    line = frameLine;
    if (IsProjectPath(frameFile))
        return;
    // The start is passed by value and next by reference, so one variable can serve as both. With
    // "(at /lib/x.cs:5)" followed by "(at Assets/A.cs:12)", and /lib outside the project, the loop
    // replaces the first answer with Assets/A.cs and 12.
    while (ParseFramePosition(text, next, next, frameFile, frameLine))
    {
        if (!IsAbsolutePath(frameFile))
        {
            file = frameFile;
            line = frameLine;
            return;
        }
    }
}

namespace
{
    const char kMethodEntryFrame[] = "(wrapper native-to-managed)";

    // Copies the trace line by line and leaves out lines that begin with the marker; the marker
    // further along in a line doesn't count. Each line takes its newline with it, so "A\n(wrapper
    // native-to-managed) B\nC" becomes "A\nC" with no blank line left behind.
    void DropMethodEntryFrames(std::string& trace)
    {
        std::string kept;
        size_t start = 0;
        while (start < trace.size())
        {
            size_t end = trace.find('\n', start);
            end = end == std::string::npos ? trace.size() : end + 1;
            if (trace.compare(start, sizeof kMethodEntryFrame - 1, kMethodEntryFrame) != 0)
                kept.append(trace, start, end - start);
            start = end;
        }
        trace.swap(kept);
    }
}

static void LogException(ScriptingException* exception, int contextInstanceID, const char* prefix, bool fromMethodEntry);

void LogManagedException(ScriptingException* exception, int contextInstanceID, const char* prefix)
{
    LogException(exception, contextInstanceID, prefix, false);
}

void LogManagedExceptionFromMethodEntry(ScriptingException* exception, int contextInstanceID)
{
    LogException(exception, contextInstanceID, "", true);
}

// Works in a fixed order: extract the strings, add the prefix, process the trace, find the
// position, report. A null exception is ignored, and the thread must be attached because both
// helpers run managed code.
static void LogException(ScriptingException* exception, int contextInstanceID, const char* prefix, bool fromMethodEntry)
{
    if (exception == nullptr)
        return;
    ErrorIfReturnVoid(!IsCurrentThreadAttachedToScripting(), "Thread is not attached to scripting runtime");

    std::string message;
    std::string stackTrace;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingMethod* extract = manager != nullptr ? manager->GetCoreScriptingClasses().extractStringFromExceptionInternal : nullptr;
    if (extract != nullptr)
    {
        MonoString* managedMessage = nullptr;
        MonoString* managedStackTrace = nullptr;
        // The last two entries are addresses of string slots, the form in which the runtime takes
        // by-reference parameters; the managed method fills them in.
        void* args[3] = {ToMono(static_cast<ScriptingObject*>(exception)), &managedMessage, &managedStackTrace};
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(ToMono(extract->monoMethod), nullptr, args, &thrown);
        // An exception thrown by the extraction is named by its class only. Logging it through
        // this function could fail the same way again.
        ErrorIfReturnVoid(thrown != nullptr,
                          std::string("Couldn't extract exception string from exception (another exception of class '") +
                              mono_class_get_name(mono_object_get_class(thrown)) +
                              "' was thrown while processing the stack trace)");
        message = ScriptingStringToStdString(ToScripting(managedMessage));
        stackTrace = ScriptingStringToStdString(ToScripting(managedStackTrace));
    }
    else
    {
        // Without the engine's stack-trace code the class still names the failure.
        message = mono_class_get_name(mono_object_get_class(ToMono(static_cast<ScriptingObject*>(exception))));
    }
    if (prefix != nullptr && prefix[0] != '\0')
        message = prefix + message;

    std::string file;
    // An empty file and line -1 are what listeners get when the trace has no position or couldn't
    // be processed.
    int line = -1;
    std::string processed;
    if (!stackTrace.empty() && CallPostprocessStacktrace(stackTrace.c_str(), processed))
    {
        // Entry frames go before the position search, so file and line can't be taken from one of
        // them.
        if (fromMethodEntry)
            DropMethodEntryFrames(processed);
        ExtractFileAndLine(processed.c_str(), line, file);
    }

    ReportMessageToListeners(message.c_str(), processed.c_str(), stackTrace.c_str(), 0, file.c_str(), line,
                             kReportScriptingException, contextInstanceID, 0);
}
