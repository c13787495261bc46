// The showcase level (ShowcaseLevel.h) played by the real player program, headless: the order
// its scripts wake in, the quality switch its script makes, and the two screenshots it takes,
// read back by libpng and compared with what the scene's description gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Tools/Showcase/ShowcaseLevel.h"

namespace
{
    namespace fs = std::filesystem;

    using Image = vireo_test::ScreenshotImage;
    using vireo_test::ReadPNG;

    // Clamps to 0..1, then rounds to the nearest byte: 0.5 gives 127.5 and so 128, 0.25 gives
    // 63.75 and so 64, and 1.4 is cut to 255.
    int ToByte(double value) { return int(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0)); }

    struct Colour
    {
        int c[3];
    };
    // The scale is applied before clamping and rounding. The sky colour (0.5, 0.25, 0.75) at scale
    // 0.5 becomes (64, 32, 96).
    Colour Bytes(const float rgb[3], double scale = 1.0)
    {
        return {{ToByte(rgb[0] * scale), ToByte(rgb[1] * scale), ToByte(rgb[2] * scale)}};
    }
    Colour Grey(double value) { return {{ToByte(value), ToByte(value), ToByte(value)}}; }

    // Reads three bytes and leaves out alpha; the pointer must not be null, so the tests check it
    // first.
    std::string Show(const unsigned char* p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    }

    // Where a world point lands on the screen: the camera looks along +z with no turn.
    const unsigned char* PixelOf(const Image& image, double x, double y, double z)
    {
        // The point relative to the camera. With no turn, ez is the depth in front of the camera
        // and must not be zero, as the next steps divide by it.
        const double ex = x - kShowcaseCameraPosition[0], ey = y - kShowcaseCameraPosition[1], ez = z - kShowcaseCameraPosition[2];
        // Half the vertical field of view: tan(30 degrees), about 0.577, is half the height of the
        // view at depth 1.
        const double t = std::tan(kShowcaseFieldOfView * 0.5 * M_PI / 180.0);
        const double aspect = double(image.width) / double(image.height);
        // Dividing by depth and half width gives -1..1 across the screen, which is then mapped to
        // 0..width. On a 640 by 480 picture kOpenFace has ex = -0.7 and ez = 2.5, which gives
        // -0.364 and so column 203; its row works out as 256. Rows count from the bottom, as y
        // grows upwards.
        const int px = int(std::floor((ex / ez / (t * aspect) + 1.0) * 0.5 * image.width));
        const int py = int(std::floor((ey / ez / t + 1.0) * 0.5 * image.height));
        // Off-screen points give null rather than a wrong pixel; ExpectColour reports that as a
        // failure of its own.
        if (px < 0 || py < 0 || px >= image.width || py >= image.height)
            return nullptr;
        return image.At(px, py);
    }

    // Compares red, green and blue, with 4 steps of 255 allowed for rounding on the way to the
    // picture. The ASSERT leaves only this helper, so the calling test goes on to its next check.
    void ExpectColour(const Colour& expected, const unsigned char* p, const std::string& what, int tolerance = 4)
    {
        ASSERT_NE(nullptr, p) << what << " is off the screen";
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected.c[c], int(p[c]), tolerance) << what << " is " << Show(p) << ", channel " << c;
    }

    // Points of the scene. The cube's front face lies at z = -0.5, the quad at z = -1.
    const double kFaceZ = -0.5, kQuadZ = -1.0;
    // On the front face, left of the quad (on a portrait screen too).
    const double kOpenFace[3] = {-0.7, 0.1, kFaceZ};
    // On the quad, with the cube's front face behind it.
    const double kQuadOverCube[3] = {-0.16, 0.1, kQuadZ};
    // On the quad, with only the sky behind it.
    const double kQuadOverSky[3] = {0.3, 0.25, kQuadZ};

    const unsigned char* At(const Image& image, const double p[3]) { return PixelOf(image, p[0], p[1], p[2]); }

    // Writing and playing the level is slow, so it happens once for the whole suite. The results
    // are kept in static members, which the tests only read; SetUp fails a test if either program
    // failed.
    class ShowcaseRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            // The player is placed beside its "Data" folder, and the writer then fills that same
            // folder.
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            const fs::path managed = bundle / "Data" / "Managed";
            // Passing an error_code makes the filesystem calls report through it instead of
            // throwing out of the suite's set-up.
            std::error_code error;
            fs::create_directories(managed, error);
            const std::string program = (bundle / "Vireo").string();
            // A hard link avoids copying the program, but it can't cross file systems, so a real
            // copy is made when linking fails.
            fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
            if (error)
                fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
            // The assemblies must be in place before the writer starts, because it reads them from
            // this folder.
            for (const char* assembly : {"VireoEngine.dll", "VireoShowcase.dll", "VireoScript.Lang.dll"})
                fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, managed / assembly, error);
            const std::string home = (fs::path(s_Folder->Path()) / "home").string();
            fs::create_directories(home, error);
            // Home and the XDG folders all point into the temporary folder, so what the player
            // saves there stays apart from the user's own files and can be found below.
            const EnvironmentChanges changes = {{"HOME", home.c_str()},           {"XDG_DATA_HOME", home.c_str()},
                                                {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                                {"SDL_VIDEODRIVER", nullptr},      {"WAYLAND_DISPLAY", nullptr},
                                                {"DISPLAY", nullptr}};
            const std::string log = s_Folder->Path() + "/writer.txt";
            // The writer has to finish before the player starts, as the player loads what it
            // wrote. If it fails, s_Status keeps its -1 and SetUp prints the writer's log.
            s_WriterStatus = WaitForProgram(StartProgram({VIREO_SHOWCASE_WRITER, (bundle / "Data").string()}, changes, log));
            s_WriterOutput = ReadFile(log);
            if (s_WriterStatus != 0)
                return;
            const std::string out = s_Folder->Path() + "/player.txt";
            s_Status = WaitForProgram(StartProgram({program}, changes, out));
            s_Output = ReadFile(out);
            // The player picks the folder for its pictures below home, so the whole tree is
            // searched by file name. A picture that isn't found leaves its path empty.
            for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
            {
                if (i->path().filename() == "before.png")
                    s_Before = i->path().string();
                if (i->path().filename() == "after.png")
                    s_After = i->path().string();
            }
        }

        static void TearDownTestSuite()
        {
            // The temporary folder must outlive the tests, since they open the pictures in it by
            // path.
            delete s_Folder;
            s_Folder = nullptr;
        }

        void SetUp() override
        {
            // A fatal failure here keeps the test's body from running. The writer is checked
            // first, because its failure is also why the player would not have run.
            ASSERT_EQ(0, s_WriterStatus) << s_WriterOutput;
            ASSERT_EQ(0, s_Status) << s_Output;
        }

        // Equal sizes are required so that one scene point falls on the same pixel in both
        // pictures; very small pictures are refused.
        static bool Pictures(Image& before, Image& after)
        {
            return ReadPNG(s_Before, before) && ReadPNG(s_After, after) && before.width > 16 && before.height > 16 &&
                   after.width == before.width && after.height == before.height;
        }

        static ScopedTestFolder* s_Folder;
        static int s_WriterStatus, s_Status;
        static std::string s_WriterOutput, s_Output, s_Before, s_After;
    };

    ScopedTestFolder* ShowcaseRun::s_Folder = nullptr;
    // -1 stands for "not run", so a program that never started can't pass for one that succeeded
    // with 0.
    int ShowcaseRun::s_WriterStatus = -1, ShowcaseRun::s_Status = -1;
    std::string ShowcaseRun::s_WriterOutput, ShowcaseRun::s_Output, ShowcaseRun::s_Before, ShowcaseRun::s_After;

    TEST_F(ShowcaseRun, ScriptsWakeByExecutionOrderAndScriptsSwitchTheQualityLevel)
    {
        // A clone's scripts wake by execution order (the level's own by instance ID).
        const size_t cloned = s_Output.find("cloning Wakers\n");
        ASSERT_NE(std::string::npos, cloned) << s_Output;
        // The search begins at the cloning message because the level's own "Wakers" log the same
        // lines earlier, and those wake in another order.
        const size_t early = s_Output.find("awake early\n", cloned), late = s_Output.find("awake late\n", cloned);
        ASSERT_NE(std::string::npos, early) << s_Output;
        ASSERT_NE(std::string::npos, late) << s_Output;
        EXPECT_LT(early, late) << "order -100 wakes before order 0";
        // The two quality lines show the level the player started with and the one the director
        // switched to.
        EXPECT_NE(std::string::npos, s_Output.find("quality 3 of 6\n")) << s_Output;
        EXPECT_NE(std::string::npos, s_Output.find("quality now 0 Fastest\n")) << s_Output;
        EXPECT_NE(std::string::npos, s_Output.find("VireoScript.Lang.dll into Vireo Child Domain")) << s_Output;
        EXPECT_EQ(std::string::npos, s_Output.find("OpenGLES error")) << s_Output;
    }

    TEST_F(ShowcaseRun, TheCamerasSkyboxFillsTheBackground)
    {
        Image before, after;
        ASSERT_TRUE(Pictures(before, after)) << s_Before << " " << s_After << "\n" << s_Output;
        const Colour sky = Bytes(kShowcaseSkyColor);
        // Both pictures are checked, as the sky must not change with the quality level. The
        // expected bytes are (128, 64, 191), read at corners that neither the cube nor the quad
        // reaches.
        for (const Image* image : {&before, &after})
        {
            ExpectColour(sky, image->At(0, 0), "bottom left corner");
            ExpectColour(sky, image->At(image->width - 1, image->height - 1), "top right corner");
            ExpectColour(sky, image->At(image->width - 1, 0), "bottom right corner");
        }
    }

    TEST_F(ShowcaseRun, ThePointLightStopsLightingAtPixelLightCountZero)
    {
        Image before, after;
        ASSERT_TRUE(Pictures(before, after)) << s_Output;
        // "Fastest": the sun (the main light) and the ambient only.
        const Colour sunlit = Grey(kShowcaseAmbient[0] + kShowcaseSunColor[0]);
        // The sun meets the front face head-on and adds in full: 0.2 + 0.5 = 0.7, a grey of about
        // 178.
        ExpectColour(sunlit, At(after, kOpenFace), "the face without the green light");
        // "Good" draws the green light as a pixel light; it adds green only.
        const unsigned char* lit = At(before, kOpenFace);
        ASSERT_NE(nullptr, lit);
        EXPECT_NEAR(sunlit.c[0], int(lit[0]), 4) << Show(lit);
        // Green must exceed the sunlit value by more than 30, so above about 208, while red and
        // blue stay within 4 of it. A brighter white light would fail those two checks.
        EXPECT_GT(int(lit[1]), sunlit.c[1] + 30) << "the green light lights the face: " << Show(lit);
        EXPECT_NEAR(sunlit.c[2], int(lit[2]), 4) << Show(lit);
    }

    TEST_F(ShowcaseRun, TheGrabPassQuadShowsTheSceneBehindIt)
    {
        Image before, after;
        ASSERT_TRUE(Pictures(before, after)) << s_Output;
        // Halving the sky gives (64, 32, 96). The picture after the switch is used, so the green
        // light plays no part.
        ExpectColour(Bytes(kShowcaseSkyColor, kShowcaseGrabScale), At(after, kQuadOverSky), "the quad over the sky");
        // The sunlit face at half strength is 0.35, a grey of about 89. The line of sight through
        // this quad point meets the face at x = -0.2, y = 0.125, well inside its edges.
        ExpectColour(Grey((kShowcaseAmbient[0] + kShowcaseSunColor[0]) * kShowcaseGrabScale), At(after, kQuadOverCube),
                     "the quad over the sunlit face");
        // Over the green-lit face before the switch the quad shows green too.
        const unsigned char* quad = At(before, kQuadOverCube);
        ASSERT_NE(nullptr, quad);
        // Only the surplus of green over red is tested, as the exact strength depends on the
        // light's falloff.
        EXPECT_GT(int(quad[1]), int(quad[0]) + 10) << Show(quad);
    }
}
