// The widget kit's scrolling level (Content/Widgets/Scroll) built by the data builder and played
// by the headless shell with touches through its touch path: a finger drags the list of twenty
// entries down past its start and lets go, and the list springs back inside its feathered
// window while the vertical bar follows; the screenshots show the entries cut at the window's
// edge, the gap the drag opened and the list back in place. The same drag at time scale 0
// moves and glides frame for frame alike, on real time. A drag along the slider reports its
// stepped values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    class WidgetScrollRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const fs::path source = fs::path(VIREO_SOURCE_FOLDER) / "Content" / "Widgets";
            const fs::path project = fs::path(s_Folder->Path()) / "Scroll";
            std::error_code error;
            fs::copy(source / "Scroll", project, fs::copy_options::recursive, error);
            s_Bundle = (fs::path(s_Folder->Path()) / "bundle").string();
            fs::create_directories(s_Bundle);
            s_BuildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project.string(), s_Bundle,
                                                           s_Folder->Path() + "/builder.txt", s_BuildLog);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        // Plays the level for 130 frames, drawn, with the given options in a home folder of its own.
        static std::string Play(const std::string& name, const std::vector<std::string>& options, std::string& home)
        {
            home = s_Folder->Path() + "/" + name;
            std::error_code error;
            fs::remove_all(home, error);
            std::string output;
            std::vector<std::string> drawn = {"--render", "1"};
            drawn.insert(drawn.end(), options.begin(), options.end());
            const int status = vireo_test::RunHeadlessBundle(VIREO_HEADLESS_PLAYER, s_Bundle, 130, drawn, home,
                                                             s_Folder->Path() + "/" + name + ".txt", output);
            EXPECT_EQ(0, status) << output;
            EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
            EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
            return output;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Bundle, s_BuildLog;
        static int s_BuildStatus;
    };

    ScopedTestFolder* WidgetScrollRun::s_Folder = nullptr;
    std::string WidgetScrollRun::s_Bundle, WidgetScrollRun::s_BuildLog;
    int WidgetScrollRun::s_BuildStatus = -1;

    struct ListState
    {
        double top = 0.0, window = 0.0, momentum = 0.0, bar = 0.0, size = 0.0, alpha = 0.0, timeScale = 0.0, slider = 0.0;
        bool pressed = false;
        int ends = 0;
    };

    // The level's state line of each frame, by frame (frame 0 unused).
    std::vector<ListState> States(const std::string& output)
    {
        std::vector<ListState> states;
        std::istringstream lines(output);
        const std::regex line(R"(scroll frame (\d+) top ([-0-9.]+) window ([-0-9.]+) pressed (\w+) momentum ([-0-9.]+) bar ([-0-9.]+) )"
                              R"(size ([-0-9.]+) alpha ([-0-9.]+) ends (\d+) timescale ([-0-9.]+) slider ([-0-9.]+))");
        for (std::string text; std::getline(lines, text);)
        {
            std::smatch m;
            if (!std::regex_search(text, m, line))
                continue;
            const size_t frame = std::stoul(m[1].str());
            if (states.size() <= frame)
                states.resize(frame + 1);
            ListState& s = states[frame];
            s.top = std::stod(m[2].str());
            s.window = std::stod(m[3].str());
            s.pressed = m[4].str() == "True";
            s.momentum = std::stod(m[5].str());
            s.bar = std::stod(m[6].str());
            s.size = std::stod(m[7].str());
            s.alpha = std::stod(m[8].str());
            s.ends = std::stoi(m[9].str());
            s.timeScale = std::stod(m[10].str());
            s.slider = std::stod(m[11].str());
        }
        return states;
    }

    std::string Find(const std::string& folder, const std::string& name)
    {
        std::error_code error;
        for (fs::recursive_directory_iterator i(folder, error), end; i != end; i.increment(error))
            if (i->path().filename() == name)
                return i->path().string();
        return std::string();
    }

    // A screen point of the level (pixels from the screen's centre, y up) of a screenshot.
    const unsigned char* At(const vireo_test::ScreenshotImage& image, int x, int y) { return image.At(image.width / 2 + x, image.height / 2 + y); }

    bool IsOrange(const unsigned char* p) { return p[0] > 200 && p[1] > 90 && p[1] < 170 && p[2] < 40; }
    bool IsBlack(const unsigned char* p) { return p[0] + p[1] + p[2] < 30; }
    // The bar's light thumb and its dark grey track.
    bool IsThumb(const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    bool IsTrack(const unsigned char* p) { return p[0] > 60 && p[0] < 100 && p[1] > 60 && p[1] < 100 && p[2] > 60 && p[2] < 100; }

    std::string Pixel(const unsigned char* p)
    {
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    }

    // The drag: a finger down on the second entry, at view point (110, 120), moves down 15
    // points (30 pixels) every second frame and lets go before frame 34. The first move stays
    // within the drag distance and the area swallows the step that starts the drag.
    std::vector<std::string> ListDrag()
    {
        std::vector<std::string> options = {"--tap-at", "20", "110", "120", "--release-at", "34"};
        for (int i = 1; i <= 6; ++i)
        {
            options.insert(options.end(), {"--move-list", std::to_string(20 + 2 * i), "110", std::to_string(120 + 15 * i)});
        }
        return options;
    }

    // The list's top edge and the window (200 x 400 under the area's origin at y 300, faded over
    // 16 pixels) on the screen. The list starts with its top at the window's; the feathered
    // content bounds y -1181..41 against the window -375..25 of the area leave 16 of 1222
    // hidden above and 806 below, so the bar is 0.327 of the track with its thumb at 0.019. A
    // spring brings the content inside the window less its feather: the top 16 lower, the
    // thumb at 0.
    const double kStartTop = 325.0, kInsideTop = 309.0, kWindow = 125.0, kStartBar = 0.019, kSize = 0.327;

    TEST_F(WidgetScrollRun, ADragPastTheStartSpringsBackInsideTheWindowWhileTheBarFollows)
    {
        ASSERT_EQ(0, s_BuildStatus) << s_BuildLog;
        std::string home;
        const std::string output = Play("drag", ListDrag(), home);
        const std::vector<ListState> states = States(output);
        ASSERT_GT(states.size(), 129u) << output;

        const ListState& before = states[15];
        EXPECT_NEAR(kStartTop, before.top, 0.005);
        EXPECT_NEAR(kStartBar, before.bar, 0.0005);
        EXPECT_NEAR(kSize, before.size, 0.0005);
        EXPECT_EQ(1.0, before.alpha) << "the content scrolls: the bar shows";
        EXPECT_EQ(0, before.ends);

        // Held past the start: pulled down by half of each move (already in the feather, it is
        // outside), with the bar at its start and shorter; the window never moves.
        const ListState& held = states[33];
        EXPECT_TRUE(held.pressed);
        EXPECT_LT(held.top, kStartTop - 50.0);
        EXPECT_GT(held.top, kStartTop - 100.0) << "the moves outside count half";
        EXPECT_EQ(0.0, held.bar);
        EXPECT_LT(held.size, kSize - 0.02);
        for (size_t f = 1; f < states.size(); ++f)
            EXPECT_NEAR(kWindow, states[f].window, 0.005) << "frame " << f;

        // Let go: the release reports the drag's end, the list glides on down for a frame, then
        // the spring brings it back inside, and the glide's end reports once more; the bar is
        // back to its full size.
        int releasedAt = 0, endedAt = 0;
        for (size_t f = 34; f < states.size(); ++f)
        {
            if (releasedAt == 0 && !states[f].pressed)
                releasedAt = int(f);
            if (endedAt == 0 && states[f].ends == 2)
                endedAt = int(f);
        }
        ASSERT_GT(releasedAt, 0) << output;
        EXPECT_EQ(1, states[releasedAt].ends);
        ASSERT_GT(endedAt, releasedAt) << output;
        EXPECT_LT(states[releasedAt].top, states[releasedAt - 1].top) << "it glides on";
        EXPECT_GT(states[releasedAt + 5].top, states[releasedAt].top) << "and springs back";
        const ListState& after = states.back();
        EXPECT_EQ(2, after.ends);
        EXPECT_NEAR(kInsideTop, after.top, 0.05);
        EXPECT_NEAR(0.0, after.bar, 0.001);
        EXPECT_NEAR(kSize, after.size, 0.001);

        // The screenshots: the seventh entry's lower part and the eighth lie below the window and
        // are cut there; the drag opens a gap at the top where the first entry was; afterwards
        // the first entry is back.
        vireo_test::ScreenshotImage shot;
        ASSERT_TRUE(vireo_test::ReadPNG(Find(home, "scroll-before.png"), shot)) << output;
        ASSERT_EQ(640, shot.width);
        ASSERT_EQ(960, shot.height);
        EXPECT_TRUE(IsOrange(At(shot, -100, 290))) << "the first entry: " << Pixel(At(shot, -100, 290));
        EXPECT_TRUE(IsOrange(At(shot, -100, -45))) << "the seventh entry in the window: " << Pixel(At(shot, -100, -45));
        EXPECT_TRUE(IsBlack(At(shot, -100, -82))) << "the seventh entry below the window: " << Pixel(At(shot, -100, -82));
        EXPECT_TRUE(IsBlack(At(shot, -100, -120))) << "the eighth entry, cut: " << Pixel(At(shot, -100, -120));
        EXPECT_TRUE(IsBlack(At(shot, -100, 340))) << "above the window: " << Pixel(At(shot, -100, 340));
        // The bar's track runs down 400 pixels from y 325 at x 20; its thumb, a third of it, from
        // near its top: y 320 to 189.
        EXPECT_TRUE(IsThumb(At(shot, 20, 260))) << Pixel(At(shot, 20, 260));
        EXPECT_TRUE(IsThumb(At(shot, 20, 200))) << Pixel(At(shot, 20, 200));
        EXPECT_TRUE(IsTrack(At(shot, 20, 150))) << Pixel(At(shot, 20, 150));
        ASSERT_TRUE(vireo_test::ReadPNG(Find(home, "scroll-dragged.png"), shot)) << output;
        EXPECT_TRUE(IsBlack(At(shot, -100, 290))) << "the gap: " << Pixel(At(shot, -100, 290));
        // Held, the thumb is shorter, from the track's top.
        EXPECT_TRUE(IsThumb(At(shot, 20, 260))) << Pixel(At(shot, 20, 260));
        EXPECT_TRUE(IsTrack(At(shot, 20, 200))) << "shorter: " << Pixel(At(shot, 20, 200));
        ASSERT_TRUE(vireo_test::ReadPNG(Find(home, "scroll-back.png"), shot)) << output;
        EXPECT_TRUE(IsOrange(At(shot, -100, 290))) << "the first entry back: " << Pixel(At(shot, -100, 290));
        EXPECT_TRUE(IsBlack(At(shot, -100, -120))) << Pixel(At(shot, -100, -120));
    }

    TEST_F(WidgetScrollRun, TheSameDragMovesAndGlidesAlikeAtTimeScaleZero)
    {
        ASSERT_EQ(0, s_BuildStatus) << s_BuildLog;
        std::string home;
        const std::vector<ListState> running = States(Play("running", ListDrag(), home));
        std::vector<std::string> options = ListDrag();
        options.insert(options.end(), {"--time-scale-zero-at", "5"});
        const std::string output = Play("paused", options, home);
        const std::vector<ListState> paused = States(output);
        ASSERT_EQ(running.size(), paused.size()) << output;
        ASSERT_GT(paused.size(), 129u) << output;
        EXPECT_EQ(0.0, paused[20].timeScale);
        EXPECT_EQ(1.0, running[20].timeScale);

        // The area steps on real time: each frame of the paused run stands where the running one
        // did, and after the release the list keeps moving for several frames.
        int moving = 0;
        for (size_t f = 1; f < paused.size(); ++f)
        {
            EXPECT_EQ(running[f].top, paused[f].top) << "frame " << f;
            EXPECT_EQ(running[f].ends, paused[f].ends) << "frame " << f;
            if (f > 35 && paused[f].top != paused[f - 1].top)
                ++moving;
        }
        EXPECT_GT(moving, 5) << output;
        EXPECT_EQ(2, paused.back().ends);
        EXPECT_NEAR(kInsideTop, paused.back().top, 0.05);
    }

    // The slider's fill runs 300 pixels from x -200 at y -300, view points (60, 390) to
    // (210, 390). A finger down at a tenth (step 0, unchanged) moves to 0.3, 0.5, 0.73, 0.97 and
    // 0.98 of it.
    TEST_F(WidgetScrollRun, DraggingTheSliderReportsEachNewStep)
    {
        ASSERT_EQ(0, s_BuildStatus) << s_BuildLog;
        std::string home;
        const std::string output = Play("slider", {"--tap-at", "20", "75", "390", "--move-list", "22", "105", "390", "--move-list", "24", "135", "390",
                                                   "--move-list", "26", "170", "390", "--move-list", "28", "205", "390",
                                                   "--move-list", "30", "207", "390", "--release-at", "32"},
                                        home);
        std::vector<std::string> reports, messages;
        std::istringstream lines(output);
        const std::regex report(R"(scroll slider reports ([0-9.]+) at frame (\d+))"), message(R"(scroll slider message ([0-9.]+))");
        for (std::string text; std::getline(lines, text);)
        {
            std::smatch m;
            if (std::regex_search(text, m, report))
                reports.push_back(m[1].str());
            else if (std::regex_search(text, m, message))
                messages.push_back(m[1].str());
        }
        // The slider's start refreshes it and reports its value once; then each new step.
        const std::vector<std::string> steps = {"0.000", "0.250", "0.500", "0.750", "1.000"};
        EXPECT_EQ(steps, reports) << output;
        EXPECT_EQ(steps, messages) << output;
        const std::vector<ListState> states = States(output);
        ASSERT_GT(states.size(), 40u) << output;
        EXPECT_EQ(1.0, states[40].slider);
        EXPECT_NEAR(kStartTop, states[40].top, 0.005) << "the list stays";
    }
}
