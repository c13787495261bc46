#pragma once

#include <cstdarg>

// Process-wide facts the shell settles before the application object exists. Main thread.

// System version at least 4.3, 5.0, 6.0, 7.0; set once by initShellEnvironment.
extern bool ios43OrLater;
extern bool ios50OrLater;
extern bool ios60OrLater;
extern bool ios70OrLater;

// The four flags from a system version text, compared numerically ("10.0" is after "7.0").
void SetSystemVersionFlags(const char* systemVersion);

// Sets the version flags from the current device, writes one newline to standard output and,
// when standard output is not a seekable file (a terminal or a pipe), sends every console line
// to the system log as well.
void initShellEnvironment();

// The console sink initShellEnvironment installs: the line goes to the system log. The
// console printer writes standard output itself, so the sink never does.
void shellConsoleSink(int consoleType, const char* format, va_list args);
bool IsShellConsoleSinkInstalled();

// Diagnostic lines of the shell that are not engine console output: standard error and the
// system log, one line each.
void ShellLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// A broken invariant of the shell: reports the message and stops the process.
void ShellAssert(bool condition, const char* message);
