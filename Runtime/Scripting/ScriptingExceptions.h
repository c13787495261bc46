#pragma once

#include <cstdarg>
#include <string>
#include "Runtime/Scripting/ScriptingTypes.h"

// Managed exceptions never unwind through native code: every call into scripts catches what
// it throws and logs it here, as one exception entry with the message, the managed stack
// trace and the file and line of the first frame in the game's own scripts.

// The prefix, when not empty, goes in front of the message.
void LogManagedException(ScriptingException* exception, int contextInstanceID, const char* prefix = "");
// The same for an exception caught by a method's own compiled entry (the engine's message
// calls): the entry's frame is left out of the processed trace, as the invoke's frame is.
void LogManagedExceptionFromMethodEntry(ScriptingException* exception, int contextInstanceID);

// The stack-trace text with the engine's own frames stripped (the managed
// StackTraceUtility.PostprocessStacktrace). False when it could not be processed.
bool CallPostprocessStacktrace(const char* stackTrace, std::string& processed);

// File and line of the first frame of a stack-trace text that lies in the project: the first
// "(at file:line)" frame when its path is relative or inside the engine's current directory,
// else the first later frame whose path is relative. Leaves both untouched when the text has
// no frame with a position.
void ExtractFileAndLine(const char* stackTrace, int& line, std::string& file);

// Raising from native code. An internal call raises by making the exception pending and
// returning at once: the runtime throws it in the managed caller when the call returns, so
// no native frame is unwound past its clean-up. The message is formatted into a 5120-byte
// buffer and cut there. Only on a thread that runs managed code, from inside an internal call.
enum { kScriptingExceptionMessageBufferSize = 5120 };

// A class of the class library's core image ("System", "System.Security", ...).
void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
void RaiseSystemException(const char* className, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// VireoEngine.VireoException from the engine's script API assembly.
void RaiseVireoException(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void RaiseNullReferenceException(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void RaiseIndexOutOfRangeException(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void RaiseSecurityException(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// A NullReferenceException with the empty message: the scripts' sign that an engine object's
// native side is gone.
void RaiseNullReferenceExceptionEmpty();

// The message an exception raised with this text carries: cut to the buffer, never in the
// middle of a UTF-8 sequence.
std::string FormatScriptingExceptionMessage(const char* format, va_list args);
