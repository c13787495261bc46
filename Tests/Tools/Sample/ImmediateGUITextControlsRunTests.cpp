// A slider, a text field and a scroll view in the real player, on Data the data builder wrote
// from a project, with the headless player's touch frames and the shell's on-screen keyboard.
// The level script draws with the built-in skin a 0..100 slider at (40, 100, 212, 12), two
// pixels per unit, a text field at (40, 150, 140, 30), a password field at (40, 200, 140, 30)
// and a 100 x 100 view at (300, 150) onto
// 200 x 300 of content, which needs both bars; it logs the slider and the field in every
// repaint and takes a screenshot at frame 9. Time.frameCount is the headless player's frame
// plus one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kControls = R"(using VireoEngine;

public class Controls : MonoBehaviour
{
    float volume = 20f;
    string words = "abc";
    string secret = "";
    Vector2 scroll;
    int frame;

    void OnGUI()
    {
        volume = GUI.HorizontalSlider(new Rect(40, 100, 212, 12), volume, 0f, 100f);
        words = GUI.TextField(new Rect(40, 150, 140, 30), words);
        scroll = GUI.BeginScrollView(new Rect(300, 150, 100, 100), scroll, new Rect(0, 0, 200, 300));
        GUI.EndScrollView();
        secret = GUI.PasswordField(new Rect(40, 200, 140, 30), secret, '*');
        if (Event.current.type == EventType.Repaint)
            Debug.Log("controls at frame " + Time.frameCount + " volume " + volume + " words " + words + " changed " + GUI.changed +
                      " secret of " + secret.Length);
    }

    // The player program's 320 x 480 screen turns to landscape for the screenshot; the
    // headless player's touch runs stay upright.
    void Start()
    {
        if (Screen.width < 480)
            Screen.orientation = ScreenOrientation.LandscapeRight;
    }

    void Update()
    {
        ++frame;
        if (frame == 9)
        {
            Application.CaptureScreenshot("controls.png");
            Debug.Log("screenshot at frame " + frame + " of " + Screen.width + "x" + Screen.height);
        }
        if (frame >= 12)
            Application.Quit();
    }
}
)";

    class ImmediateGUITextControlsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/Controls";
            const std::map<std::string, std::string> files = {
                {"project.json", R"({"name": "Controls", "levels": ["Scenes/Only.scene"]})"},
                {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0.0, 0.0, 0.25, 1.0]}]},
  {"name": "Controls", "components": [{"script": "Controls"}]}
]})"},
                {"Scripts/Controls.cs", kControls},
            };
            vireo_test::WriteProjectFiles(project, files);
            s_Bundle = (fs::path(s_Folder->Path()) / "bundle").string();
            fs::create_directories(s_Bundle);
            s_BuildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, s_Bundle,
                                                           s_Folder->Path() + "/builder.txt", s_BuildOutput);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        void SetUp() override { ASSERT_EQ(0, s_BuildStatus) << s_BuildOutput; }

        std::string Play(const std::string& name, const std::vector<std::string>& options)
        {
            std::string output;
            const int status =
                vireo_test::RunHeadlessBundle(VIREO_HEADLESS_PLAYER, s_Bundle, 14, options, s_Folder->Path() + "/home-" + name,
                                              s_Folder->Path() + "/" + name + ".txt", output);
            EXPECT_EQ(0, status) << output;
            EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
            return output;
        }

        // Plays the bundle with the real player program, headless on Mesa, and reads back the
        // screenshot its script takes.
        bool Screenshot(vireo_test::ScreenshotImage& image, std::string& output)
        {
            std::error_code error;
            const std::string program = s_Bundle + "/Vireo";
            if (!fs::exists(program))
            {
                fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
                if (error)
                    fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
            }
            // A fresh home: a screenshot left by an earlier run must not stand in for this one's.
            const std::string home = s_Folder->Path() + "/home-shot";
            fs::remove_all(home, error);
            fs::create_directories(home);
            const std::string out = s_Folder->Path() + "/shot.txt";
            const int status = RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                                      {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                                      {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                                      {"SDL_VIDEODRIVER", nullptr}},
                                          out);
            output = ReadFile(out);
            EXPECT_EQ(0, status) << output;
            for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
                if (i->path().filename() == "controls.png")
                    return vireo_test::ReadPNG(i->path().string(), image);
            return false;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Bundle, s_BuildOutput;
        static int s_BuildStatus;
    };

    ScopedTestFolder* ImmediateGUITextControlsRun::s_Folder = nullptr;
    std::string ImmediateGUITextControlsRun::s_Bundle, ImmediateGUITextControlsRun::s_BuildOutput;
    int ImmediateGUITextControlsRun::s_BuildStatus = -1;

    std::string Line(int frame, const char* rest) { return "controls at frame " + std::to_string(frame) + " " + rest; }

    // View points are half the GUI's pixels: the thumb at value 20 spans GUI x 79..93.
    TEST_F(ImmediateGUITextControlsRun, DraggingTheSliderThumbMovesTheValueByPixelsPerUnit)
    {
        const std::string output =
            Play("drag", {"--tap-at", "2", "43", "53", "--move-at", "3", "63", "53", "--release-at", "4"});
        EXPECT_NE(std::string::npos, output.find(Line(2, "volume 20 "))) << output;
        EXPECT_NE(std::string::npos, output.find(Line(3, "volume 20 "))) << output;
        // 20 points are 40 pixels, 20 units.
        EXPECT_NE(std::string::npos, output.find(Line(4, "volume 40 "))) << output;
        EXPECT_NE(std::string::npos, output.find(Line(9, "volume 40 "))) << output;
    }

    TEST_F(ImmediateGUITextControlsRun, TextTypedIntoTheKeyboardReturnsInTheFieldAndDoneReportsTheChange)
    {
        const std::string output =
            Play("type", {"--tap-at", "2", "50", "82", "--release-at", "3", "--type-at", "5", "xyz", "--return-at", "7"});
        EXPECT_NE(std::string::npos, output.find(Line(5, "volume 20 words abc changed False"))) << output;
        EXPECT_NE(std::string::npos, output.find(Line(6, "volume 20 words abcxyz changed False"))) << output;
        EXPECT_NE(std::string::npos, output.find(Line(7, "volume 20 words abcxyz changed False"))) << output;
        EXPECT_NE(std::string::npos, output.find(Line(8, "volume 20 words abcxyz changed True"))) << output;
        EXPECT_NE(std::string::npos, output.find(Line(9, "volume 20 words abcxyz changed False"))) << output;
    }

    // The password reaches the field, and nothing of it the log: neither the keyboard nor the
    // field echoes it.
    TEST_F(ImmediateGUITextControlsRun, ATypedPasswordReturnsInItsFieldAndNeverReachesTheLog)
    {
        const std::string output =
            Play("secret", {"--tap-at", "2", "50", "107", "--release-at", "3", "--type-at", "5", "hunter2", "--return-at", "7"});
        EXPECT_NE(std::string::npos, output.find(Line(7, "volume 20 words abc changed False secret of 0"))) << output;
        EXPECT_NE(std::string::npos, output.find(Line(8, "volume 20 words abc changed True secret of 7"))) << output;
        EXPECT_EQ(std::string::npos, output.find("hunter2")) << output;
    }

    // The pixel at GUI coordinates (origin top left, y down).
    const unsigned char* AtGUI(const vireo_test::ScreenshotImage& image, int x, int y)
    {
        return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    }

    std::string Show(const unsigned char* p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    }

    // The skin's images are flat panels: thumbs of 0.45 grey, tracks of 0.1 grey at 0.8 alpha
    // over the dark blue clear colour, edges aside.
    TEST_F(ImmediateGUITextControlsRun, TheScreenshotShowsTheSliderAndBothBarsOfTheScrollView)
    {
        vireo_test::ScreenshotImage image;
        std::string output;
        ASSERT_TRUE(Screenshot(image, output)) << output;
        ASSERT_EQ(480, image.width) << output;
        ASSERT_EQ(320, image.height) << output;
        EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
        struct Expected
        {
            int x, y;
            int r, b;
            const char* what;
        };
        const Expected expected[] = {
            {200, 94, 0, 64, "above the slider"},
            {200, 106, 20, 33, "the slider's track"},
            {86, 106, 115, 115, "the slider's thumb at 20"},
            {396, 165, 115, 115, "the vertical bar's thumb at the top"},
            {396, 225, 20, 33, "the vertical bar's track"},
            {322, 246, 115, 115, "the horizontal bar's thumb at the left"},
            {375, 246, 20, 33, "the horizontal bar's track"},
            {396, 246, 0, 64, "the corner between the bars"},
            {350, 200, 0, 64, "inside the view"},
            {420, 200, 0, 64, "right of the view"},
        };
        for (const Expected& e : expected)
        {
            const unsigned char* p = AtGUI(image, e.x, e.y);
            EXPECT_NEAR(e.r, p[0], 6) << e.what << " " << Show(p);
            EXPECT_NEAR(e.b, p[2], 6) << e.what << " " << Show(p);
        }
    }
}
