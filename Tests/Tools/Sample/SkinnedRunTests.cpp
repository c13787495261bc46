// The skinned level (Tools/DataBuilder/Scripting/SkinnedLevel.h) played by the real player
// program, headless: the frame's screenshot shows the strip bent by its script-turned bone, and
// the ball and the box dropped on the primitive plane and quad come to rest on them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tools/DataBuilder/Scripting/SampleLevel.h"
#include "Tools/DataBuilder/Scripting/SkinnedLevel.h"

namespace
{
    namespace fs = std::filesystem;

    using Image = vireo_test::ScreenshotImage;
    using vireo_test::ReadPNG;

    // The screen pixel of a world point on z = 0 for the sample camera.
    void Project(float x, float y, int width, int height, int& px, int& py)
    {
        // The camera sits on the negative z side and looks along +z, so negating its z gives the
        // distance to the plane z = 0. Nothing is subtracted from x and y, which makes the mapping
        // hold only for a camera at x = y = 0 without rotation.
        const float depth = -kSampleCameraPosition[2];
        const float t = std::tan(kSampleFieldOfView * 0.5f * 3.14159265f / 180.0f);
        const float aspect = float(width) / float(height);
        px = int(std::floor((x / depth / (t * aspect) + 1.0f) * 0.5f * float(width)));
        // Rows grow with world y: the origin lands on height / 2, and a higher point gets a larger
        // py.
        py = int(std::floor((y / depth / t + 1.0f) * 0.5f * float(height)));
    }

    // Each clear colour channel is rounded to a byte and may differ by 3 either way: 0.25 becomes
    // 64, so 61 to 67 pass.
    bool IsBackground(const unsigned char* p)
    {
        const int clear[3] = {int(kSampleClearColor[0] * 255 + 0.5f), int(kSampleClearColor[1] * 255 + 0.5f),
                              int(kSampleClearColor[2] * 255 + 0.5f)};
        return std::abs(p[0] - clear[0]) <= 3 && std::abs(p[1] - clear[1]) <= 3 && std::abs(p[2] - clear[2]) <= 3;
    }

    // Judges by dominance of red instead of an exact colour, so shading may vary: (120, 39, 0)
    // passes, (120, 40, 0) doesn't, as 120 isn't greater than 3 * 40.
    bool IsStrip(const unsigned char* p) { return p[0] > 100 && p[0] > 3 * p[1] && p[0] > 3 * p[2]; }

    std::string Show(const unsigned char* p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    }

    // One "drop" line of the player's log: the frame, its time and the heights of the ball and the
    // box.
    struct Drop
    {
        int frame = 0;
        float time = 0, ball = 0, box = 0;
    };

    // Builds and plays the level once for the whole suite; the tests only read the static results,
    // so their order doesn't matter.
    class SkinnedRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const vireo_test::BuiltLevelRun run =
                vireo_test::RunBuiltLevel(*s_Folder, "skinned", kSkinnedScreenshot, {"VireoEngine.dll", "VireoSample.dll"});
            s_BuilderStatus = run.builderStatus;
            s_BuilderOutput = run.builderLog;
            // Leaves s_Status at -1 and s_Drops empty, which is why each test asserts the
            // builder's status first and shows its log.
            if (s_BuilderStatus != 0)
                return;
            s_Status = run.status;
            s_Output = run.output;
            s_Screenshot = run.screenshot;
            std::stringstream lines(s_Output);
            std::string line;
            while (std::getline(lines, line))
            {
                Drop d;
                // All four values must parse; other log lines and cut-off ones are skipped. Log
                // order is kept, so front() is the first drop and back() the last.
                if (std::sscanf(line.c_str(), "drop %d %f %f %f", &d.frame, &d.time, &d.ball, &d.box) == 4)
                    s_Drops.push_back(d);
            }
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
            // Set-up appends to s_Drops, so a suite repeated in the same process would otherwise
            // mix two runs.
            s_Drops.clear();
            s_Screenshot.clear();
        }

        static ScopedTestFolder* s_Folder;
        static int s_BuilderStatus, s_Status;
        static std::string s_BuilderOutput, s_Output, s_Screenshot;
        static std::vector<Drop> s_Drops;
    };

    ScopedTestFolder* SkinnedRun::s_Folder = nullptr;
    int SkinnedRun::s_BuilderStatus = -1, SkinnedRun::s_Status = -1;
    std::string SkinnedRun::s_BuilderOutput, SkinnedRun::s_Output, SkinnedRun::s_Screenshot;
    std::vector<Drop> SkinnedRun::s_Drops;

    TEST_F(SkinnedRun, ScreenshotShowsTheStripBentByItsBone)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
        EXPECT_EQ(0, s_Status) << s_Output;
        EXPECT_EQ(std::string::npos, s_Output.find("OpenGLES error")) << s_Output;
        EXPECT_EQ(std::string::npos, s_Output.find("Number of bind poses")) << s_Output;
        ASSERT_FALSE(s_Screenshot.empty()) << s_Output;
        Image image;
        ASSERT_TRUE(ReadPNG(s_Screenshot, image)) << s_Screenshot;
        int x = 0, y = 0;
        // The lower half stands where it was; the upper half has left the vertical...
        Project(0.0f, -0.5f, image.width, image.height, x, y);
        EXPECT_TRUE(IsStrip(image.At(x, y))) << "lower half " << Show(image.At(x, y));
        Project(0.0f, 0.8f, image.width, image.height, x, y);
        EXPECT_TRUE(IsBackground(image.At(x, y))) << "where the upper half stood " << Show(image.At(x, y));
        // ... for the x axis on one side.
        int lx = 0, rx = 0, ly = 0;
        Project(-0.75f, 0.0f, image.width, image.height, lx, ly);
        Project(0.75f, 0.0f, image.width, image.height, rx, ly);
        // Exactly one side may show the strip. Both or neither fails, while the direction of the
        // bend is left open.
        EXPECT_NE(IsStrip(image.At(lx, ly)), IsStrip(image.At(rx, ly))) << Show(image.At(lx, ly)) << " " << Show(image.At(rx, ly));
    }

    TEST_F(SkinnedRun, BallAndBoxComeToRestOnThePrimitivePlaneAndTheScriptsQuad)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
        ASSERT_FALSE(s_Drops.empty()) << s_Output;
        const Drop& last = s_Drops.back();
        // Fatal, because in a shorter run the bodies could still be falling and the heights below
        // would mean nothing.
        ASSERT_GT(last.time, 1.2f) << "long enough to fall " << kDropHeight;
        EXPECT_NEAR(0.5f, last.ball, 0.05f) << "the sphere rests at its radius";
        EXPECT_NEAR(0.5f, last.box, 0.05f) << "the box rests on the quad";
        // The first logged height mustn't lie above the drop height; the 0.01 only absorbs
        // rounding.
        EXPECT_LT(s_Drops.front().ball, kDropHeight + 0.01f);
    }
}
