#pragma once

// Programs started by the tests that run whole processes (the player, the data builder, a
// virtual X server): environment changes, output in files, bounded waits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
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

// Starts the program with standard output in outPath and standard error in errPath (with the
// output when errPath is empty), the environment changed as given; keptFd, when given, stays
// open in the program as descriptor 3. Answers the process id, 0 when it did not start.
inline pid_t StartProgram(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
                          const std::string& outPath, const std::string& errPath = "", int keptFd = -1)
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

// The exit status, -1 when the program did not exit normally or took longer than 90 s (then
// it is killed).
inline int WaitForProgram(pid_t pid)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    for (int waited = 0; waited < 9000; ++waited)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        poll(nullptr, 0, 10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

inline int RunProgram(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
                      const std::string& outPath, const std::string& errPath = "")
{
    return WaitForProgram(StartProgram(arguments, changes, outPath, errPath));
}

// A virtual X server of the test's own, which answers its display number when ready; an empty
// name when it could not start.
class VirtualXServer
{
public:
    explicit VirtualXServer(const std::string& logPath)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_Pid = StartProgram({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {}, logPath,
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
