// The README's example scenes, read from README.md itself (each fenced block after a line
// "<!-- example: PATH -->" is the project file PATH), built into a project and played by the
// real player program, headless: the particles drawn with the built-in particle material and
// the text mesh drawn with its font's material show on the screenshot a probe script takes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    // Takes "probe.png" at frame 10 and quits three frames later.
    const char* const kProbe = R"(using VireoEngine;
public class ScreenshotProbe : MonoBehaviour
{
    int frame;
    void Update()
    {
        ++frame;
        if (frame == 10)
            Application.CaptureScreenshot("probe.png");
        if (frame == 13)
            Application.Quit();
    }
}
)";

    std::map<std::string, std::string> ReadmeExamples()
    {
        std::ifstream readme(VIREO_SOURCE_FOLDER "/README.md");
        std::map<std::string, std::string> examples;
        const std::string marker = "<!-- example: ";
        std::string line, path;
        bool inBlock = false;
        while (std::getline(readme, line))
        {
            if (inBlock)
            {
                if (line == "```")
                {
                    inBlock = false;
                    path.clear();
                }
                else
                    examples[path] += line + "\n";
            }
            else if (line.compare(0, marker.size(), marker) == 0 && line.size() > marker.size() + 4)
                path = line.substr(marker.size(), line.size() - marker.size() - 4);
            else if (!path.empty() && line.compare(0, 3, "```") == 0)
                inBlock = true;
        }
        return examples;
    }

    // The pixel of a world point for the example's camera: at (0, 0, -5) looking along +z with
    // the default 60-degree vertical field of view.
    void Project(double x, double y, const vireo_test::ScreenshotImage& picture, int& px, int& py)
    {
        const double halfHeight = 5.0 * std::tan(30.0 * M_PI / 180.0);
        const double halfWidth = halfHeight * picture.width / picture.height;
        px = int(std::floor((0.5 + x / (2.0 * halfWidth)) * picture.width));
        py = int(std::floor((0.5 + y / (2.0 * halfHeight)) * picture.height));
    }
}

TEST(ReadmeExampleRun, TheParticleAndTextMeshSceneDrawsInThePlayer)
{
    const std::map<std::string, std::string> examples = ReadmeExamples();
    ASSERT_EQ(1u, examples.count("Scenes/Main.scene")) << "the README's example scene";

    ScopedTestFolder folder;
    const std::string project = folder.Path() + "/Project", bundle = folder.Path() + "/bundle";
    nlohmann::json scene = nlohmann::json::parse(examples.at("Scenes/Main.scene"));
    for (nlohmann::json& object : scene["objects"])
        if (object["name"] == "Main Camera")
            object["components"].push_back({{"script", "ScreenshotProbe"}});
    std::map<std::string, std::string> files = examples;
    files["Scenes/Main.scene"] = scene.dump(2);
    files["project.json"] = R"({"name": "ReadmeExample", "levels": ["Scenes/Main.scene"]})";
    files["Scripts/ScreenshotProbe.cs"] = kProbe;
    vireo_test::WriteProjectFiles(project, files);
    fs::create_directories(project + "/Fonts");
    fs::copy_file(VIREO_TEST_FONT_FILE, project + "/Fonts/Title.ttf");

    std::string log;
    ASSERT_EQ(0, vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle, folder.Path() + "/builder.txt", log))
        << log;
    EXPECT_EQ("", log) << "no warning for the example";
    const std::string program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle);
    const std::string home = folder.Path() + "/home", out = folder.Path() + "/out.txt";
    fs::create_directories(home);
    const int status =
        RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                               {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                               {"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", "dummy"}},
                   out);
    const std::string output = ReadFile(out);
    ASSERT_EQ(0, status) << output;
    std::string shot;
    std::error_code error;
    for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
        if (i->path().filename() == "probe.png")
            shot = i->path().string();
    vireo_test::ScreenshotImage picture;
    ASSERT_TRUE(!shot.empty() && vireo_test::ReadPNG(shot, picture)) << output;

    // The clear colour (0.1, 0.1, 0.3) in a corner and beside the sparks.
    int x = 0, y = 0;
    for (const auto& point : {std::make_pair(-1.4, -2.5), std::make_pair(1.2, -0.5)})
    {
        Project(point.first, point.second, picture, x, y);
        const unsigned char* p = picture.At(x, y);
        EXPECT_NEAR(26, int(p[0]), 3) << point.first << ", " << point.second;
        EXPECT_NEAR(26, int(p[1]), 3) << point.first << ", " << point.second;
        EXPECT_NEAR(77, int(p[2]), 3) << point.first << ", " << point.second;
    }
    // Halfway up the column the sparks rise through: the start colour (255, 128, 0) over the
    // clear colour, by the soft disc's alpha.
    Project(0.0, -0.8, picture, x, y);
    const unsigned char* spark = picture.At(x, y);
    EXPECT_GT(int(spark[0]), 180) << "red of the sparks";
    EXPECT_GT(int(spark[0]), int(spark[1]) + 50) << "orange, not white";
    EXPECT_GT(int(spark[1]), int(spark[2]) + 30) << "orange, not the blue behind";
    // The title's white glyphs along the line through its middle, and only there.
    int titleRow = 0, emptyRow = 0;
    Project(0.0, 1.5, picture, x, titleRow);
    Project(0.0, 2.3, picture, x, emptyRow);
    int white = 0, whiteAbove = 0;
    for (int column = 0; column < picture.width; ++column)
    {
        for (int dy = -2; dy <= 2; ++dy)
        {
            const unsigned char* p = picture.At(column, titleRow + dy);
            white += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
        const unsigned char* q = picture.At(column, emptyRow);
        whiteAbove += q[0] > 200 && q[1] > 200 && q[2] > 200 ? 1 : 0;
    }
    EXPECT_GT(white, 40) << "the text mesh's glyphs";
    EXPECT_EQ(0, whiteAbove) << "nothing white above the title";
}
