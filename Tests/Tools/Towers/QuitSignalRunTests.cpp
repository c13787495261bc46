// Ctrl-C ends the game as closing its window does. The player program plays the menu of a copy
// of the game, in a window on a virtual X server and headless; its probe adds a hard profile to
// slot 1 (which the store saves at once) and says so; then the player gets SIGINT. It was started
// with SIGINT ignored, as a shell starts a program in its background: the player still ends,
// through its terminate path, with status 0, and a new headless run on the same home finds the
// profile and no damaged file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    const char* const kSignalProbe = R"cs(using VireoEngine;

public class SignalProbe : Probe
{
    protected override void Act(int f)
    {
        if (f == 30 && ProfileStore.Get(1) == null)
        {
            Profile p = new Profile();
            p.Difficulty = DifficultyTypes.Hard;
            ProfileStore.Add(1, p);
        }
    }

    protected override string State()
    {
        Profile p = ProfileStore.Get(1);
        return p == null ? "none" : "slot1 " + p.Difficulty;
    }
}
)cs";

    EnvironmentChanges Home(const std::string& home, const char* display)
    {
        return {{"HOME", home.c_str()},           {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                {"XDG_CACHE_HOME", home.c_str()}, {"SDL_VIDEODRIVER", nullptr},  {"WAYLAND_DISPLAY", nullptr},
                {"DISPLAY", display},             {"SDL_AUDIODRIVER", "dummy"}};
    }

    bool WaitForText(const std::string& path, const std::string& text, int seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (ReadFile(path).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The exit status, or -1 (after SIGKILL) when the player is still running after the time.
    int WaitForExit(pid_t pid, int seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < end)
        {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }

    // Started as a shell starts a background job: SIGINT ignored from the start.
    pid_t StartIgnoringInterrupts(const std::vector<std::string>& run, const EnvironmentChanges& changes, const std::string& out)
    {
        struct sigaction ignore = {}, former = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &former);
        const pid_t pid = StartProgram(run, changes, out);
        sigaction(SIGINT, &former, nullptr);
        return pid;
    }

    TEST(QuitSignalRun, AnInterruptEndsThePlayerInAWindowAndHeadlessWithStatusZeroKeepingTheSavedProfile)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/SignalProbe.cs", kSignalProbe}}, {R"({"name": "Probe", "components": [{"script": "SignalProbe"}]})"},
                               "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        const std::string program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, copy.bundle);

        std::unique_ptr<VirtualXServer> server;
        const bool window = IsExecutableInPath("Xvfb");
        if (window)
        {
            server.reset(new VirtualXServer(copy.folder->Path() + "/xvfb.txt"));
            EXPECT_FALSE(server->Name().empty()) << ReadFile(copy.folder->Path() + "/xvfb.txt");
        }
        struct Case
        {
            const char* name;
            const char* display;
        };
        std::vector<Case> cases = {{"headless", nullptr}};
        if (window && !server->Name().empty())
            cases.push_back({"window", server->Name().c_str()});
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::string home = copy.folder->Path() + "/" + c.name, out = home + ".txt";
            fs::create_directories(home);
            const pid_t player = StartIgnoringInterrupts({program, "--fixed-step", "0.016666667"}, Home(home, c.display), out);
            ASSERT_GT(player, 0);
            const bool saved = WaitForText(out, " slot1 Hard", 60);
            EXPECT_TRUE(saved) << ReadFile(out);
            kill(player, SIGINT);
            EXPECT_EQ(0, WaitForExit(player, 20)) << ReadFile(out);
            EXPECT_NE(std::string::npos, ReadFile(out).find("-> applicationWillTerminate()")) << ReadFile(out);

            const std::string again = home + "-again.txt";
            ASSERT_EQ(0, RunProgram({program, "--fixed-step", "0.016666667", "--frames", "3"}, Home(home, nullptr), again)) << ReadFile(again);
            EXPECT_NE(std::string::npos, ReadFile(again).find("probe 2 slot1 Hard")) << ReadFile(again);
            for (const auto& entry : fs::directory_iterator(home + "/VireoPlayer/Documents"))
                EXPECT_EQ(std::string::npos, entry.path().filename().string().find("damaged")) << entry.path();
        }
        EXPECT_EQ(window ? 2u : 1u, cases.size());
    }
}
