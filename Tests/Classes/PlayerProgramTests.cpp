// The player program end to end, one process per run: a bundle made for the test (the program,
// the build's assemblies and a sample Data folder written by the data builder) is played until
// the sample's script quits after 60 frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
// Last: its macros (None, Status, ...) would reach the headers above.
#include <X11/Xlib.h>


namespace
{
    namespace fs = std::filesystem;

    // Gives npos when the text is absent. Otherwise it is the first match, so the order checks
    // below compare first occurrences.
    size_t Find(const std::string& text, const std::string& what, size_t from = 0)
    {
        return text.find(what, from);
    }

    // The bundle, home folder and builder result are static: they are made once for the suite, and
    // each test then starts its own player process and writes its own output files beside them.
    class PlayerProgram : public ::testing::Test
    {
    protected:
        // The order matters: the folder gives both paths, and s_Home must be set before
        // HomeChanges() is called for the builder run.
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            const fs::path managed = bundle / "Data" / "Managed";
            std::error_code error;
            fs::create_directories(managed, error);
            // The bundle is the program's own folder.
            s_Program = (bundle / "Vireo").string();
            // A hard link puts the program into the bundle without copying its bytes. It cannot
            // cross file systems, so a failure falls back to a real copy.
            fs::create_hard_link(VIREO_PLAYER_PROGRAM, s_Program, error);
            if (error)
                fs::copy_file(VIREO_PLAYER_PROGRAM, s_Program, error);
            for (const char* assembly : {"VireoEngine.dll", "VireoSample.dll", "VireoScript.Lang.dll"})
                fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, managed / assembly, error);
            s_Home = (fs::path(s_Folder->Path()) / "home").string();
            fs::create_directories(s_Home, error);
            const std::string log = s_Folder->Path() + "/builder.txt";
            // The status is stored, not checked here. The tests assert that it is 0 before they
            // start a player, and print builder.txt when it is not.
            s_BuilderStatus = RunProgram({VIREO_DATA_BUILDER, "sample", (bundle / "Data").string()}, HomeChanges(), log, log);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        // The values are plain pointers into s_Home, so a returned list is good for as long as
        // that string is neither changed nor destroyed.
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
            // The size check above makes both indexes valid. Being an ASSERT in a helper, it
            // leaves this function alone; the calling test goes on with its next line.
            EXPECT_EQ('\n', out[0]);
            EXPECT_NE('\n', out[1]);

            // The leading newline ties the match to the start of a line. The newline at out[0]
            // lets even the first console line match.
            const size_t launched = Find(out, "\n-> applicationDidFinishLaunching()\n");
            const size_t active = Find(out, "\n-> applicationDidBecomeActive()\n");
            const size_t engine = Find(out, "Mono path[0] = ");
            const size_t started = Find(out, "FrameLogger started on Main Camera");
            // The closing newline is needed: without it "frame 1" would also be found in "frame
            // 10".
            const size_t first = Find(out, "\nframe 1\n");
            const size_t last = Find(out, "\nframe 60\n");
            // Presence comes before order. npos is the largest size_t, so a missing later line
            // would satisfy EXPECT_LT against a line that was found.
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
            // Together with the checks above this gives engine, renderer, device, script start.
            // The vendor and version lines just have to be present, in no set order.
            EXPECT_LT(engine, renderer);
            EXPECT_LT(renderer, device);
            EXPECT_LT(device, started);
            // What starts while the display worker makes the context (the job workers, the
            // audio output) prints nothing ahead of the graphics start-up's own lines.
            const size_t version = Find(out, "\nInitialize engine version: ");
            const size_t reload = Find(out, "\nBegin MonoManager ReloadAssembly\n");
            ASSERT_NE(std::string::npos, version);
            ASSERT_NE(std::string::npos, reload);
            EXPECT_LT(device, version);
            EXPECT_LT(version, reload);
            // This line depends on the machine: it may be absent, but when printed it has to lie
            // between the version line and the assembly reload.
            const size_t noAudio = Find(out, "\nNo audio output device: sound is off.\n");
            if (noAudio != std::string::npos)
            {
                EXPECT_LT(version, noAudio);
                EXPECT_LT(noAudio, reload);
            }
            // Here npos is the wanted result. These are EXPECTs, so one run reports each unwanted
            // line it contains.
            EXPECT_EQ(std::string::npos, Find(out, "\nframe 61\n")) << "the process ends after the quitting frame";
            EXPECT_EQ(std::string::npos, Find(out, "-> applicationWillTerminate()")) << "a script's quit is not a termination";
            EXPECT_EQ(std::string::npos, Find(out, "Could not open the window"));
            EXPECT_EQ(std::string::npos, Find(out, "OpenGLES error"));
        }

        // Owned by the suite: created in SetUpTestSuite, deleted in TearDownTestSuite. The tests'
        // paths are all built on it.
        static ScopedTestFolder* s_Folder;
        // Full path of the program inside the bundle. Its parent folder also holds Data, which the
        // test without the engine assembly copies.
        static std::string s_Program;
        static std::string s_Home;
        static int s_BuilderStatus;
    };

    ScopedTestFolder* PlayerProgram::s_Folder = nullptr;
    std::string PlayerProgram::s_Program;
    std::string PlayerProgram::s_Home;
    // Starts at -1 so that a builder that has not run cannot pass for one that ended with 0.
    int PlayerProgram::s_BuilderStatus = -1;

    TEST_F(PlayerProgram, HeadlessRunEndsWithStatusZeroWhenTheScriptQuits)
    {
        ASSERT_EQ(0, s_BuilderStatus) << ReadFile(s_Folder->Path() + "/builder.txt");
        const std::string out = s_Folder->Path() + "/headless-out.txt";
        const std::string err = s_Folder->Path() + "/headless-err.txt";
        std::vector<std::pair<std::string, const char*>> changes = HomeChanges();
        changes.push_back({"DISPLAY", nullptr});
        changes.push_back({"WAYLAND_DISPLAY", nullptr});

        // Output and errors go to separate files, because the sample's console is checked from its
        // very first byte.
        EXPECT_EQ(0, RunProgram({s_Program}, changes, out, err)) << ReadFile(err);
        ExpectSampleRun(ReadFile(out));
        // The module report is expected in the error file, not in the console text.
        EXPECT_NE(std::string::npos, ReadFile(err).find("-> registered mono modules 0x"));
    }

    // A Data folder whose engine assembly is missing: the scripts' display list cannot be
    // rebuilt, and nothing is said about it. The player runs on without its scripts until it
    // is told to end.
    TEST_F(PlayerProgram, WithoutTheEngineAssemblyTheDisplayListIsLeftQuietly)
    {
        ASSERT_EQ(0, s_BuilderStatus) << ReadFile(s_Folder->Path() + "/builder.txt");
        const fs::path bundle = fs::path(s_Folder->Path()) / "no-engine";
        std::error_code error;
        fs::create_directories(bundle, error);
        // The test works on a second copy of Data, since removing assemblies from the shared
        // bundle would break the other tests.
        fs::copy(fs::path(s_Program).parent_path() / "Data", bundle / "Data", fs::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        // The sample's own assembly goes along with the engine's; VireoScript.Lang.dll stays in
        // the folder.
        for (const char* assembly : {"VireoEngine.dll", "VireoSample.dll"})
            fs::remove(bundle / "Data" / "Managed" / assembly, error);
        const std::string program = (bundle / "Vireo").string();
        fs::create_hard_link(s_Program, program, error);
        if (error)
            fs::copy_file(s_Program, program, error);

        const std::string out = s_Folder->Path() + "/no-engine-out.txt";
        std::vector<std::pair<std::string, const char*>> changes = HomeChanges();
        changes.push_back({"DISPLAY", nullptr});
        changes.push_back({"WAYLAND_DISPLAY", nullptr});
        // Started without waiting: with its scripts gone, nothing makes this player quit after 60
        // frames, so the test has to end it.
        const pid_t player = StartProgram({program}, changes, out);
        ASSERT_GT(player, 0);
        // The first level's scripts are reported after the start-up has rebuilt the list.
        const std::string loaded = "The class in script file named 'Spinner' is not yet initialized!";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // poll() with no descriptors is a plain 20 ms sleep. When the 60 s run out the loop ends
        // as well, and the check for the line after the player's end then fails with the output
        // shown.
        while (ReadFile(out).find(loaded) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            poll(nullptr, 0, 20);
        // The signal is sent whether or not the line appeared, so a timeout does not leave the
        // player running.
        kill(player, SIGTERM);
        EXPECT_EQ(0, WaitForProgram(player));
        // Read again after the process has ended, as the termination line is written after the
        // signal.
        const std::string output = ReadFile(out);
        EXPECT_NE(std::string::npos, output.find(loaded)) << output;
        // The absence of these texts counts because the script report, which comes after the
        // rebuild, was found first.
        EXPECT_EQ(std::string::npos, output.find("RecreateDisplays")) << output;
        EXPECT_EQ(std::string::npos, output.find("class Display")) << output;
        // The reverse of the sample run, where the script's own quit must not print this line.
        EXPECT_NE(std::string::npos, output.find("-> applicationWillTerminate()")) << output;
    }

    // Whether the window's WM_NAME or _NET_WM_NAME is the given text.
    bool IsWindowNamed(Display* display, Window window, const std::string& name)
    {
        // A program may set either property or both, and a match in one is enough.
        for (const char* property : {"WM_NAME", "_NET_WM_NAME"})
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* value = nullptr;
            const Atom atom = XInternAtom(display, property, False);
            // The length 256 counts 32-bit units, so up to 1024 bytes are read. The type is left
            // open because the two properties commonly differ in it. A property that is not set
            // also returns Success, but with a null value, hence the second test.
            if (XGetWindowProperty(display, window, atom, 0, 256, False, AnyPropertyType, &type, &format, &count, &after,
                                   &value) == Success && value != nullptr)
            {
                // In format 8 the count is in bytes, which makes it the text's length; in other
                // formats it counts wider items.
                const bool same = format == 8 && std::string(reinterpret_cast<char*>(value), count) == name;
                // Xlib allocated the value, so it is freed before either way out of the block.
                XFree(value);
                if (same)
                    return true;
            }
        }
        return false;
    }

    // A window can be destroyed between its event and a request about it. Xlib's default handler
    // would end the test process on that error.
    int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

    TEST_F(PlayerProgram, WindowOpensUnderXvfbAndFramesRun)
    {
        if (!IsExecutableInPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_EQ(0, s_BuilderStatus) << ReadFile(s_Folder->Path() + "/builder.txt");
        const std::string out = s_Folder->Path() + "/x-out.txt";
        const std::string err = s_Folder->Path() + "/x-err.txt";
        const std::string log = s_Folder->Path() + "/xvfb.txt";
        VirtualXServer server(log);
        ASSERT_FALSE(server.Name().empty()) << ReadFile(log);

        // Listening to the root window before the player starts: every top-level window it
        // creates, names and maps arrives as an event.
        XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(nullptr, display) << server.Name();
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        // Waits until the server has handled the selection. Were the request still in the buffer
        // when the player starts, its first window could be created unnoticed.
        XSync(display, False);

        std::vector<std::pair<std::string, const char*>> changes = HomeChanges();
        changes.push_back({"DISPLAY", server.Name().c_str()});
        changes.push_back({"WAYLAND_DISPLAY", nullptr});
        const pid_t player = StartProgram({s_Program}, changes, out, err);
        ASSERT_GT(player, 0);

        // Until a window named "Vireo" is mapped, the player's windows go away, or 60 s pass.
        std::vector<Window> named, mapped;
        // Naming and mapping can come in either order, so the windows seen for each are collected
        // in separate lists and compared with this look-up.
        auto has = [](const std::vector<Window>& list, Window w) {
            return std::find(list.begin(), list.end(), w) != list.end();
        };
        bool seen = false;
        // Top-level windows now existing: up on creation, down on destruction.
        int open = 0;
        // Tells "no window yet" from "all windows gone", since open is 0 in both cases.
        bool opened = false;
        int playerStatus = 0;
        // When true, waitpid has already collected the player and playerStatus holds its raw wait
        // status. A second wait for the same process would fail, so the status is then decoded
        // from here.
        bool exited = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!seen && !exited && !(opened && open == 0) && std::chrono::steady_clock::now() < deadline)
        {
            // XNextEvent blocks while no event is queued, which would keep the loop from noticing
            // the deadline or the player's end.
            if (XPending(display) == 0)
            {
                // With WNOHANG the call returns 0 while the player still runs, and its process id
                // once it has ended.
                exited = waitpid(player, &playerStatus, WNOHANG) == player;
                pollfd wait = {ConnectionNumber(display), POLLIN, 0};
                // Wakes on data from the server, or after one second at the latest, so that the
                // loop's conditions are tested again.
                poll(&wait, 1, 1000);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            // Stays None for events that cannot complete the search, such as a destroyed window.
            Window window = None;
            if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display))
            {
                window = event.xcreatewindow.window;
                ++open;
                opened = true;
                // Asks for later name changes. A name set before this request took effect sends no
                // event, but the IsWindowNamed call below queries the server after it, so such a
                // name is found too.
                XSelectInput(display, window, PropertyChangeMask);
            }
            else if (event.type == DestroyNotify && event.xdestroywindow.event == DefaultRootWindow(display))
                --open;
            else if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display))
            {
                window = event.xmap.window;
                mapped.push_back(window);
            }
            else if (event.type == PropertyNotify)
                window = event.xproperty.window;
            // A window is entered once and stays in the list, so its name is not asked for again
            // after it has matched.
            if (window != None && !has(named, window) && IsWindowNamed(display, window, "Vireo"))
                named.push_back(window);
            // Whichever event comes last completes the pair. A window created unnamed, then named,
            // then mapped gives true at MapNotify; one mapped first gives true at the
            // PropertyNotify of its name.
            seen = window != None && has(named, window) && has(mapped, window);
        }
        XCloseDisplay(display);
        // Put back after the connection is closed, so the requests on this display all ran under
        // the tolerant handler.
        XSetErrorHandler(previous);

        // The player's status is the script's.
        const int status = exited ? (WIFEXITED(playerStatus) ? WEXITSTATUS(playerStatus) : -1) : WaitForProgram(player);
        EXPECT_EQ(0, status) << ReadFile(err);
        // The same console is expected with a window as without one.
        ExpectSampleRun(ReadFile(out));
        EXPECT_TRUE(seen) << "no window named Vireo was mapped on the X server";
    }
}
