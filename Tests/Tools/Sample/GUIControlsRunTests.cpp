// Script-side GUI controls in the real player, on Data the data builder wrote from a project.
// A level script lays out a column with a button and a slider inside a fixed area, draws a
// three-item toolbar of the built-in game skin at (20, 200, 300, 40) and a window at
// (340, 20, 120, 100) that drags by any point. Headless with the player's touch frames: a tap on
// the toolbar's second item selects it, a drag of the slider moves its value by its pixels per
// unit, a drag of the window keeps it at its new place in the next frames.
// On Mesa (and again in a true ES 2.0 context): the toolbar's picture at 480 x 320.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kControls = R"(using VireoEngine;

public class Controls : MonoBehaviour
{
    Rect window = new Rect(340, 20, 120, 100);
    int selected;
    float volume = 50f;
    int frame;

    void OnGUI()
    {
        GUILayoutControls.BeginFixedArea(new Rect(20, 20, 200, 150));
        GUILayoutControls.BeginColumn();
        if (GUILayoutControls.Button("Go", GUILayoutControls.WidthOption(120), GUILayoutControls.HeightOption(40)))
            Debug.Log("clicked at frame " + Time.frameCount);
        GUILayoutControls.FixedGap(10);
        // The skin's 12-pixel thumb on a 112-pixel track: one pixel per unit.
        float v = GUILayoutControls.HorizontalSlider(volume, 0f, 100f, GUILayoutControls.WidthOption(112));
        if (v != volume)
            Debug.Log("volume " + v + " at frame " + Time.frameCount);
        volume = v;
        GUILayoutControls.Label("Column");
        GUILayoutControls.EndColumn();
        GUILayoutControls.EndFixedArea();

        int now = GUI.Toolbar(new Rect(20, 200, 300, 40), selected, new string[] { "One", "Two", "Three" });
        if (now != selected)
            Debug.Log("selected " + now + " at frame " + Time.frameCount);
        selected = now;

        window = GUI.Window(1, window, Contents, "Panel");
        if (Event.current.type == EventType.Repaint)
            Debug.Log("gui at frame " + Time.frameCount + " window " + window.x + " " + window.y);
    }

    void Contents(int id)
    {
        GUI.DragWindow();
    }

    void Update()
    {
        ++frame;
        if (frame == 6)
        {
            Application.CaptureScreenshot("controls.png");
            Debug.Log("screenshot of " + Screen.width + "x" + Screen.height);
        }
        if (frame >= 12)
            Application.Quit();
    }
}
)";

    // Headless the player's view is a portrait one; the picture is taken in landscape left.
    std::map<std::string, std::string> Project(bool landscape = false)
    {
        return {
            {"project.json", landscape ? R"({"name": "Controls", "levels": ["Scenes/Only.scene"],
  "settings": {"PlayerSettings": {"defaultScreenOrientation": 3}}})"
                                       : R"({"name": "Controls", "levels": ["Scenes/Only.scene"]})"},
            {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0.0, 0.0, 0.25, 1.0]}]},
  {"name": "Controls", "components": [{"script": "Controls"}]}
]})"},
            {"Scripts/Controls.cs", kControls},
        };
    }

    class GUIControlsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/Controls";
            vireo_test::WriteProjectFiles(project, Project());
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

        // Plays the bundle headless for 12 frames with the touch options; answers the log.
        std::string Play(const std::string& name, const std::vector<std::string>& touches)
        {
            std::string output;
            const int status =
                vireo_test::RunHeadlessBundle(VIREO_HEADLESS_PLAYER, s_Bundle, 12, touches, s_Folder->Path() + "/home-" + name,
                                              s_Folder->Path() + "/" + name + ".txt", output);
            EXPECT_EQ(0, status) << output;
            EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
            return output;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Bundle, s_BuildOutput;
        static int s_BuildStatus;
    };

    ScopedTestFolder* GUIControlsRun::s_Folder = nullptr;
    std::string GUIControlsRun::s_Bundle, GUIControlsRun::s_BuildOutput;
    int GUIControlsRun::s_BuildStatus = -1;

    // View points are half the GUI's pixels.
    TEST_F(GUIControlsRun, ATapOnTheSecondToolbarItemSelectsIt)
    {
        const std::string output = Play("toolbar", {"--tap-at", "3", "85", "110"});
        EXPECT_NE(std::string::npos, output.find("selected 1 at frame")) << output;
        EXPECT_EQ(std::string::npos, output.find("selected 0 at frame")) << output;
        EXPECT_EQ(std::string::npos, output.find("clicked at frame")) << output;
    }

    TEST_F(GUIControlsRun, ATapOnTheLaidOutButtonClicksIt)
    {
        const std::string output = Play("button", {"--tap-at", "3", "40", "20"});
        EXPECT_NE(std::string::npos, output.find("clicked at frame")) << output;
        EXPECT_EQ(std::string::npos, output.find("selected ")) << output;
    }

    // The laid-out slider lies below the button and the gap, at GUI y 76 to 84; a press on its
    // track left of the thumb centres the thumb under the finger, and a drag of 15 points (30
    // GUI pixels) moves it 30 units at one pixel per unit.
    TEST_F(GUIControlsRun, DraggingTheLaidOutSliderMovesItsValueByPixelsPerUnit)
    {
        const std::string output =
            Play("slider", {"--tap-at", "2", "25", "40", "--move-at", "3", "40", "40", "--release-at", "4"});
        EXPECT_NE(std::string::npos, output.find("volume 23 at frame")) << output;
        EXPECT_NE(std::string::npos, output.find("volume 53 at frame")) << output;
        EXPECT_EQ(std::string::npos, output.find("clicked at frame")) << output;
        EXPECT_EQ(std::string::npos, output.find("selected ")) << output;
    }

    TEST_F(GUIControlsRun, AWindowDraggedByItsTitleKeepsItsNewPlace)
    {
        const std::string output =
            Play("drag", {"--tap-at", "2", "200", "15", "--move-at", "3", "180", "35", "--release-at", "4"});
        EXPECT_NE(std::string::npos, output.find("gui at frame 1 window 340 20")) << output;
        EXPECT_NE(std::string::npos, output.find("gui at frame 4 window 300 60")) << output;
        EXPECT_NE(std::string::npos, output.find("gui at frame 6 window 300 60")) << output;
        EXPECT_NE(std::string::npos, output.find("gui at frame 8 window 300 60")) << output;
    }

    // GUI coordinates: origin top left, y down.
    const unsigned char* AtGUI(const vireo_test::ScreenshotImage& image, int x, int y)
    {
        return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    }

    std::string Show(const unsigned char* p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    }

    bool IsInk(const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }

    TEST(GUIControlsPicture, TheToolbarShowsThreeSegmentsWithTheSelectedOneOn)
    {
        ScopedTestFolder folder;
        const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "Controls", Project(true));
        ASSERT_EQ(0, run.builderStatus) << run.builderLog;
        const std::string& output = run.output;
        ASSERT_EQ(0, run.status) << output;
        EXPECT_NE(std::string::npos, output.find("screenshot of 480x320")) << output;
        vireo_test::ScreenshotImage image;
        const std::string shot = vireo_test::FindScreenshot(run.home, "controls.png");
        ASSERT_TRUE(!shot.empty() && vireo_test::ReadPNG(shot, image)) << output;
        ASSERT_EQ(480, image.width);
        ASSERT_EQ(320, image.height);

        // The expected picture of the toolbar's band: the items where the grid places them in
        // (20, 200, 300, 40) with the skin button's margins of 4 (x and width rounded, so
        // neighbours keep whole-pixel gaps), the skin's fill inside them, the selected first
        // item in its "on" look, the clear colour in the gaps and around. Edges and the
        // centred texts are not compared.
        struct Item
        {
            int x0, x1;
        };
        const Item items[3] = {{20, 117}, {121, 219}, {223, 320}};
        const int top = 200, bottom = 240;
        int compared = 0, wrong = 0;
        std::string firstWrong;
        auto expect = [&](bool ok, int x, int y, const char* what, const unsigned char* p) {
            ++compared;
            if (ok)
                return;
            if (++wrong <= 5)
                firstWrong += std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y) + " " + Show(p) + "; ";
        };
        for (int y = top - 8; y < bottom + 8; ++y)
            for (int x = 8; x < 332; ++x)
            {
                const unsigned char* p = AtGUI(image, x, y);
                int inItem = -1;
                bool onEdge = false;
                for (int i = 0; i < 3; ++i)
                {
                    if (x >= items[i].x0 - 1 && x <= items[i].x1 && y >= top - 1 && y <= bottom)
                    {
                        inItem = i;
                        onEdge = x <= items[i].x0 || x >= items[i].x1 - 1 || y <= top || y >= bottom - 1;
                    }
                }
                if (inItem < 0)
                {
                    expect(p[0] <= 3 && p[1] <= 3 && std::abs(int(p[2]) - 64) <= 3, x, y, "clear colour", p);
                    continue;
                }
                const int middle = (items[inItem].x0 + items[inItem].x1) / 2;
                if (onEdge || (std::abs(x - middle) < 28 && y > top + 8 && y < bottom - 8))
                    continue;
                if (inItem == 0)
                    expect(p[2] > p[0] + 30 && p[2] > 100, x, y, "selected fill", p);
                else
                    expect(std::abs(int(p[0]) - 77) <= 4 && std::abs(int(p[1]) - 77) <= 4 && std::abs(int(p[2]) - 77) <= 4, x, y,
                           "item fill", p);
            }
        EXPECT_GT(compared, 10000);
        EXPECT_LE(wrong, compared / 200) << wrong << " of " << compared << " pixels differ: " << firstWrong;
        // The texts lie inside their items.
        for (const Item& item : items)
        {
            int ink = 0;
            for (int y = top + 4; y < bottom - 4; ++y)
                for (int x = item.x0 + 4; x < item.x1 - 4; ++x)
                    ink += IsInk(AtGUI(image, x, y)) ? 1 : 0;
            EXPECT_GT(ink, 20) << "the text of the item at " << item.x0;
        }
    }
}
