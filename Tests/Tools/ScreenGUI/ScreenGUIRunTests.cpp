// The screen GUI level (ScreenGUILevel.h) played by the real player program, headless: the
// screenshot its script takes, read back by libpng, shows the GUI textures over the camera's
// clear colour, the nearer one over the farther, the GUI text in the built-in font, the halo,
// and the lamp's flare fading in and, once the box collider is moved in front of it, out at the
// rate of the frames' delta times the player logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Tools/ScreenGUI/ScreenGUILevel.h"

namespace
{
    namespace fs = std::filesystem;

    using Image = vireo_test::ScreenshotImage;
    using vireo_test::ReadPNG;

    int ToByte(double value) { return int(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0)); }

    std::string Show(const unsigned char* p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    }

    // A GUI texture of a white texture shows its tint doubled (the tint's bytes over 255, times 2).
    void ExpectTinted(const float tint[4], const unsigned char* p, const std::string& what)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int byte = int(std::min(1.0f, std::max(0.0f, tint[c])) * 255.0f + 0.5f);
            EXPECT_NEAR(std::min(255, ToByte(2.0 * byte / 255.0)), int(p[c]), 3) << what << " is " << Show(p) << ", channel " << c;
        }
    }

    void ExpectClear(const unsigned char* p, const std::string& what)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(ToByte(kScreenGUIClearColor[c]), int(p[c]), 3) << what << " is " << Show(p) << ", channel " << c;
    }

    class ScreenGUIRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            const fs::path managed = bundle / "Data" / "Managed";
            std::error_code error;
            fs::create_directories(managed, error);
            const std::string program = (bundle / "Vireo").string();
            fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
            if (error)
                fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
            for (const char* assembly : {"VireoEngine.dll", "VireoScreenGUI.dll", "VireoScript.Lang.dll"})
                fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, managed / assembly, error);
            const std::string home = (fs::path(s_Folder->Path()) / "home").string();
            fs::create_directories(home, error);
            const EnvironmentChanges changes = {{"HOME", home.c_str()},           {"XDG_DATA_HOME", home.c_str()},
                                                {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                                {"SDL_VIDEODRIVER", nullptr},      {"WAYLAND_DISPLAY", nullptr},
                                                {"DISPLAY", nullptr}};
            const std::string log = s_Folder->Path() + "/writer.txt";
            s_WriterStatus = WaitForProgram(StartProgram({VIREO_SCREEN_GUI_WRITER, (bundle / "Data").string()}, changes, log));
            s_WriterOutput = ReadFile(log);
            if (s_WriterStatus != 0)
                return;
            const std::string out = s_Folder->Path() + "/player.txt";
            s_Status = WaitForProgram(StartProgram({program}, changes, out));
            s_Output = ReadFile(out);
            for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
                s_Shots[i->path().filename().string()] = i->path().string();
            s_Shot = s_Shots["gui.png"];
            std::istringstream lines(s_Output);
            for (std::string line; std::getline(lines, line);)
            {
                int frame = 0;
                char dt[32] = {};
                if (std::sscanf(line.c_str(), "frame %d dt %31s", &frame, dt) == 2 && frame > 0)
                {
                    s_DeltaTimes.resize(std::max(s_DeltaTimes.size(), size_t(frame) + 1), 0.0f);
                    s_DeltaTimes[frame] = std::strtof(dt, nullptr);
                }
            }
        }

        // The flare's brightness the camera has faded it to at the end of the frame: up by 3 dt
        // a frame while in view, down by 1.5 dt once the blocker hides it.
        static float ExpectedFlare(int frame)
        {
            float b = 0.0f;
            for (int f = 1; f <= frame && size_t(f) < s_DeltaTimes.size(); ++f)
            {
                const float speed = 3.0f * s_DeltaTimes[f];
                b = f < kScreenGUIBlockFrame ? std::min(1.0f, b + speed) : std::max(0.0f, b - 0.5f * speed);
            }
            return b;
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ(0, s_WriterStatus) << s_WriterOutput;
            ASSERT_EQ(0, s_Status) << s_Output;
            ASSERT_TRUE(ReadPNG(s_Shot, m_Image) && m_Image.width > 64 && m_Image.height > 64) << s_Shot << "\n" << s_Output;
        }

        Image m_Image;
        static ScopedTestFolder* s_Folder;
        static int s_WriterStatus, s_Status;
        static std::string s_WriterOutput, s_Output, s_Shot;
        static std::map<std::string, std::string> s_Shots;
        static std::vector<float> s_DeltaTimes;
    };

    ScopedTestFolder* ScreenGUIRun::s_Folder = nullptr;
    int ScreenGUIRun::s_WriterStatus = -1, ScreenGUIRun::s_Status = -1;
    std::string ScreenGUIRun::s_WriterOutput, ScreenGUIRun::s_Output, ScreenGUIRun::s_Shot;
    std::map<std::string, std::string> ScreenGUIRun::s_Shots;
    std::vector<float> ScreenGUIRun::s_DeltaTimes;

    TEST_F(ScreenGUIRun, TheGUITexturesDrawOverTheClearColourNearestLast)
    {
        EXPECT_NE(std::string::npos, s_Output.find("screenshot gui.png at frame " + std::to_string(kScreenGUIShotFrame)))
            << s_Output;
        EXPECT_EQ(std::string::npos, s_Output.find("OpenGLES error")) << s_Output;
        ExpectClear(m_Image.At(0, 0), "the lower left corner");
        ExpectClear(m_Image.At(m_Image.width - 1, m_Image.height / 2), "the right edge");
        // The panel spans x 0.1 to 0.5 and y 0.2 to 0.4; the cover x 0.4 to 0.5, y 0.15 to 0.45.
        ExpectTinted(kScreenGUIPanelTint, m_Image.AtViewport(0.2, 0.3), "the panel");
        ExpectTinted(kScreenGUIPanelTint, m_Image.AtViewport(0.11, 0.21), "the panel's lower left");
        ExpectTinted(kScreenGUICoverTint, m_Image.AtViewport(0.45, 0.3), "the cover over the panel");
        ExpectTinted(kScreenGUICoverTint, m_Image.AtViewport(0.45, 0.17), "the cover below the panel");
        ExpectClear(m_Image.AtViewport(0.09, 0.3), "left of the panel");
        ExpectClear(m_Image.AtViewport(0.2, 0.41), "above the panel");
    }

    TEST_F(ScreenGUIRun, TheGUITextDrawsInTheBuiltInFontBelowItsPosition)
    {
        // Pixel-correct text in the upper left anchor hangs below its position: white ink in
        // the 20 rows under it, to the right of it, and none above it or left of it.
        const int x = int(std::floor(kScreenGUILabelPosition[0] * m_Image.width + 0.5));
        const int y = int(std::floor(kScreenGUILabelPosition[1] * m_Image.height + 0.5));
        int below = 0, outside = 0;
        for (int py = y - 20; py < y + 10; ++py)
            for (int px = x - 10; px < x + 80; ++px)
            {
                const unsigned char* p = m_Image.At(px, py);
                const bool ink = p[0] > 200 && p[1] > 200 && p[2] > 200;
                if (py < y && px >= x)
                    below += ink ? 1 : 0;
                else
                    outside += ink ? 1 : 0;
            }
        EXPECT_GT(below, 40) << "the label's ink";
        EXPECT_EQ(0, outside);
    }

    TEST_F(ScreenGUIRun, TheTextMeshDrawsItsTextInTheSceneBelowAndRightOfItsCorner)
    {
        // Upper left anchored: ink in the band under the corner, to its right, none above it.
        int below = 0, above = 0, left = 0;
        for (double y = kScreenGUISignCorner[1] - 0.12; y < kScreenGUISignCorner[1] + 0.06; y += 1.0 / m_Image.height)
            for (double x = kScreenGUISignCorner[0] - 0.1; x < 1.0; x += 1.0 / m_Image.width)
            {
                const unsigned char* p = m_Image.AtViewport(x, y);
                if (!(p[0] > 200 && p[1] > 200 && p[2] > 200))
                    continue;
                if (y >= kScreenGUISignCorner[1])
                    ++above;
                else if (x < kScreenGUISignCorner[0])
                    ++left;
                else
                    ++below;
            }
        EXPECT_GT(below, 100) << "the sign's ink";
        EXPECT_EQ(0, above);
        EXPECT_EQ(0, left);
    }

    TEST_F(ScreenGUIRun, TheHaloGlowsAndTheFlareFadesOutBehindTheMovedBox)
    {
        ASSERT_EQ(size_t(kScreenGUIFrames) + 1, s_DeltaTimes.size()) << s_Output;
        ASSERT_NEAR(kScreenGUIAspect, float(m_Image.width) / float(m_Image.height), 1e-3f) << "the level's screen";
        EXPECT_NE(std::string::npos, s_Output.find("blocker moved at frame " + std::to_string(kScreenGUIBlockFrame))) << s_Output;
        // The halo's centre adds its colour to the clear colour.
        const unsigned char* glow = m_Image.AtViewport(kScreenGUIHaloCentre[0], kScreenGUIHaloCentre[1]);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(std::min(255, kScreenGUIHaloColor[c] + ToByte(kScreenGUIClearColor[c])), int(glow[c]), 3)
                << "the halo is " << Show(glow) << ", channel " << c;
        ExpectClear(m_Image.AtViewport(kScreenGUIHaloCentre[0] + 0.16, kScreenGUIHaloCentre[1]), "right of the halo");

        // The flare quad's red channel is its tint (1) times the brightness.
        const struct
        {
            const char* shot;
            int frame;
        } shots[] = {{"gui.png", kScreenGUIShotFrame}, {"fade-a.png", kScreenGUIFadeShotA},
                     {"fade-b.png", kScreenGUIFadeShotB}, {"gone.png", kScreenGUIGoneShot}};
        for (const auto& shot : shots)
        {
            Image image;
            ASSERT_TRUE(ReadPNG(s_Shots[shot.shot], image)) << shot.shot;
            const float b = ExpectedFlare(shot.frame);
            const unsigned char* flare = image.AtViewport(kScreenGUIFlareCentre[0], kScreenGUIFlareCentre[1]);
            EXPECT_NEAR(ToByte(b), int(flare[0]), 3) << shot.shot << ": the flare is " << Show(flare);
            EXPECT_NEAR(ToByte(b * kScreenGUIFlareTint[1]), int(flare[1]), 3) << shot.shot << ": the flare is " << Show(flare);
            ExpectClear(image.AtViewport(kScreenGUIFlareCentre[0] + 0.12, kScreenGUIFlareCentre[1]), "right of the flare");
        }
        EXPECT_GT(ExpectedFlare(kScreenGUIBlockFrame - 1), 0.99f) << "the flare is at full brightness before the box";
        EXPECT_GT(ExpectedFlare(kScreenGUIFadeShotA), ExpectedFlare(kScreenGUIFadeShotB)) << "and fades behind it";
        EXPECT_GT(ExpectedFlare(kScreenGUIFadeShotB), 0.0f);
        EXPECT_EQ(0.0f, ExpectedFlare(kScreenGUIGoneShot));
    }
}
