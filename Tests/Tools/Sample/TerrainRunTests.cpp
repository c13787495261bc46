// The terrain level (Tools/DataBuilder/Scripting/TerrainLevel.h) played by the real player
// program, headless: the asset loads and collides, the ball comes to rest on the hill's top and
// is drawn there, a ray meets the tree's capsule, and the level's CullAllTerrains hears the
// main camera's mask once per cull and never the blind camera's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"
#include "Tools/DataBuilder/Scripting/TerrainLevel.h"

namespace
{
    namespace fs = std::filesystem;

    using Image = vireo_test::ScreenshotImage;
    using vireo_test::ReadPNG;

    // to_string prints the bytes as numbers; streamed directly, an unsigned char would come out as
    // a character.
    std::string Show(const unsigned char* p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    }

    bool IsBackground(const unsigned char* p)
    {
        // Compares rounded bytes and stops at the first channel more than 3 off: a clear value of
        // 0.5 becomes 128, so 125 to 131 pass.
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(p[c]) - int(kTerrainClearColor[c] * 255 + 0.5f)) > 3)
                return false;
        return true;
    }

    // One build and one play serve all the tests, which pick their evidence out of the shared log
    // by line prefix or open the screenshot.
    class TerrainRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const vireo_test::BuiltLevelRun run =
                vireo_test::RunBuiltLevel(*s_Folder, "terrain", kTerrainScreenshot, {"VireoEngine.dll", "VireoSample.dll", "VireoTerrainSample.dll"});
            s_BuilderStatus = run.builderStatus;
            s_BuilderOutput = run.builderLog;
            // The player's status stays -1 and its output empty after a failed build, so a test
            // has to assert s_BuilderStatus before it reads anything else.
            if (s_BuilderStatus != 0)
                return;
            s_Status = run.status;
            s_Output = run.output;
            s_Screenshot = run.screenshot;
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
            s_Screenshot.clear();
        }

        // Collects, in log order, the lines that begin with the prefix. The callers' trailing
        // space is part of the match, so "ball " doesn't take in a line that starts with "balls".
        static std::vector<std::string> Lines(const char* prefix)
        {
            std::vector<std::string> found;
            std::stringstream lines(s_Output);
            std::string line;
            while (std::getline(lines, line))
                if (line.compare(0, std::strlen(prefix), prefix) == 0)
                    found.push_back(line);
            return found;
        }

        static ScopedTestFolder* s_Folder;
        static int s_BuilderStatus, s_Status;
        static std::string s_BuilderOutput, s_Output, s_Screenshot;
    };

    ScopedTestFolder* TerrainRun::s_Folder = nullptr;
    int TerrainRun::s_BuilderStatus = -1, TerrainRun::s_Status = -1;
    std::string TerrainRun::s_BuilderOutput, TerrainRun::s_Output, TerrainRun::s_Screenshot;

    TEST_F(TerrainRun, BallRestsOnTheHillAndARayMeetsTheTreesCapsule)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
        EXPECT_EQ(0, s_Status) << s_Output;
        EXPECT_EQ(std::string::npos, s_Output.find("is null")) << s_Output;
        EXPECT_EQ(std::string::npos, s_Output.find("prefab is missing")) << s_Output;
        const std::vector<std::string> balls = Lines("ball ");
        // Enough frames for the ball to have settled; it also makes balls.back() below valid.
        ASSERT_GT(balls.size(), 60u) << s_Output;
        int frame = 0;
        float time = 0, y = 0;
        // The last line holds the resting state, and all three numbers have to parse before time
        // and y are used.
        ASSERT_EQ(3, std::sscanf(balls.back().c_str(), "ball %d %f %f", &frame, &time, &y)) << balls.back();
        EXPECT_GT(time, 1.0f) << "long enough to fall " << kTerrainDropHeight;
        // The middle of the flat top: the interpolated height there plus the radius.
        EXPECT_NEAR(kTerrainTopHeight + kTerrainBallRadius, y, 0.05f) << s_Output;
        const std::vector<std::string> trees = Lines("tree ");
        // The ray's result must be logged exactly once, so a repeated or absent line fails before
        // trees[0] is read.
        ASSERT_EQ(1u, trees.size()) << s_Output;
        char name[64] = {};
        float hit = 0;
        // %63s leaves the last of the 64 bytes for the terminator.
        ASSERT_EQ(2, std::sscanf(trees[0].c_str(), "tree %63s %f", name, &hit)) << trees[0];
        EXPECT_STREQ("Terrain", name) << "a tree hit reports the terrain collider";
        EXPECT_NEAR(kTerrainTreeTop, hit, 0.01f) << "the top of the capsule, not the ground at 0";
    }

    TEST_F(TerrainRun, CullAllTerrainsHearsTheMainCamerasMaskOncePerCull)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
        const std::vector<std::string> culls = Lines("cull ");
        // The script's "ball " lines serve as the frame count.
        const size_t frames = Lines("ball ").size();
        ASSERT_GT(frames, 0u) << s_Output;
        // The slack of 2 allows for frames at the ends of the run that log one line but not the
        // other. A second camera's culls would go far past it: 100 frames would give about 200
        // lines.
        EXPECT_NEAR(double(frames), double(culls.size()), 2.0) << "one cull a frame, by the main camera alone";
        // The whole line is compared, so a cull with another camera's mask fails here even if the
        // count fits.
        for (const std::string& line : culls)
            ASSERT_EQ("cull " + std::to_string(kTerrainCullingMask), line);
    }

    TEST_F(TerrainRun, ScreenshotShowsTheBallOnTheHill)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
        ASSERT_FALSE(s_Screenshot.empty()) << s_Output;
        EXPECT_EQ(std::string::npos, s_Output.find("OpenGLES error")) << s_Output;
        Image image;
        ASSERT_TRUE(ReadPNG(s_Screenshot, image)) << s_Screenshot;
        // The camera stands at the ball's resting height: the ball fills the middle of the screen.
        const unsigned char* middle = image.At(image.width / 2, image.height / 2);
        EXPECT_GT(middle[0], 100) << Show(middle);
        // Together these ask for a clearly red pixel. The division is on integers: with red at 200
        // the limit is 66, so green and blue may reach 65.
        EXPECT_LT(middle[1], middle[0] / 3) << Show(middle);
        EXPECT_LT(middle[2], middle[0] / 3) << Show(middle);
        // Nothing draws the terrain itself, nor anything above the ball.
        const unsigned char* above = image.At(image.width / 2, image.height * 7 / 8);
        EXPECT_TRUE(IsBackground(above)) << Show(above);
    }
}
