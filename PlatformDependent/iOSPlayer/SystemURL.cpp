/*
 * Checks that a URL is a web address and starts an external program with it. OpenSystemURL is the
 * whole path: check, headless shortcut, spawn, then a detached thread that waits for the child.
 * SpawnSystemURLOpener repeats the check because it can also be called directly, and then leaves
 * the waiting to its caller.
 */
#include "PlatformDependent/iOSPlayer/SystemURL.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstring>
#include <thread>
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

extern char** environ;

namespace
{
    const char kDefaultOpener[] = "xdg-open";
    std::string gOpener = kDefaultOpener;

    bool HasPrefix(const char* url, const char* prefix)
    {
        const size_t length = std::strlen(prefix);
        // A URL shorter than the prefix already differs at its terminator, so url[length] is read
        // only when it lies within the string. The bare prefix is refused.
        return strncasecmp(url, prefix, length) == 0 && url[length] != '\0';
    }

    // False, with the report, for a URL the opener may not get.
    bool CheckOpenable(const char* url)
    {
        if (url == nullptr || *url == '\0')
        {
            ErrorString("Cannot open an empty URL");
            return false;
        }
        if (!IsOpenableSystemURL(url))
        {
            ErrorString("Only http and https URLs are opened, not " + RedactURLUserInfo(url));
            return false;
        }
        return true;
    }
}

void SetSystemURLOpener(const std::string& program)
{
    gOpener = program.empty() ? std::string(kDefaultOpener) : program;
}

bool IsOpenableSystemURL(const char* url)
{
    return url != nullptr && (HasPrefix(url, "http://") || HasPrefix(url, "https://"));
}

pid_t SpawnSystemURLOpener(const char* url)
{
    if (!CheckOpenable(url))
        return -1;
    // argv takes writable char pointers, so the program name and the URL are copied into local
    // strings that outlive the spawn call.
    std::string program = gOpener;
    std::string argument = url;
    char* argv[] = {&program[0], &argument[0], nullptr};
    pid_t pid = -1;
    int result = program.find('/') == std::string::npos
        ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
        : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // The spawn functions return the error number instead of setting errno, hence
    // strerror(result).
    if (result != 0)
    {
        ErrorString(FormatString("Cannot start %s to open a URL: %s", program.c_str(), std::strerror(result)));
        return -1;
    }
    return pid;
}

bool OpenSystemURL(const char* url)
{
    // Checked ahead of the headless branch, so a bad URL fails the same way with or without a
    // display.
    if (!CheckOpenable(url))
        return false;
    // Nobody would see the browser of a headless run, and a test machine must not start one.
    if (!IsVideoOnVisibleDisplay())
    {
        LogString("OpenURL recorded headless, no browser started: " + RedactURLUserInfo(url));
        return true;
    }
    pid_t pid = SpawnSystemURLOpener(url);
    if (pid < 0)
        return false;
    // The opener usually hands over and quits at once; waiting for it here would stall a frame.
    std::thread([pid] {
        int status = 0;
        // Collects the exit status so that the child does not remain a zombie; a wait interrupted
        // by a signal is repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}
