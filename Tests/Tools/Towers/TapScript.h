#pragma once
// A player run that taps the controls where the screen shows them. The shell waits for its
// touches before each frame ("touch-wait <frame>" on its output, one line of touches on its
// input); the probe's state line of the frame before names each control it can see with its
// point ("name@x,y;" in the shell's view points, 320 x 480, y down). A script of steps waits
// for a piece of text in the state, then presses a control by its name: down on one frame, up
// on the next, as a finger does.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace towers_test
{
    // The shell started with its standard input a pipe the caller writes and its standard
    // output a pipe the caller reads line by line; its standard error goes to a file.
    class PipedPlayer
    {
    public:
        PipedPlayer(const std::vector<std::string>& arguments, const EnvironmentChanges& changes, const std::string& errPath)
        {
            int in[2], out[2];
            if (pipe(in) != 0 || pipe(out) != 0)
                return;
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
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
            posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addclose(&actions, in[1]);
            posix_spawn_file_actions_addclose(&actions, out[0]);
            if (posix_spawnp(&m_Pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
                m_Pid = 0;
            posix_spawn_file_actions_destroy(&actions);
            close(in[0]);
            close(out[1]);
            m_In = in[1];
            m_Out = out[0];
        }

        ~PipedPlayer()
        {
            if (m_In >= 0)
                close(m_In);
            if (m_Out >= 0)
                close(m_Out);
            if (m_Pid > 0)
            {
                kill(m_Pid, SIGKILL);
                waitpid(m_Pid, nullptr, 0);
            }
        }

        // The next line; false at the end of output or after the seconds without one.
        bool ReadLine(std::string& line, int seconds)
        {
            line.clear();
            for (;;)
            {
                const size_t newline = m_Buffer.find('\n');
                if (newline != std::string::npos)
                {
                    line = m_Buffer.substr(0, newline);
                    m_Buffer.erase(0, newline + 1);
                    return true;
                }
                pollfd wait = {m_Out, POLLIN, 0};
                if (poll(&wait, 1, seconds * 1000) != 1)
                    return false;
                char chunk[65536];
                const ssize_t got = read(m_Out, chunk, sizeof(chunk));
                if (got <= 0)
                    return false;
                m_Buffer.append(chunk, size_t(got));
            }
        }

        void Write(const std::string& line)
        {
            const std::string text = line + "\n";
            if (write(m_In, text.data(), text.size()) != ssize_t(text.size()))
                m_Broken = true;
        }

        // The exit status once the output has ended; -1 when it did not exit in time.
        int Finish()
        {
            close(m_In);
            m_In = -1;
            int status = 0;
            for (int waited = 0; waited < 3000; ++waited)
            {
                if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
                {
                    m_Pid = 0;
                    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                }
                poll(nullptr, 0, 10);
            }
            return -1;
        }

        bool Started() const { return m_Pid > 0; }

    private:
        pid_t m_Pid = 0;
        int m_In = -1, m_Out = -1;
        bool m_Broken = false;
        std::string m_Buffer;
    };

    struct TapStep
    {
        std::string waitFor;  // text the state must hold before the press
        std::string press;    // the control to tap, by its name in the state (empty: none)
        int settle = 10;      // frames the state must hold first
    };

    struct TapRun
    {
        int status = -1;
        std::string output;  // every line the shell wrote
        size_t stepsDone = 0;
        std::string failure;  // the step that did not come, with the last state
        std::vector<std::string> presses;  // "name@x,y" of each press made
    };

    // The point of a named control in a state: false when the state does not show it.
    inline bool TargetPoint(const std::string& state, const std::string& name, float& x, float& y)
    {
        const std::string key = " " + name + "@";
        size_t at = state.find(key);
        if (at == std::string::npos)
        {
            const std::string first = name + "@";
            at = state.compare(0, first.size(), first) == 0 ? 0 : std::string::npos;
            if (at == std::string::npos)
            {
                const std::string listed = ";" + name + "@";
                at = state.find(listed);
            }
            if (at == std::string::npos)
                return false;
        }
        at = state.find('@', at) + 1;
        return std::sscanf(state.c_str() + at, "%f,%f", &x, &y) == 2;
    }

    // Plays the copy with its touches from the steps; after the last step the run goes on for
    // `tail` frames, then ends.
    TapRun PlayTaps(ProjectCopy& copy, int maxFrames, const std::vector<std::string>& options, const std::string& home,
                    EnvironmentChanges changes, const std::vector<TapStep>& steps, int tail = 20);
}
