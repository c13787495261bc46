// The game project scripts/new-game writes, built by the data builder and played by the real
// player program: headless, and in a window on a virtual X server where a mouse click stands
// in for a touch and moves the cube. A probe script the test adds takes the screenshot.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"

namespace
{
    namespace fs = std::filesystem;

    // Logs once it has run 20 frames; takes "probe.png" 45 frames after the first touch (or at
    // frame waitFrames without one) and quits three frames later.
    const char* const kProbe = R"(using VireoEngine;
public class TouchProbe : MonoBehaviour
{
    public int waitFrames = 30;
    int frame;
    int shotAt = -1;
    int touchedAt = -1;
    void Update()
    {
        ++frame;
        if (frame == 20)
            Debug.Log("probe ready");
        if (touchedAt < 0 && Input.touchCount > 0)
            touchedAt = frame;
        if (shotAt < 0 && (touchedAt >= 0 ? frame == touchedAt + 45 : frame == waitFrames))
        {
            shotAt = frame;
            Application.CaptureScreenshot("probe.png");
        }
        if (shotAt >= 0 && frame == shotAt + 3)
            Application.Quit();
    }
}
)";

    // Pixels are tightly packed, four bytes each, with no row padding. In a picture 320 wide,
    // At(2, 2) is byte (2 * 320 + 2) * 4 = 2568. At checks no bounds, so callers derive their
    // coordinates from width and height.
    struct Picture
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;  // top row first
        const unsigned char* At(int x, int yFromTop) const { return &rgba[(size_t(yFromTop) * size_t(width) + size_t(x)) * 4]; }
    };

    // Returns false if the file can't be opened or decoded. That covers the empty path
    // FindScreenshot gives when there is no screenshot, so a missing picture fails the caller's
    // assertion.
    bool ReadPicture(const std::string& path, Picture& picture)
    {
        png_image png = {};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str()))
            return false;
        // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
        // RGBA makes libpng deliver four channels whatever the file stores, as At expects.
        png.format = PNG_FORMAT_RGBA;
        picture.width = int(png.width);
        picture.height = int(png.height);
        picture.rgba.resize(PNG_IMAGE_SIZE(png));
        return png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    }

    // The cube's orange against the dark blue clear colour.
    bool IsCube(const unsigned char* p) { return p[0] > 90 && p[0] > p[2] + 30; }
    // Not the opposite of IsCube: a pixel such as (60, 40, 50) is neither, so a blended edge or an
    // unexpected colour fails whichever check is made.
    bool IsBackground(const unsigned char* p) { return p[0] < 40 && p[2] > p[0]; }

    // The project is generated and built once for the suite, in two bundles that differ only in
    // the probe's waitFrames. Each test plays its own bundle with its own home folder, so neither
    // can pick up the other's screenshot.
    class NewGame : public ::testing::Test
    {
    protected:
        // A failure here is only recorded, in s_Status or as an empty program path; each test
        // asserts both before it plays anything.
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/MyGame";
            const std::string log = s_Folder->Path() + "/new-game.txt";
            s_Status = RunProgram({VIREO_SOURCE_FOLDER "/scripts/new-game", project}, {}, log);
            if (s_Status != 0)
                return;
            // The probe joins the camera.
            std::ofstream(project + "/Scripts/TouchProbe.cs") << kProbe;
            nlohmann::json scene;
            std::ifstream(project + "/Scenes/Main.scene") >> scene;
            // The probe is appended last, which the second edit below relies on when it reaches it
            // with back(). The stream that writes the scene is a temporary, so the file is closed
            // before the builder reads it.
            for (nlohmann::json& object : scene["objects"])
                if (object["name"] == "Main Camera")
                    object["components"].push_back({{"script", "TouchProbe"}, {"waitFrames", 30}});
            std::ofstream(project + "/Scenes/Main.scene") << scene.dump(2);
            // Must be built before the scene is rewritten. With no touch, this bundle's probe
            // takes its screenshot at frame 30 and quits at frame 33.
            s_Headless = BuildBundle(project, "headless");
            // Under the virtual X server the probe waits for the click (at most 30 s).
            scene = nlohmann::json();
            std::ifstream(project + "/Scenes/Main.scene") >> scene;
            for (nlohmann::json& object : scene["objects"])
                if (object["name"] == "Main Camera")
                    object["components"].back()["waitFrames"] = 900;
            // With a touch at frame 100, the probe now shoots at frame 145 and quits at 148; with
            // none, it shoots at 900 and quits at 903, so the player ends even if the click is
            // lost.
            std::ofstream(project + "/Scenes/Main.scene") << scene.dump(2);
            s_Window = BuildBundle(project, "window");
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        // The program in a bundle of its own with the project built into its Data folder.
        static std::string BuildBundle(const std::string& project, const std::string& name)
        {
            const fs::path bundle = fs::path(s_Folder->Path()) / name;
            std::error_code error;
            fs::create_directories(bundle, error);
            const std::string program = (bundle / "Vireo").string();
            // A hard link saves copying the program but can't cross file systems; the copy is the
            // fallback.
            fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
            if (error)
                fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
            const std::string log = s_Folder->Path() + "/" + name + "-builder.txt";
            if (RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log) != 0)
            {
                std::fprintf(stderr, "%s\n", ReadFile(log).c_str());
                return std::string();
            }
            return program;
        }

        static EnvironmentChanges Home(const std::string& home, const char* display)
        {
            return {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                    {"XDG_CACHE_HOME", home.c_str()}, {"SDL_VIDEODRIVER", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                    {"DISPLAY", display}};
        }

        // Searches the whole tree, so the test needn't know where below home the player saves. A
        // missing folder or a failed step ends the loop and gives an empty string.
        static std::string FindScreenshot(const std::string& home)
        {
            std::error_code error;
            for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
                if (i->path().filename() == "probe.png")
                    return i->path().string();
            return std::string();
        }

        static ScopedTestFolder* s_Folder;
        static int s_Status;
        static std::string s_Headless, s_Window;
    };

    ScopedTestFolder* NewGame::s_Folder = nullptr;
    // Starts non-zero so that the tests can pass only after the script has run and returned 0.
    int NewGame::s_Status = -1;
    std::string NewGame::s_Headless, NewGame::s_Window;
}

TEST_F(NewGame, PlaysHeadlessWithTheCubeInTheMiddle)
{
    ASSERT_EQ(0, s_Status);
    ASSERT_FALSE(s_Headless.empty());
    const std::string home = s_Folder->Path() + "/home-headless";
    fs::create_directories(home);
    const std::string out = s_Folder->Path() + "/headless-out.txt";
    ASSERT_EQ(0, RunProgram({s_Headless}, Home(home, nullptr), out)) << ReadFile(out);
    Picture picture;
    ASSERT_TRUE(ReadPicture(FindScreenshot(home), picture)) << ReadFile(out);
    const int middle = picture.height / 2;
    EXPECT_TRUE(IsCube(picture.At(picture.width / 2, middle)));
    // The window test expects the cube at this same point, so this check shows that it isn't there
    // without a click.
    EXPECT_TRUE(IsBackground(picture.At(picture.width * 3 / 4, middle)));
    EXPECT_TRUE(IsBackground(picture.At(2, 2)));
}

TEST_F(NewGame, AClickInTheWindowMovesTheCubeThere)
{
    if (!IsExecutableInPath("Xvfb") || !IsExecutableInPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_EQ(0, s_Status);
    ASSERT_FALSE(s_Window.empty());
    const std::string xlog = s_Folder->Path() + "/xvfb.txt";
    VirtualXServer server(xlog);
    ASSERT_FALSE(server.Name().empty()) << ReadFile(xlog);
    const std::string home = s_Folder->Path() + "/home-window";
    fs::create_directories(home);
    const std::string out = s_Folder->Path() + "/window-out.txt";
    // Returns while the player is still running, so the test can click in its window;
    // WaitForProgram collects the exit status later.
    const pid_t player = StartProgram({s_Window}, Home(home, server.Name().c_str()), out);
    ASSERT_GT(player, 0);
    bool ready = false;
    // Polls the log for up to 400 * 50 ms = 20 s. The probe's line shows that scripts are
    // updating, so the click isn't sent to a game still starting.
    for (int i = 0; i < 400 && !ready; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready = ReadFile(out).find("probe ready") != std::string::npos;
    }
    ASSERT_TRUE(ready) << ReadFile(out);
    // Three quarters across the window, half way down: the cube goes there.
    const std::string clickLog = s_Folder->Path() + "/xdotool.txt";
    // --sync waits for a matching window to appear, and %1 is the first one found, so the
    // coordinates are relative to that window. A failure here doesn't end the test, so the player
    // is still waited for below.
    EXPECT_EQ(0, RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Vireo", "mousemove", "--window", "%1",
                             "240", "240", "click", "1"},
                            {{"DISPLAY", server.Name().c_str()}}, clickLog))
        << ReadFile(clickLog);
    // The probe quits the player by itself, 48 frames after the touch; the first 45 give the cube
    // time to arrive before the screenshot.
    ASSERT_EQ(0, WaitForProgram(player)) << ReadFile(out);
    Picture picture;
    ASSERT_TRUE(ReadPicture(FindScreenshot(home), picture)) << ReadFile(out);
    const int middle = picture.height / 2;
    EXPECT_TRUE(IsCube(picture.At(picture.width * 3 / 4, middle)));
    EXPECT_TRUE(IsBackground(picture.At(picture.width / 4, middle)));
}
