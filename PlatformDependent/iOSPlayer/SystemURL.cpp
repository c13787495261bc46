#include "PlatformDependent/iOSPlayer/SystemURL.h"

#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstring>
#include <thread>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

extern char** environ;

namespace
{
    const char kDefaultOpener[] = "xdg-open";
    std::string gOpener = kDefaultOpener;
}

void SetSystemURLOpener(const std::string& program)
{
    gOpener = program.empty() ? std::string(kDefaultOpener) : program;
}

pid_t SpawnSystemURLOpener(const char* url)
{
    if (url == nullptr || *url == '\0')
    {
        ErrorString("Cannot open an empty URL");
        return -1;
    }
    std::string program = gOpener;
    std::string argument = url;
    char* argv[] = {&program[0], &argument[0], nullptr};
    pid_t pid = -1;
    int result = program.find('/') == std::string::npos
        ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
        : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0)
    {
        ErrorString(FormatString("Cannot start %s to open a URL: %s", program.c_str(), std::strerror(result)));
        return -1;
    }
    return pid;
}

bool OpenSystemURL(const char* url)
{
    pid_t pid = SpawnSystemURLOpener(url);
    if (pid < 0)
        return false;
    // The opener usually hands over and quits at once; waiting for it here would stall a frame.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}
