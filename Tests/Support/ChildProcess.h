#pragma once

// Programs started by the tests that run whole processes (the player, the data builder, a
// virtual X server): environment changes, output in files, bounded waits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// Variables to set, or to remove where the value is null.
typedef std::vector<std::pair<std::string, const char*>> EnvironmentChanges;

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool IsExecutableInPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

// This process's environment with the changes made: "NAME=value" entries.
inline std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        bool changed = false;
        for (const auto& change : changes)
            changed = changed || entry.compare(0, change.first.size() + 1, change.first + "=") == 0;
        if (!changed)
            environment.push_back(entry);
    }
    for (const auto& change : changes)
        if (change.second != nullptr)
            environment.push_back(change.first + "=" + change.second);
    return environment;
}

// Starts the program with standard output in outPath and standard error in errPath (with the
// output when errPath is empty), the environment changed as given; keptFd, when given, stays
// open in the program as descriptor 3. Answers the process id, 0 when it did not start.
inline pid_t StartProgram(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
                          const std::string& outPath, const std::string& errPath = "", int keptFd = -1)
{
    std::vector<std::string> environment = ChangedEnvironment(changes);
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errPath.empty())
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (keptFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keptFd, 3);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// What a program may take before it is killed. A run is measured by its own work, not by the
// machine's load: its processor time (all its threads, and the children it waited for) has a
// cap, and so has a stretch of wall time in which it used none at all (a program stuck
// waiting); the wall-time cap only bounds a run that neither finishes nor stops working.
struct ProgramLimits
{
    double processorSeconds = 300.0;
    double idleSeconds = 120.0;
    double wallSeconds = 3600.0;
};

// The processor seconds a process has used, -1 when it cannot be read.
inline double ProcessorSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command's name stands in parentheses and may hold spaces: the fields follow the last
    // ')'. utime, stime, cutime and cstime are fields 14 to 17 (the 12th to 15th after it).
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    double ticks = 0.0;
    for (int i = 1; i <= 15 && (fields >> field); ++i)
        if (i >= 12)
            ticks += std::atof(field.c_str());
    static const long perSecond = sysconf(_SC_CLK_TCK);
    return ticks / double(perSecond > 0 ? perSecond : 100);
}

// The exit status, -1 when the program did not exit normally or went past one of its limits
// (then it is killed, and a line on standard error says which limit it was).
inline int WaitForProgram(pid_t pid, const ProgramLimits& limits = ProgramLimits())
{
    if (pid <= 0)
        return -1;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    double used = 0.0, wall = 0.0, lastWorked = 0.0;
    const char* exceeded = nullptr;
    for (int polls = 0; exceeded == nullptr; ++polls)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        poll(nullptr, 0, 10);
        if (polls % 50 != 49)
            continue;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double now = ProcessorSeconds(pid);
        if (now > used + 0.005)
        {
            used = now;
            lastWorked = wall;
        }
        if (used > limits.processorSeconds)
            exceeded = "processor time";
        else if (wall - lastWorked > limits.idleSeconds)
            exceeded = "time without work";
        else if (wall > limits.wallSeconds)
            exceeded = "wall time";
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    std::fprintf(stderr, "ChildProcess: program %d killed after %.0f s of processor time and %.0f s of wall time: over its %s cap\n",
                 int(pid), used, wall, exceeded);
    return -1;
}

inline int RunProgram(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
                      const std::string& outPath, const std::string& errPath = "",
                      const ProgramLimits& limits = ProgramLimits())
{
    return WaitForProgram(StartProgram(arguments, changes, outPath, errPath), limits);
}

// A virtual X server of the test's own, with a screen of the given size ("2200x1700"), which
// answers its display number when ready; an empty name when it could not start.
class VirtualXServer
{
public:
    explicit VirtualXServer(const std::string& logPath, const std::string& size = "1024x768")
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_Pid = StartProgram({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", size + "x24"}, {}, logPath,
                             "", ready[1]);
        close(ready[1]);
        std::string number;
        pollfd wait = {ready[0], POLLIN, 0};
        char c = 0;
        while (m_Pid > 0 && poll(&wait, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (c == '\n' && !number.empty())
            m_Display = ":" + number;
    }
    ~VirtualXServer()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    VirtualXServer(const VirtualXServer&) = delete;
    VirtualXServer& operator=(const VirtualXServer&) = delete;
    const std::string& Name() const { return m_Display; }

private:
    pid_t m_Pid = 0;
    std::string m_Display;
};
