// A GUI text set from a script in the real player, headless: the screenshot before the script
// sets it has no text where the element stands, the one after shows its letters there. At
// start-up the script sees the main display as the display list's first element, and no
// message call fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kScorer = R"(using VireoEngine;
public class Scorer : MonoBehaviour
{
    public GUIText score;
    int frame;

    void Start()
    {
        Debug.Log("main display is element 0: " + (Display.main == Display.displays[0]));
    }

    void Update()
    {
        ++frame;
        if (frame == 3)
            Application.CaptureScreenshot("empty.png");
        if (frame == 4)
            score.text = "HHHH";
        if (frame == 6)
            Application.CaptureScreenshot("text.png");
        if (frame == 8)
            Application.Quit();
    }
}
)";

    std::map<std::string, std::string> Project()
    {
        return {
            {"project.json", R"({"name": "Text", "levels": ["Scenes/Only.scene"]})"},
            {"Scenes/Only.scene", R"({"objects": [
  {"name": "Score", "components": [
    {"class": "Transform", "m_LocalPosition": [0.2, 0.5, 0]},
    {"class": "GUIText", "m_Font": {"builtin": "Arial"}, "m_FontSize": 48, "m_Anchor": 3, "m_Color": [4294967295]}
  ]},
  {"name": "Camera", "components": [
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1]},
    {"class": "GUILayer"},
    {"script": "Scorer", "score": "Score"}
  ]}
]})"},
            {"Scripts/Scorer.cs", kScorer},
        };
    }

    // Bright pixels in the band right of the element's anchor, around its height.
    int Ink(const vireo_test::ScreenshotImage& image)
    {
        int ink = 0;
        for (int y = int(0.40 * image.height); y < int(0.60 * image.height); ++y)
            for (int x = int(0.2 * image.width); x < int(0.9 * image.width); ++x)
            {
                const unsigned char* p = image.At(x, y);
                ink += p[0] > 128 && p[1] > 128 && p[2] > 128 ? 1 : 0;
            }
        return ink;
    }
}

TEST(GUITextRun, TextSetByAScriptShowsInTheNextScreenshot)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "Text", Project());
    ASSERT_EQ(0, run.builderStatus) << run.builderLog;
    const std::string& output = run.output;
    ASSERT_EQ(0, run.status) << output;
    EXPECT_NE(std::string::npos, output.find("main display is element 0: True")) << output;
    EXPECT_EQ(std::string::npos, output.find("Couldn't call method")) << output;

    std::map<std::string, vireo_test::ScreenshotImage> shots;
    for (const char* name : {"empty.png", "text.png"})
    {
        const std::string path = vireo_test::FindScreenshot(run.home, name);
        if (!path.empty())
        {
            ASSERT_TRUE(vireo_test::ReadPNG(path, shots[name])) << path;
        }
    }
    ASSERT_EQ(2u, shots.size()) << output;
    EXPECT_EQ(0, Ink(shots["empty.png"]));
    EXPECT_GT(Ink(shots["text.png"]), 200);
}
