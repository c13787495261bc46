// The tap script's player: the shell started with its input and output on pipes, fed one line
// of touches per frame from the steps.
#include "Tests/Tools/Towers/TapScript.h"

#include <cstdio>

namespace towers_test
{
    namespace
    {
        class Player
        {
        public:
            Player(const std::vector<std::string>& arguments, const EnvironmentChanges& changes, const std::string& errPath)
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

            ~Player()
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
    }

    TapRun PlayTaps(ProjectCopy& copy, int maxFrames, const std::vector<std::string>& options, const std::string& home,
                    EnvironmentChanges changes, const std::vector<TapStep>& steps, int tail)
    {
        TapRun run;
        const std::string homePath = copy.folder->Path() + "/" + home;
        fs::create_directories(homePath);
        std::vector<std::string> arguments = {VIREO_HEADLESS_PLAYER, "run", copy.bundle, "--frames", std::to_string(maxFrames),
                                              "--touch-stdin", "1"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            changes.push_back({name, homePath.c_str()});
        Player player(arguments, changes, homePath + "/stderr.txt");
        if (!player.Started())
        {
            run.failure = "the shell did not start";
            return run;
        }
        std::string line, state;
        int held = 0, afterLast = 0;
        bool up = false;
        while (player.ReadLine(line, 120))
        {
            run.output += line + "\n";
            if (line.compare(0, 6, "probe ") == 0)
            {
                const size_t space = line.find(' ', 6);
                state = space == std::string::npos ? "" : line.substr(space + 1);
                continue;
            }
            if (line.compare(0, 11, "touch-wait ") != 0)
                continue;
            std::string touches = "-";
            if (up)
            {
                touches = "up";
                up = false;
            }
            else if (run.stepsDone < steps.size())
            {
                const TapStep& step = steps[run.stepsDone];
                held = state.find(step.waitFor) != std::string::npos ? held + 1 : 0;
                float x = 0, y = 0;
                if (held > step.settle && (step.press.empty() || TargetPoint(state, step.press, x, y)))
                {
                    if (!step.press.empty())
                    {
                        char text[64];
                        std::snprintf(text, sizeof(text), "down %.1f %.1f", x, y);
                        touches = text;
                        up = true;
                        std::snprintf(text, sizeof(text), "@%.1f,%.1f", x, y);
                        run.presses.push_back(step.press + text);
                    }
                    ++run.stepsDone;
                    held = 0;
                }
            }
            else if (++afterLast > tail)
                touches = "end";
            player.Write(touches);
        }
        run.status = player.Finish();
        if (run.stepsDone < steps.size())
            run.failure = "step " + std::to_string(run.stepsDone) + " (wait for '" + steps[run.stepsDone].waitFor + "', press '" +
                          steps[run.stepsDone].press + "') never came; last state: " + state;
        return run;
    }
}
