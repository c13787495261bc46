#pragma once

// A whole program timed from its spawn, for the benchmarks of player processes: standard input
// and error on /dev/null, standard output read through a pipe as it comes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

struct TimedSpawn
{
    std::string output;
    // Seconds from the spawn to the first appearance of each marker in the output; -1: never.
    std::vector<double> marks;
    // Seconds from the spawn to the end of the output and the exit.
    double exit = 0.0;
    // The program exited by itself with status 0.
    bool exited = false;
};

// The environment is this process's without the variables named in dropped (as "NAME=") and
// with the entries of added. The program runs in folder ("": this one's); with killAtLastMarker
// it is killed once the last marker has come.
inline TimedSpawn SpawnTimed(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<const char*>& dropped, const std::vector<std::string>& added,
                             const std::vector<std::string>& markers, bool killAtLastMarker = false, const std::string& folder = "")
{
    TimedSpawn result;
    result.marks.assign(markers.size(), -1.0);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        bool drop = false;
        for (const char* name : dropped)
            drop = drop || entry.compare(0, std::strlen(name), name) == 0;
        if (!drop)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), added.begin(), added.end());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char here[4096];
    const bool moved = !folder.empty() && getcwd(here, sizeof here) != nullptr;
    if (moved && chdir(folder.c_str()) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        close(out[0]);
        close(out[1]);
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (moved && chdir(here) != 0)
        std::fprintf(stderr, "cannot return to %s\n", here);
    close(out[1]);
    if (spawned != 0)
    {
        close(out[0]);
        return result;
    }
    auto seconds = [&start]() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    char buffer[4096];
    bool killed = false;
    while (!killed)
    {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.output.append(buffer, size_t(got));
        for (size_t i = 0; i < markers.size(); ++i)
            if (result.marks[i] < 0.0 && result.output.find(markers[i]) != std::string::npos)
            {
                result.marks[i] = seconds();
                if (killAtLastMarker && i + 1 == markers.size())
                {
                    kill(pid, SIGKILL);
                    killed = true;
                }
            }
    }
    close(out[0]);
    int status = 0;
    result.exited = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.exit = seconds();
    return result;
}
