/*
 * Settles the system version flags and the route of console output at start-up, and gives the
 * shell its own log and assert functions. initShellEnvironment reads the version from the current
 * device, then tests standard output to decide whether the sink is installed.
 */
#include "Classes/ShellEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <syslog.h>
#include "Platform/UIKit/NumericCompare.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/Utilities/LogAssert.h"

bool ios43OrLater = false;
bool ios50OrLater = false;
bool ios60OrLater = false;
bool ios70OrLater = false;

namespace
{
    bool gSinkInstalled = false;

    bool AtLeast(const char* version, const char* minimum)
    {
        return CompareStringsNumerically(version, minimum) >= 0;
    }
}

void SetSystemVersionFlags(const char* systemVersion)
{
    const char* version = systemVersion != nullptr ? systemVersion : "";
    // The flags are cumulative: "6.1" sets the first three and leaves ios70OrLater false.
    ios43OrLater = AtLeast(version, "4.3");
    ios50OrLater = AtLeast(version, "5.0");
    ios60OrLater = AtLeast(version, "6.0");
    ios70OrLater = AtLeast(version, "7.0");
}

void initShellEnvironment()
{
    SetSystemVersionFlags(UIDevice::currentDevice().systemVersion().c_str());

    std::fputc('\n', stdout);
    std::fflush(stdout);
    // A redirected run keeps its console in the file; an interactive one also logs it.
    if (std::ftell(stdout) < 0)
    {
        SetConsoleLogSink(&shellConsoleSink);
        gSinkInstalled = true;
    }
}

void shellConsoleSink(int, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    vsyslog(LOG_USER | LOG_NOTICE, format, args);
}

bool IsShellConsoleSinkInstalled()
{
    return gSinkInstalled;
}

void ShellLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // A va_list cannot be read twice, so the system log consumes the copy and args stays valid for
    // vfprintf.
    va_copy(copy, args);
    vsyslog(LOG_USER | LOG_NOTICE, format, copy);
    va_end(copy);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

void ShellAssert(bool condition, const char* message)
{
    if (condition)
        return;
    AssertString(message);
    // abort need not flush stdio buffers, so pending console text could be lost without this.
    std::fflush(stdout);
    std::abort();
}
