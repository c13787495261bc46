// The game in a window: the player program on a virtual X server, clicked with xdotool as a
// player would, from the title through slot 1, level select and the loading screen into
// Level01, where a hold on its first build site (where the probe reports it) and a slide to the
// Gun builds it. The probe's screenshot of the title matches the one of the same frame played
// headless within 2/255 per channel; closing the window ends the player with status 0, and a
// new run on the same home folder finds slot 1 and no damaged file.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    // Survives the menu's reloads and the levels'; each state line names where the game is:
    // "title" (ready for input), "slots", "chosen", "levels" (the region's level list),
    // "continue" (the loading screen's prompt), "level" (Level01 with the loading screen gone),
    // else "busy"; with the
    // towers standing, the money and the profile slots filled. "title.png" is taken at frame 95.
    const char* const kWindowProbe = R"cs(using VireoEngine;

public class WindowProbe : Probe
{
    static WindowProbe instance;

    void Awake()
    {
        if (instance != null)
        {
            enabled = false;
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
    }

    static T Find<T>(string path) where T : Component
    {
        GameObject go = GameObject.Find(path);
        return go != null ? go.GetComponent<T>() : null;
    }

    static string Phase()
    {
        LevelController controller = GameContext.LevelController;
        LevelLoadScreen loading = (LevelLoadScreen)FindObjectOfType(typeof(LevelLoadScreen));
        if (loading != null)
            return loading.continued ? "busy" : loading.ready ? "continue" : "busy";
        if (Application.loadedLevelName == "Level01" && controller != null)
            return "level";
        TitleScreen title = Find<TitleScreen>("UI Root/Title");
        MainMenuScreen menu = Find<MainMenuScreen>("UI Root/Menu");
        if (title == null || menu == null)
            return "busy";
        if (title.firstStart && title.readyForInput)
            return "title";
        if (title.panel.Opacity > 0.01f)
            return "busy";
        Object[] screens = Resources.FindObjectsOfTypeAll(typeof(LevelSelectScreen));
        LevelSelectScreen select = screens.Length > 0 ? (LevelSelectScreen)screens[0] : null;
        if (select != null && select.gameObject.activeInHierarchy)
            return select.levelList.gameObject.activeInHierarchy ? "levels" : "select";
        return menu.profileChosen ? "chosen" : "slots";
    }

    // In a level: the screen point (pixels from the bottom left) of the build site nearest the
    // level's first build place, (7, 4).
    static string Site()
    {
        Camera camera = Camera.main;
        BuildSite nearest = null;
        foreach (BuildSite site in FindObjectsOfType(typeof(BuildSite)))
        {
            Vector3 p = site.transform.position;
            Vector3 q = nearest != null ? nearest.transform.position : Vector3.zero;
            if (nearest == null || (p.x - 7f) * (p.x - 7f) + (p.z - 4f) * (p.z - 4f) < (q.x - 7f) * (q.x - 7f) + (q.z - 4f) * (q.z - 4f))
                nearest = site;
        }
        if (camera == null || nearest == null)
            return "";
        Vector3 at = camera.WorldToScreenPoint(nearest.transform.position);
        return " site " + Mathf.RoundToInt(at.x) + " " + Mathf.RoundToInt(at.y);
    }

    // The ring's build items while it shows, with their angles.
    static string Ring()
    {
        SelectionController s = HudRegistry.SelectionHelper;
        if (s == null || s.shownBuildItems.Count == 0)
            return "";
        string text = " ring";
        foreach (TowerBuildItem item in s.shownBuildItems)
            text += " " + item.towerType + "@" + Mathf.RoundToInt(item.angle) + (item.Dimmed ? "/dim" : "");
        return text;
    }

    protected override void Act(int f)
    {
        if (f == 95)
            Application.CaptureScreenshot("title.png");
    }

    protected override string State()
    {
        LevelController controller = GameContext.LevelController;
        return Phase() + " towers " + FindObjectsOfType(typeof(BaseTower)).Length + " money " + (controller != null ? controller.money : -1) + Site() + Ring() +
               " slots " + ProfileStore.Slots.Count + (Input.touchCount > 0 ? " touch " + Input.GetTouch(0).phase + " " + Input.GetTouch(0).position : "");
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }
}
)cs";

    EnvironmentChanges Home(const std::string& home, const char* display, const char* device = "iPhone4")
    {
        return {{"HOME", home.c_str()},         {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                {"XDG_CACHE_HOME", home.c_str()}, {"SDL_VIDEODRIVER", nullptr},  {"WAYLAND_DISPLAY", nullptr},
                {"DISPLAY", display},           {"VIREO_DEVICE", device},      {"SDL_AUDIODRIVER", "dummy"}};
    }

    // The last state line of the output and its frame.
    bool LastState(const std::string& output, int& frame, std::string& state)
    {
        const size_t at = output.rfind("\nprobe ");
        if (at == std::string::npos)
            return false;
        std::smatch m;
        const std::string line = output.substr(at + 1, output.find('\n', at + 1) - at - 1);
        if (!std::regex_match(line, m, std::regex(R"(probe (\d+) (.*))")))
            return false;
        frame = std::stoi(m[1].str());
        state = m[2].str();
        return true;
    }

    // Waits (at most 60 s) until the player's last state line begins with the text and is at
    // least the given frames later than the frame given; answers that line's frame, -1 when
    // it never came.
    int WaitFor(const std::string& out, const std::string& begins, int after = -1, int frames = 0)
    {
        for (int i = 0; i < 6000; ++i)
        {
            int frame = -1;
            std::string state;
            if (LastState(ReadFile(out), frame, state) && state.rfind(begins, 0) == 0 && frame >= after + frames)
                return frame;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    int Xdotool(const std::string& display, const std::vector<std::string>& arguments, const std::string& log)
    {
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunProgram(command, {{"DISPLAY", display.c_str()}}, log);
    }

    // The game's windows on the display, by their name.
    std::vector<Window> GameWindows(Display* x)
    {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned i = 0; i < count; ++i)
        {
            char* name = nullptr;
            if (XFetchName(x, children[i], &name) != 0 && name != nullptr)
            {
                if (std::string(name).find("Vireo") != std::string::npos)
                    found.push_back(children[i]);
                XFree(name);
            }
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // The window's place on the screen and its size in pixels, and the screen's size; the
    // game's screen is stretched over the window.
    struct WindowGeometry
    {
        int x = 0, y = 0, width = 0, height = 0, screenWidth = 0, screenHeight = 0;
    };

    bool ReadWindowGeometry(const std::string& display, WindowGeometry& geometry)
    {
        Display* x = XOpenDisplay(display.c_str());
        if (x == nullptr)
            return false;
        XWindowAttributes attributes = {};
        const std::vector<Window> windows = GameWindows(x);
        const bool found = !windows.empty() && XGetWindowAttributes(x, windows[0], &attributes) != 0;
        Window child = 0;
        if (found)
            XTranslateCoordinates(x, windows[0], DefaultRootWindow(x), 0, 0, &geometry.x, &geometry.y, &child);
        geometry.width = attributes.width;
        geometry.height = attributes.height;
        geometry.screenWidth = DisplayWidth(x, DefaultScreen(x));
        geometry.screenHeight = DisplayHeight(x, DefaultScreen(x));
        XCloseDisplay(x);
        return found && geometry.width > 0 && geometry.height > 0;
    }

    bool WindowSize(const std::string& display, int& width, int& height)
    {
        WindowGeometry geometry;
        const bool found = ReadWindowGeometry(display, geometry);
        width = geometry.width;
        height = geometry.height;
        return found;
    }

    int gWindowWidth = 960, gWindowHeight = 640;

    // The window's point of a point of the 960 x 640 interface (origin at its centre, y up).
    std::vector<std::string> MoveTo(double x, double y)
    {
        return {"search", "--sync", "--onlyvisible", "--name", "Vireo", "mousemove", "--window", "%1",
                std::to_string(int((x + 480.0) / 960.0 * gWindowWidth)), std::to_string(int((320.0 - y) / 640.0 * gWindowHeight))};
    }

    // The frame of the player's last state line.
    int Frame(const std::string& out)
    {
        int frame = -1;
        std::string state;
        LastState(ReadFile(out), frame, state);
        return frame;
    }

    // A click as a finger's tap: down, and up a few frames later, so that the game sees both.
    void ClickAt(const std::string& display, const std::string& out, double x, double y, const std::string& log)
    {
        std::vector<std::string> down = MoveTo(x, y);
        down.insert(down.end(), {"mousedown", "1"});
        EXPECT_EQ(0, Xdotool(display, down, log)) << ReadFile(log);
        WaitFor(out, "", Frame(out), 3);
        EXPECT_EQ(0, Xdotool(display, {"mouseup", "1"}, log)) << ReadFile(log);
    }

    // What a window manager sends when the window's close button is pressed.
    bool AskWindowToClose(const std::string& display)
    {
        Display* x = XOpenDisplay(display.c_str());
        if (x == nullptr)
            return false;
        bool sent = false;
        const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False), close = XInternAtom(x, "WM_DELETE_WINDOW", False);
        for (Window window : GameWindows(x))
        {
            XEvent event = {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(close);
            event.xclient.data.l[1] = CurrentTime;
            sent = XSendEvent(x, window, False, NoEventMask, &event) != 0 || sent;
        }
        XFlush(x);
        XCloseDisplay(x);
        return sent;
    }

    TEST(GameWindowRun, ClicksInTheWindowPlayFromTheTitleIntoLevel01AndBuildAGunAndClosingItSaves)
    {
        if (!IsExecutableInPath("Xvfb") || !IsExecutableInPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        // Without the built-in tutorial, whose dialogs hold the first build; the playthrough has it.
        ProjectCopy copy;
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial({{"Scripts/Probe/WindowProbe.cs", kWindowProbe}}), {R"({"name": "Probe", "components": [{"script": "WindowProbe"}]})"},
                               "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        const std::string program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, copy.bundle);
        // On the iPhone4's screen, which the landscape game turns to 960 x 640 pixels.
        const std::vector<std::string> run = {program, "--fixed-step", "0.016666667"};

        // The title played headless, to frame 100.
        const std::string headlessHome = copy.folder->Path() + "/headless", headlessOut = headlessHome + ".txt";
        fs::create_directories(headlessHome);
        std::vector<std::string> headless = run;
        headless.insert(headless.end(), {"--frames", "100"});
        ASSERT_EQ(0, RunProgram(headless, Home(headlessHome, nullptr), headlessOut)) << ReadFile(headlessOut);

        const std::string xlog = copy.folder->Path() + "/xvfb.txt";
        VirtualXServer server(xlog);
        ASSERT_FALSE(server.Name().empty()) << ReadFile(xlog);
        const std::string home = copy.folder->Path() + "/window", out = home + ".txt", clicks = copy.folder->Path() + "/xdotool.txt";
        fs::create_directories(home);
        const pid_t player = StartProgram(run, Home(home, server.Name().c_str()), out);
        ASSERT_GT(player, 0);
        struct Step
        {
            const char* waitFor;
            double x, y;
        };
        // Start, slot 1, the level-select button (the screen opens on the first region's level
        // list), level 1, continue.
        const Step steps[] = {{"title", 0, 0}, {"slots", -40, 0}, {"chosen", -110, 70}, {"levels", -360, 40}, {"continue", 0, 0}};
        // The window, turned for the landscape game by the time the title shows, lies wholly on
        // the display by itself, so that every point of it takes a click.
        bool played = WaitFor(out, "title") >= 0 && WindowSize(server.Name(), gWindowWidth, gWindowHeight);
        EXPECT_TRUE(played) << ReadFile(out);
        for (const Step& step : steps)
        {
            const int frame = WaitFor(out, step.waitFor);
            // A few frames more, so that the screen shown takes taps.
            played = played && frame >= 0 && WaitFor(out, step.waitFor, frame, 20) >= 0;
            EXPECT_TRUE(played) << "no " << step.waitFor << " in a window of " << gWindowWidth << " x " << gWindowHeight << "\n" << ReadFile(out);
            if (!played)
                break;
            ClickAt(server.Name(), out, step.x, step.y, clicks);
        }
        // In the level: hold on the first build site, slide up to the Gun (the ring's top item,
        // 128 pixels above), lift.
        const int level = played ? WaitFor(out, "level towers 0 money ") : -1;
        EXPECT_GE(level, 0) << ReadFile(out);
        int built = -1;
        if (level >= 0)
        {
            // The level's camera takes no press while it frames the level at the start.
            WaitFor(out, "level", level, 240);
            // The site's screen point as the probe reports it, as a point of the interface.
            std::string state;
            int at = -1;
            LastState(ReadFile(out), at, state);
            std::smatch m;
            double x = 0, y = 0;
            if (std::regex_search(state, m, std::regex(R"( site (-?\d+) (-?\d+))")))
            {
                x = std::stod(m[1].str()) - 480.0;
                y = std::stod(m[2].str()) - 320.0;
            }
            EXPECT_FALSE(m.empty()) << state;
            std::vector<std::string> down = MoveTo(x, y);
            down.insert(down.end(), {"mousedown", "1"});
            EXPECT_EQ(0, Xdotool(server.Name(), down, clicks)) << ReadFile(clicks);
            WaitFor(out, "level", Frame(out), 3);
            EXPECT_EQ(0, Xdotool(server.Name(), MoveTo(x, y + 128), clicks)) << ReadFile(clicks);
            WaitFor(out, "level", Frame(out), 20);
            EXPECT_EQ(0, Xdotool(server.Name(), {"mouseup", "1"}, clicks)) << ReadFile(clicks);
            built = WaitFor(out, "level towers 1 ");
        }
        EXPECT_GE(built, 0) << ReadFile(out);

        // The window's close button.
        EXPECT_TRUE(AskWindowToClose(server.Name()));
        EXPECT_EQ(0, WaitForProgram(player)) << ReadFile(out);

        vireo_test::ScreenshotImage window, alone;
        ASSERT_TRUE(vireo_test::ReadPNG(headlessHome + "/VireoPlayer/Documents/title.png", alone)) << ReadFile(headlessOut);
        ASSERT_TRUE(vireo_test::ReadPNG(home + "/VireoPlayer/Documents/title.png", window)) << ReadFile(out);
        ASSERT_EQ(960, alone.width);
        ASSERT_EQ(alone.width, window.width);
        ASSERT_EQ(alone.height, window.height);
        int worst = 0;
        for (size_t i = 0; i < alone.rgba.size(); ++i)
            worst = std::max(worst, std::abs(int(alone.rgba[i]) - int(window.rgba[i])));
        EXPECT_LE(worst, 2);

        // Started again headless on the same home: slot 1 is there, nothing was damaged.
        const std::string again = copy.folder->Path() + "/again.txt";
        std::vector<std::string> restart = run;
        restart.insert(restart.end(), {"--frames", "3"});
        ASSERT_EQ(0, RunProgram(restart, Home(home, nullptr), again)) << ReadFile(again);
        int frame = -1;
        std::string state;
        ASSERT_TRUE(LastState(ReadFile(again), frame, state)) << ReadFile(again);
        EXPECT_NE(std::string::npos, state.find(" slots 2")) << state;
        for (const auto& entry : fs::directory_iterator(home + "/VireoPlayer/Documents"))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("damaged")) << entry.path();
    }
}

namespace
{
    // Opened upright and turned for the landscape game, the window is placed again: at the
    // small and at the large phone's size it lies wholly on the display, at its landscape size.
    TEST(GameWindowRun, TheTurnedWindowLiesWhollyOnTheDisplayAtItsLandscapeSize)
    {
        if (!IsExecutableInPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        ProjectCopy copy;
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial({{"Scripts/Probe/WindowProbe.cs", kWindowProbe}}),
                               {R"({"name": "Probe", "components": [{"script": "WindowProbe"}]})"}, "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        const std::string program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, copy.bundle);
        const std::string xlog = copy.folder->Path() + "/xvfb.txt";
        VirtualXServer server(xlog);
        ASSERT_FALSE(server.Name().empty()) << ReadFile(xlog);
        struct Case
        {
            const char* device;
            int width, height;
        };
        for (const Case& c : {Case{"iPhone3GS", 480, 320}, Case{"iPhone4", 960, 640}})
        {
            const std::string home = copy.folder->Path() + "/" + c.device, out = home + ".txt";
            fs::create_directories(home);
            const pid_t player = StartProgram({program, "--fixed-step", "0.016666667"}, Home(home, server.Name().c_str(), c.device), out);
            ASSERT_GT(player, 0);
            WindowGeometry g;
            const bool shown = WaitFor(out, "title") >= 0 && ReadWindowGeometry(server.Name(), g);
            EXPECT_TRUE(shown) << c.device << "\n" << ReadFile(out);
            EXPECT_EQ(c.width, g.width) << c.device;
            EXPECT_EQ(c.height, g.height) << c.device;
            EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= g.screenWidth && g.y + g.height <= g.screenHeight)
                << c.device << ": the window at (" << g.x << ", " << g.y << ") " << g.width << " x " << g.height << " on a screen of "
                << g.screenWidth << " x " << g.screenHeight;
            EXPECT_TRUE(AskWindowToClose(server.Name()));
            EXPECT_EQ(0, WaitForProgram(player)) << ReadFile(out);
        }
    }
}

namespace
{
    // The engine's screen and the finger, each frame: "screen <width> <height>[ touch (x, y)]".
    const char* const kScreenProbe = R"cs(using VireoEngine;

public class ScreenProbe : Probe
{
    protected override string State()
    {
        return "screen " + Screen.width + " " + Screen.height + (Input.touchCount > 0 ? " touch " + Input.GetTouch(0).position : "");
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }
}
)cs";

    // --screen-size W H on a 2200 x 1700 display: the landscape pair 2048 1536 is the window's
    // own size, the window lies wholly on the display and a click lands where it shows; the
    // portrait pair 320 480 names a portrait screen, which the landscape game turns as it turns
    // a device's, to 480 x 320. Either way the window is the engine's screen, the size it has
    // headless, so nothing is squashed.
    TEST(GameWindowRun, AScreenSizeOpensAWindowOfThatScreenWhollyOnTheDisplay)
    {
        if (!IsExecutableInPath("Xvfb") || !IsExecutableInPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/ScreenProbe.cs", kScreenProbe}}, {R"({"name": "Probe", "components": [{"script": "ScreenProbe"}]})"},
                               "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        const std::string program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, copy.bundle);
        const std::string xlog = copy.folder->Path() + "/xvfb.txt";
        VirtualXServer server(xlog, "2200x1700");
        ASSERT_FALSE(server.Name().empty()) << ReadFile(xlog);
        struct Case
        {
            const char *width, *height;
            int windowWidth, windowHeight;
        };
        for (const Case& c : {Case{"2048", "1536", 2048, 1536}, Case{"320", "480", 480, 320}})
        {
            const std::string name = std::string(c.width) + "x" + c.height;
            const std::string home = copy.folder->Path() + "/" + name, out = home + ".txt", clicks = home + "-xdotool.txt";
            fs::create_directories(home);
            const pid_t player =
                StartProgram({program, "--fixed-step", "0.016666667", "--screen-size", c.width, c.height}, Home(home, server.Name().c_str()), out);
            ASSERT_GT(player, 0);
            // Well after the start-up, which turns the window for the game's orientation.
            WindowGeometry g;
            const std::string screen = "screen " + std::to_string(c.windowWidth) + " " + std::to_string(c.windowHeight);
            const int shown = WaitFor(out, screen, -1, 20);
            EXPECT_GE(shown, 0) << name << "\n" << ReadFile(out);
            EXPECT_TRUE(ReadWindowGeometry(server.Name(), g)) << name;
            EXPECT_EQ(c.windowWidth, g.width) << name;
            EXPECT_EQ(c.windowHeight, g.height) << name;
            EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= g.screenWidth && g.y + g.height <= g.screenHeight)
                << name << ": the window at (" << g.x << ", " << g.y << ") " << g.width << " x " << g.height << " on a screen of " << g.screenWidth
                << " x " << g.screenHeight;
            // The finger at the window's pixel (100, 50) is the screen's pixel there (y up).
            if (shown >= 0 && g.width > 0)
            {
                EXPECT_EQ(0, Xdotool(server.Name(), {"mousemove", std::to_string(g.x + 100), std::to_string(g.y + 50), "mousedown", "1"}, clicks))
                    << ReadFile(clicks);
                const std::string touched = screen + " touch (100.0, " + std::to_string(c.windowHeight - 50) + ".0)";
                EXPECT_GE(WaitFor(out, screen + " touch ", Frame(out), 3), 0) << name << "\n" << ReadFile(out);
                int frame = -1;
                std::string state;
                LastState(ReadFile(out), frame, state);
                EXPECT_EQ(touched, state) << name;
                EXPECT_EQ(0, Xdotool(server.Name(), {"mouseup", "1"}, clicks)) << ReadFile(clicks);
            }
            EXPECT_TRUE(AskWindowToClose(server.Name()));
            EXPECT_EQ(0, WaitForProgram(player)) << ReadFile(out);
        }
    }
}
