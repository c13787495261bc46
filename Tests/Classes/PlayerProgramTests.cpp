// The player program end to end, one process per run: a bundle made for the test (the program,
// the build's assemblies and a sample Data folder written by the data builder) is played until
// the sample's script quits after 60 frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

extern char** environ;

namespace
{
    namespace fs = std::filesystem;

    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool IsExecutableInPath(const char* name)
    {
        const char* path = std::getenv("PATH");
        if (path == nullptr)
            return false;
        std::stringstream folders(path);
        std::string folder;
        while (std::getline(folders, folder, ':'))
            if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
                return true;
        return false;
    }

    // Runs the program with standard output and error in files and the environment changed
    // as given (a null value removes a variable); answers the exit status, -1 when it did not
    // exit normally.
    int RunProgram(const std::vector<std::string>& arguments, const std::vector<std::pair<std::string, const char*>>& changes,
            const std::string& outPath, const std::string& errPath)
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

        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(&entry[0]);
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    size_t Find(const std::string& text, const std::string& what, size_t from = 0)
    {
        return text.find(what, from);
    }

    class PlayerProgram : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            const fs::path managed = bundle / "Data" / "Managed";
            std::error_code error;
            fs::create_directories(managed, error);
            // The bundle is the program's own folder.
            s_Program = (bundle / "Vireo").string();
            fs::create_hard_link(VIREO_PLAYER_PROGRAM, s_Program, error);
            if (error)
                fs::copy_file(VIREO_PLAYER_PROGRAM, s_Program, error);
            for (const char* assembly : {"VireoEngine.dll", "VireoSample.dll"})
                fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, managed / assembly, error);
            s_Home = (fs::path(s_Folder->Path()) / "home").string();
            fs::create_directories(s_Home, error);
            const std::string log = s_Folder->Path() + "/builder.txt";
            s_BuilderStatus = RunProgram({VIREO_DATA_BUILDER, "sample", (bundle / "Data").string()}, HomeChanges(), log, log);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        static std::vector<std::pair<std::string, const char*>> HomeChanges()
        {
            return {{"HOME", s_Home.c_str()},
                    {"XDG_DATA_HOME", s_Home.c_str()},
                    {"XDG_CONFIG_HOME", s_Home.c_str()},
                    {"XDG_CACHE_HOME", s_Home.c_str()},
                    {"SDL_VIDEODRIVER", nullptr}};
        }

        // The console of a run that played the sample to its end.
        static void ExpectSampleRun(const std::string& out)
        {
            // One newline written at start; the engine's console then follows in the file.
            ASSERT_GE(out.size(), 2u);
            EXPECT_EQ('\n', out[0]);
            EXPECT_NE('\n', out[1]);

            const size_t launched = Find(out, "\n-> applicationDidFinishLaunching()\n");
            const size_t active = Find(out, "\n-> applicationDidBecomeActive()\n");
            const size_t engine = Find(out, "Mono path[0] = ");
            const size_t started = Find(out, "FrameLogger started on Main Camera");
            const size_t first = Find(out, "\nframe 1\n");
            const size_t last = Find(out, "\nframe 60\n");
            ASSERT_NE(std::string::npos, launched) << out;
            ASSERT_NE(std::string::npos, active);
            ASSERT_NE(std::string::npos, engine) << "engine console lines reach the redirected output";
            ASSERT_NE(std::string::npos, started);
            ASSERT_NE(std::string::npos, first);
            ASSERT_NE(std::string::npos, last);
            EXPECT_LT(launched, active);
            EXPECT_LT(active, engine) << "the engine starts on the next turn of the run loop";
            EXPECT_LT(engine, started);
            EXPECT_LT(first, last);
            // The graphics device is made once the engine is up, after the GL strings.
            const size_t renderer = Find(out, "\nRenderer: ");
            const size_t device = Find(out, "\nCreating OpenGLES2.0 graphics device\n");
            ASSERT_NE(std::string::npos, renderer);
            ASSERT_NE(std::string::npos, device);
            EXPECT_NE(std::string::npos, Find(out, "\nVendor:   "));
            EXPECT_NE(std::string::npos, Find(out, "\nVersion:  OpenGL ES "));
            EXPECT_LT(engine, renderer);
            EXPECT_LT(renderer, device);
            EXPECT_LT(device, started);
            EXPECT_EQ(std::string::npos, Find(out, "\nframe 61\n")) << "the process ends after the quitting frame";
            EXPECT_EQ(std::string::npos, Find(out, "-> applicationWillTerminate()")) << "a script's quit is not a termination";
            EXPECT_EQ(std::string::npos, Find(out, "Could not open the window"));
            EXPECT_EQ(std::string::npos, Find(out, "OpenGLES error"));
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Program;
        static std::string s_Home;
        static int s_BuilderStatus;
    };

    ScopedTestFolder* PlayerProgram::s_Folder = nullptr;
    std::string PlayerProgram::s_Program;
    std::string PlayerProgram::s_Home;
    int PlayerProgram::s_BuilderStatus = -1;

    TEST_F(PlayerProgram, HeadlessRunEndsWithStatusZeroWhenTheScriptQuits)
    {
        ASSERT_EQ(0, s_BuilderStatus) << ReadFile(s_Folder->Path() + "/builder.txt");
        const std::string out = s_Folder->Path() + "/headless-out.txt";
        const std::string err = s_Folder->Path() + "/headless-err.txt";
        std::vector<std::pair<std::string, const char*>> changes = HomeChanges();
        changes.push_back({"DISPLAY", nullptr});
        changes.push_back({"WAYLAND_DISPLAY", nullptr});

        EXPECT_EQ(0, RunProgram({s_Program}, changes, out, err)) << ReadFile(err);
        ExpectSampleRun(ReadFile(out));
        EXPECT_NE(std::string::npos, ReadFile(err).find("-> registered mono modules 0x"));
    }

    TEST_F(PlayerProgram, WindowOpensUnderXvfbAndFramesRun)
    {
        if (!IsExecutableInPath("xvfb-run"))
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_EQ(0, s_BuilderStatus) << ReadFile(s_Folder->Path() + "/builder.txt");
        const std::string out = s_Folder->Path() + "/x-out.txt";
        const std::string err = s_Folder->Path() + "/x-err.txt";
        const std::string seen = s_Folder->Path() + "/x-window.txt";
        // While the player runs, the X server is asked for its window; the player's status is
        // the script's.
        const bool canList = IsExecutableInPath("xwininfo");
        const std::string script =
            "\"$0\" >\"$1\" 2>\"$2\" & pid=$!\n"
            "seen=0\n"
            "while [ \"$4\" = 1 ] && kill -0 $pid 2>/dev/null; do\n"
            "  if xwininfo -root -tree 2>/dev/null | grep -q '\"Vireo\"'; then seen=1; break; fi\n"
            "  sleep 0.05\n"
            "done\n"
            "wait $pid; status=$?\n"
            "echo $seen >\"$3\"\n"
            "exit $status\n";
        const std::string log = s_Folder->Path() + "/xvfb.txt";
        const int status = RunProgram({"xvfb-run", "-a", "sh", "-c", script, s_Program, out, err, seen, canList ? "1" : "0"},
                               HomeChanges(), log, log);
        EXPECT_EQ(0, status) << ReadFile(err) << ReadFile(log);
        ExpectSampleRun(ReadFile(out));
        if (canList)
        {
            EXPECT_EQ("1\n", ReadFile(seen)) << "no window named Vireo was seen on the X server";
        }
    }
}
