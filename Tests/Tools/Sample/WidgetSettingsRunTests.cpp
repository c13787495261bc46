// The widget kit's settings level (Content/Widgets/Settings) built by the data builder and
// played by the headless shell with scripted taps and the shell's on-screen keyboard: a tap
// selects the name field and opens the keyboard, the typed text shows and its done submits; a
// tap opens the language popup and a second picks German, read from its text asset, which
// relabels the localised labels and the flag sprite under both screen roots; a tap clears the
// saved sound tick box and one sets the volume slider to three quarters. The real player then
// starts again on the same preferences and shows the German screen with the name, the tick box
// and the volume as they were left. A second project's web
// texture fetches its image from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    class WidgetSettingsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const fs::path source = fs::path(VIREO_SOURCE_FOLDER) / "Content" / "Widgets";
            const fs::path project = fs::path(s_Folder->Path()) / "Settings";
            std::error_code error;
            fs::copy(source / "Settings", project, fs::copy_options::recursive, error);
            s_Bundle = (fs::path(s_Folder->Path()) / "bundle").string();
            fs::create_directories(s_Bundle);
            s_Program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, s_Bundle);
            s_BuildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project.string(), s_Bundle,
                                                           s_Folder->Path() + "/builder.txt", s_BuildLog);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Bundle, s_Program, s_BuildLog;
        static int s_BuildStatus;
    };

    ScopedTestFolder* WidgetSettingsRun::s_Folder = nullptr;
    std::string WidgetSettingsRun::s_Bundle, WidgetSettingsRun::s_Program, WidgetSettingsRun::s_BuildLog;
    int WidgetSettingsRun::s_BuildStatus = -1;

    // The screen's state line of each frame, by frame.
    std::vector<std::string> States(const std::string& output)
    {
        std::vector<std::string> states;
        std::istringstream lines(output);
        const std::regex state(R"(settings frame (\d+) (.*)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (std::regex_search(line, m, state))
            {
                const size_t frame = std::stoul(m[1].str());
                if (states.size() <= frame)
                    states.resize(frame + 1);
                states[frame] = m[2].str();
            }
        }
        return states;
    }

    bool HasState(const std::vector<std::string>& states, const std::string& part)
    {
        for (const std::string& s : states)
            if (s.find(part) != std::string::npos)
                return true;
        return false;
    }

    const char* const kEnglish = "title 'Settings' caption 'English' sound 'Sound' quit 'Quit' hint 'Tap a field' flag 'Flag English' volume 'Volume'";
    const char* const kGerman = "title 'Einstellungen' caption 'Deutsch' sound 'T\xc3\xb6ne' quit 'Schlie\xc3\x9f" "en' hint 'Feld antippen' "
                                "flag 'Flag German' volume 'Lautst\xc3\xa4rke'";

    // View points of the 320 x 480 view; the screen is 640 x 960 pixels with the layout's origin
    // in its centre: the name field at (-100, 250) pixels, the language button at (-150, 100),
    // the popup's second entry at (-200, 28) (its 32-pixel line hangs from its top left corner
    // at (-276, 44)), the sound box at (-150, -100) and three quarters along the volume slider
    // (-280..40) at (-40, -200).
    TEST_F(WidgetSettingsRun, TapsTypeANamePickALanguageClearTheSoundAndSetTheVolumeWhichAllHoldAfterARestart)
    {
        ASSERT_EQ(0, s_BuildStatus) << s_BuildLog;
        const std::string home = s_Folder->Path() + "/home";
        std::string output;
        const int status = vireo_test::RunHeadlessBundle(
            VIREO_HEADLESS_PLAYER, s_Bundle, 28,
            {"--tap-list", "3", "110", "115", "--type-at", "7", "Ada", "--return-at", "10", "--tap-list", "13", "85", "190",
             "--tap-list", "17", "60", "226", "--tap-list", "21", "85", "290", "--tap-list", "24", "140", "340"},
            home, s_Folder->Path() + "/headless.txt", output);
        ASSERT_EQ(0, status) << output;
        EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
        const std::vector<std::string> states = States(output);
        ASSERT_GT(states.size(), 26u) << output;

        // The first frames: English, the field's localised placeholder, nothing selected.
        EXPECT_NE(std::string::npos, states[2].find("language English selected none keyboard closed popup closed sound True | name 'Your name' " +
                                                     std::string(kEnglish) + " 1.00 slider 1.00"))
            << states[2];
        // The tap selects the field and opens the keyboard; the caret shows.
        EXPECT_TRUE(HasState(states, "selected Name Field keyboard open popup closed sound True | name '|'")) << output;
        // The typed text shows with the caret, then the keyboard's done submits it.
        EXPECT_TRUE(HasState(states, "keyboard open popup closed sound True | name 'Ada|'")) << output;
        EXPECT_NE(std::string::npos, output.find("settings typed 'Ada'")) << output;
        EXPECT_NE(std::string::npos, output.find("settings submitted 'Ada' by Name Field")) << output;
        // The popup opens below the button, and its second entry lies where the tap goes.
        EXPECT_TRUE(HasState(states, "popup open")) << output;
        EXPECT_NE(std::string::npos, output.find("settings second choice at 44 524")) << output;
        // German, from its text asset: every localised text and the sprite under both roots.
        EXPECT_NE(std::string::npos, states[26].find("language German selected ")) << states[26];
        EXPECT_NE(std::string::npos, states[26].find("popup closed sound False | name 'Ada' " + std::string(kGerman) + " 0.75 slider 0.75"))
            << states[26];

        // The real player on the same preferences and a screen of the same 640 x 960 pixels:
        // German, the name, the cleared tick box and the volume. Without a locale Mono's default
        // text encoding is ASCII: the German file's umlauts show that it is read as UTF-8.
        std::error_code error;
        for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
            if (i->path().extension() == ".png")
                fs::remove(i->path(), error);
        const std::string out = s_Folder->Path() + "/restart.txt";
        const int restarted = RunProgram({s_Program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                                       {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                                       {"VIREO_DEVICE", "iPhone4"}, {"LANG", nullptr}, {"LC_ALL", nullptr},
                                                       {"LC_MESSAGES", nullptr}, {"LC_CTYPE", nullptr}, {"DISPLAY", nullptr},
                                                       {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
                                         out);
        const std::string again = ReadFile(out);
        ASSERT_EQ(0, restarted) << again;
        const std::vector<std::string> later = States(again);
        ASSERT_GT(later.size(), 30u) << again;
        EXPECT_NE(std::string::npos, later[30].find("language German selected none keyboard closed popup closed sound False | name 'Ada' " +
                                                    std::string(kGerman) + " 0.75 slider 0.75"))
            << later[30];

        // The screenshot: the German flag's red at (150, -250) pixels from the centre, snapped
        // to its sprite's 32 x 24 pixels, and the unticked box's mark gone at (-268, -100).
        std::string shot;
        for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
            if (i->path().filename() == "settings.png")
                shot = i->path().string();
        vireo_test::ScreenshotImage image;
        ASSERT_TRUE(vireo_test::ReadPNG(shot, image)) << again;
        ASSERT_EQ(640, image.width);
        ASSERT_EQ(960, image.height);
        const int cx = image.width / 2, cy = image.height / 2;
        const unsigned char* red = image.At(cx + 150, cy - 250);
        EXPECT_GT(red[0], 200) << int(red[0]) << " " << int(red[1]) << " " << int(red[2]);
        EXPECT_LT(red[2], 60);
        const unsigned char* corner = image.At(cx + 150 + 14, cy - 250 + 10);
        EXPECT_GT(corner[0], 200) << "inside the snapped flag";
        const unsigned char* outside = image.At(cx + 150 + 20, cy - 250);
        EXPECT_LT(outside[0] + outside[1] + outside[2], 60) << "past the snapped flag's edge";
        const unsigned char* mark = image.At(cx - 268, cy - 100);
        EXPECT_LT(mark[0] + mark[1] + mark[2], 60) << "the cleared box shows no mark";
        // The volume's fill reaches three quarters of the slider's 320 pixels.
        const unsigned char* filled = image.At(cx - 60, cy - 200);
        EXPECT_GT(filled[0] + filled[1] + filled[2], 600) << "the fill up to -40";
        const unsigned char* beyond = image.At(cx - 20, cy - 200);
        EXPECT_LT(beyond[0] + beyond[1] + beyond[2], 60) << "nothing beyond it";
        int lit = 0;
        for (int y = cy + 384; y < cy + 416; ++y)
            for (int x = cx - 280; x < cx; ++x)
            {
                const unsigned char* p = image.At(x, y);
                lit += p[0] + p[1] + p[2] > 384 ? 1 : 0;
            }
        EXPECT_GT(lit, 100) << "the title's glyphs show";
    }
}

namespace
{
    const char* const kWebShow = R"(using VireoEngine;

public class WebShow : MonoBehaviour
{
    UIWebTexture web;
    int frame, shownAt = -1;

    void Start()
    {
        Camera camera = GetComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = Screen.height * 0.5f;
        UIWidgetPanel panel = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("UI"));
        UITextureWidget widget = UIKitTools.CreateWidget<UITextureWidget>(panel.gameObject);
        web = widget.gameObject.AddComponent<UIWebTexture>();
        web.address = ((TextAsset)Resources.Load("Server")).text.Trim();
        // Without an address nothing is requested.
        UIKitTools.CreateWidget<UITextureWidget>(panel.gameObject).gameObject.AddComponent<UIWebTexture>();
    }

    void Update()
    {
        ++frame;
        UITextureWidget widget = web.GetComponent<UITextureWidget>();
        if (shownAt < 0 && web.Downloaded != null)
        {
            shownAt = frame;
            Debug.Log("web texture " + web.Downloaded.width + "x" + web.Downloaded.height + " shown " + (widget.Material.mainTexture == web.Downloaded) +
                      " scale " + widget.CachedTransform.localScale.x + " shader " + widget.Material.shader.name);
        }
        if (shownAt > 0 && frame == shownAt + 3)
            Application.CaptureScreenshot("web.png");
        if ((shownAt > 0 && frame == shownAt + 6) || frame == 1200)
            Application.Quit();
    }
}
)";

    // The web texture fetches its image from a server on 127.0.0.1 that the test runs, and its
    // widget shows it; the widget without an address requests nothing.
    TEST(WidgetWebTextureRun, TheDownloadedImageShowsInTheTextureWidget)
    {
        ScopedTestFolder folder;
        LoopbackHttpServer server;
        std::vector<unsigned char> green(16 * 16 * 4);
        for (size_t i = 0; i < green.size(); i += 4)
        {
            green[i] = 0;
            green[i + 1] = 255;
            green[i + 2] = 0;
            green[i + 3] = 255;
        }
        LoopbackHttpServer::Response png;
        png.headers.push_back({"Content-Type", "image/png"});
        png.body = vireo_test::EncodePNG(16, 16, green);
        server.Route("/flag.png", png);
        const std::string project = folder.Path() + "/Web";
        vireo_test::WriteProjectFiles(project, {
            {"project.json", R"({"name": "WidgetWeb", "levels": ["Scenes/Web.scene"], "libraries": ["VireoWidgets.dll"]})"},
            {"Scenes/Web.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "near clip plane": 0.1, "far clip plane": 100},
    {"script": "WebShow"}]}
]})"},
            {"Resources/Server.txt", server.Url("/flag.png")},
            {"Shaders/WidgetTexture.shader", ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTexture.shader")},
            {"Scripts/WebShow.cs", kWebShow},
        });
        const std::string bundle = folder.Path() + "/bundle";
        fs::create_directories(bundle);
        const std::string program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle);
        std::string log;
        ASSERT_EQ(0, vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle, folder.Path() + "/builder.txt", log)) << log;
        const std::string home = folder.Path() + "/home";
        fs::create_directories(home);
        const std::string out = folder.Path() + "/out.txt";
        const int status = RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                                  {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                                  {"SDL_VIDEODRIVER", nullptr}},
                                      out);
        const std::string output = ReadFile(out);
        ASSERT_EQ(0, status) << output;
        EXPECT_NE(std::string::npos, output.find("web texture 16x16 shown True scale 16 shader Widgets/Texture")) << output;
        const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ("/flag.png", requests[0].path);

        std::string shot;
        std::error_code error;
        for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
            if (i->path().filename() == "web.png")
                shot = i->path().string();
        vireo_test::ScreenshotImage image;
        ASSERT_TRUE(vireo_test::ReadPNG(shot, image)) << output;
        const unsigned char* centre = image.At(image.width / 2 + 4, image.height / 2 - 4);
        EXPECT_TRUE(centre[0] < 40 && centre[1] > 200 && centre[2] < 40) << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
        const unsigned char* outside = image.At(image.width / 2 + 40, image.height / 2);
        EXPECT_LT(outside[0] + outside[1] + outside[2], 30);
    }
}
