// A level script's OnGUI in the real player, on Data the data builder wrote from a project: a
// label, a button and a toggle drawn with the built-in game skin, and a box drawn with a style
// field whose background the scene sets. A tap on the button logs one click and leaves the GUI's
// mouse-used flag set; a tap beside it does neither; the screenshot shows the skin's button and
// the label's text, nothing outside their rectangles, and the box in the style's own background.
#include <gtest/gtest.h>

#include <png.h>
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

    size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    // The button at (20, 20, 120, 40), the label below it, the toggle below that; the screen's
    // clear colour is a dark blue.
    const char* const kPanel = R"(using VireoEngine;

public class Panel : MonoBehaviour
{
    // Its look comes from the scene: a yellow background of its own.
    public GUIStyle look;
    bool toggled;
    int frame;
    GUISkin firstSkin;

    void OnGUI()
    {
        // The built-in skin is one object in every pass.
        if (firstSkin == null)
            firstSkin = GUI.skin;
        else if (frame == 5 && Event.current.type == EventType.Repaint)
            Debug.Log("same skin " + ReferenceEquals(firstSkin, GUI.skin));
        if (frame == 1 && Event.current.type == EventType.Repaint)
            Debug.Log("skin " + GUI.skin.name + " button " + GUI.skin.button.name + " with " + GUI.skin.button.normal);
        if (GUI.Button(new Rect(20, 20, 120, 40), "Press"))
            Debug.Log("clicked at frame " + Time.frameCount);
        GUI.Label(new Rect(20, 80, 200, 30), "HHHH");
        GUI.Box(new Rect(250, 20, 50, 40), GUIContent.none, look);
        bool now = GUI.Toggle(new Rect(20, 120, 120, 20), toggled, "Check");
        if (now != toggled)
            Debug.Log("toggled " + now);
        toggled = now;
    }

    void Update()
    {
        ++frame;
        if (GUIUtility.mouseUsed)
            Debug.Log("mouse used at frame " + Time.frameCount);
        if (frame == 8)
        {
            Application.CaptureScreenshot("gui.png");
            Debug.Log("screenshot at frame " + frame + " of " + Screen.width + "x" + Screen.height);
        }
        if (frame >= 10)
            Application.Quit();
    }
}
)";

    // A 4 x 4 image all of one yellow.
    std::string YellowPng()
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 4;
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(4 * 4 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            pixels[i] = 255;
            pixels[i + 1] = 255;
            pixels[i + 2] = 0;
            pixels[i + 3] = 255;
        }
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
        return bytes;
    }

    class ImmediateGUIRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/Panel";
            const std::map<std::string, std::string> files = {
                {"project.json", R"({"name": "Panel", "levels": ["Scenes/Only.scene"]})"},
                {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0.0, 0.0, 0.25, 1.0]}]},
  {"name": "Panel", "components": [{"script": "Panel",
    "look": {"m_Normal": {"m_Background": {"asset": "Textures/Yellow.png"}, "m_TextColor": [1, 1, 1, 1]}}}]}
]})"},
                {"Scripts/Panel.cs", kPanel},
                {"Textures/Yellow.png", YellowPng()},
                {"Textures/Yellow.png.import", R"({"format": "RGBA32", "mipmaps": false, "wrap": "Clamp", "filter": "Point"})"},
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

        // Plays the bundle for 12 frames with a tap at frame 3 on (x, y); answers the log.
        std::string Play(const std::string& name, int x, int y, std::string* shot = nullptr)
        {
            const std::string home = s_Folder->Path() + "/home-" + name;
            std::string output;
            const int status = vireo_test::RunHeadlessBundle(VIREO_HEADLESS_PLAYER, s_Bundle, 12,
                                                             {"--tap-at", "3", std::to_string(x), std::to_string(y)},
                                                             home, s_Folder->Path() + "/" + name + ".txt", output);
            EXPECT_EQ(0, status) << output;
            if (shot != nullptr)
            {
                std::error_code error;
                for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
                    if (i->path().filename() == "gui.png")
                        *shot = i->path().string();
            }
            return output;
        }

        // Plays the bundle with the real player program, headless on Mesa, and reads back the
        // screenshot its script takes at frame 8.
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
            const std::string home = s_Folder->Path() + "/home-shot";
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
                if (i->path().filename() == "gui.png")
                    return vireo_test::ReadPNG(i->path().string(), image);
            return false;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Bundle, s_BuildOutput;
        static int s_BuildStatus;
    };

    ScopedTestFolder* ImmediateGUIRun::s_Folder = nullptr;
    std::string ImmediateGUIRun::s_Bundle, ImmediateGUIRun::s_BuildOutput;
    int ImmediateGUIRun::s_BuildStatus = -1;

    TEST_F(ImmediateGUIRun, ATapOnTheButtonClicksItOnceAndUsesTheMouse)
    {
        const std::string output = Play("on", 40, 20);
        EXPECT_EQ(1, CountOf(output, "clicked at frame")) << output;
        EXPECT_NE(std::string::npos, output.find("mouse used at frame")) << output;
        EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
        EXPECT_NE(std::string::npos, output.find("skin GameSkin button button")) << output;
        EXPECT_NE(std::string::npos, output.find("same skin True")) << output;
    }

    TEST_F(ImmediateGUIRun, ATapBesideTheButtonNeitherClicksNorUsesTheMouse)
    {
        const std::string output = Play("beside", 100, 20);
        EXPECT_EQ(0, CountOf(output, "clicked at frame")) << output;
        EXPECT_EQ(std::string::npos, output.find("mouse used at frame")) << output;
    }

    TEST_F(ImmediateGUIRun, ATapOnTheToggleTurnsItOn)
    {
        const std::string output = Play("toggle", 40, 65);
        EXPECT_EQ(1, CountOf(output, "toggled True")) << output;
        EXPECT_EQ(0, CountOf(output, "clicked at frame")) << output;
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

    bool IsInk(const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }

    TEST_F(ImmediateGUIRun, TheScreenshotShowsTheSkinButtonAndTheLabelTextInsideTheirRectangles)
    {
        vireo_test::ScreenshotImage image;
        std::string output;
        ASSERT_TRUE(Screenshot(image, output)) << output;
        ASSERT_GE(image.width, 240);
        ASSERT_GE(image.height, 160);
        EXPECT_NE(std::string::npos, output.find("screenshot at frame 8")) << output;
        EXPECT_EQ(std::string::npos, output.find("Unsupported")) << output;
        // The clear colour around the controls.
        const int clear[4][2] = {{10, 40}, {150, 40}, {60, 10}, {300, 90}};
        for (const auto& at : clear)
        {
            const unsigned char* p = AtGUI(image, at[0], at[1]);
            EXPECT_NEAR(0, p[0], 3) << at[0] << "," << at[1] << " " << Show(p);
            EXPECT_NEAR(64, p[2], 3) << at[0] << "," << at[1] << " " << Show(p);
        }
        // The button's panel (the skin image's grey fill, 0.3 of white) left of its text, and
        // its lighter edge on the rectangle's border.
        const unsigned char* fill = AtGUI(image, 28, 40);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(77, fill[c], 4) << "the button's fill " << Show(fill);
        const unsigned char* edge = AtGUI(image, 20, 40);
        EXPECT_NEAR(166, edge[0], 4) << "the button's edge " << Show(edge);
        // The button's text lies inside it, centred.
        int buttonInk = 0;
        for (int y = 22; y < 58; ++y)
            for (int x = 60; x < 100; ++x)
                buttonInk += IsInk(AtGUI(image, x, y)) ? 1 : 0;
        EXPECT_GT(buttonInk, 20) << "the button's text";
        // The label's text shows inside its padded rectangle and nowhere beside it.
        int inside = 0, outside = 0;
        for (int y = 70; y < 115; ++y)
            for (int x = 10; x < 240; ++x)
            {
                const bool ink = IsInk(AtGUI(image, x, y));
                if (x >= 22 && x < 218 && y >= 83 && y < 107)
                    inside += ink ? 1 : 0;
                else
                    outside += ink ? 1 : 0;
            }
        EXPECT_GT(inside, 40) << "the label's text";
        EXPECT_EQ(0, outside);
        // The script's own style field draws its box with the yellow background the scene gave it.
        for (const auto& at : {std::make_pair(252, 22), std::make_pair(275, 40), std::make_pair(297, 57)})
        {
            const unsigned char* p = AtGUI(image, at.first, at.second);
            EXPECT_NEAR(255, p[0], 4) << "the style field's background at " << at.first << "," << at.second << " " << Show(p);
            EXPECT_NEAR(255, p[1], 4) << Show(p);
            EXPECT_NEAR(0, p[2], 4) << Show(p);
        }
        const unsigned char* besideBox = AtGUI(image, 310, 40);
        EXPECT_NEAR(64, besideBox[2], 3) << "the clear colour beside the box " << Show(besideBox);
    }
}
