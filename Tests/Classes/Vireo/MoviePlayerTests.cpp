/*
 * Drives the full-screen movie context from start to end on an ES 2 surface, and checks pixels,
 * the current-movie state and the pause calls that reach the engine. A test moves the work along
 * by hand: a run loop turn starts the movie, the media main queue brings playback, decode failure
 * and the end, and DrawCurrentMovie draws for the time of a fake clock. Set-up writes the movie
 * and installs the engine, surface and clock; tear-down stops the movie first and then takes them
 * away. The viewport test stands apart and checks arithmetic alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/MoviePlayer.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/UI/ViewControllers.h"
#include "Classes/Vireo/CVTextureCache.h"
#include "Classes/VireoAppController.h"
#include "Platform/MediaKit/MainQueue.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/Vireo/GlesTestSupport.h"
#include "Tests/Classes/Vireo/MediaTestSupport.h"

namespace
{
    // Sixteen frames at 16 per second last one second, so on a clock that starts at 100.0 the time
    // 102.0 is well past the end.
    const int kFrames = 16;
    const int kFps = 16;
    const std::array<uint8_t, 3> kMovieBGR = {0, 255, 0};  // green
    const ColorRGBAf kRed(1.0f, 0.0f, 0.0f, 1.0f);

    // Pause calls in order, true for pause and false for resume. It is global because the
    // pausePlayer lambda captures nothing.
    std::vector<bool> gPauses;

    // An ES 2 main display of 32 x 16, a key window of that size, a one-second green movie, a
    // recording engine and a clock the test moves.
    class MoviePlayerTest : public ::testing::Test
    {
    protected:
        MoviePlayerTest() : t(kEAGLRenderingAPIOpenGLES2, 32, 16), scope(t.surface.context), window(CGRectMake(0, 0, 32, 16)) {}

        void SetUp() override
        {
            gPauses.clear();
            t.Recreate(32, 16, true, false, 0, 0, 0);
            // Starts from the current engine, so that only pausePlayer differs from it.
            engine = GetShellEngine();
            engine.pausePlayer = [](bool pause) { gPauses.push_back(pause); };
            SetShellEngine(&engine);
            SetMainDisplaySurface(&t.surface);
            ResetTextureCacheSupportForTests();
            SetMoviePlayerClock([this]() { return now; });
            window.makeKeyAndVisible();
            // The process id keeps test processes that run at the same time from writing to the
            // same movie.
            path = testing::TempDir() + "vireo-fullscreen-movie-" + std::to_string(getpid()) + ".mkv";
            ASSERT_TRUE(WriteSolidColourMovie(path, 8, 8, kFrames, kFps, [](int) { return kMovieBGR; }));
        }
        void TearDown() override
        {
            // Stopping comes first, and the two queues are then drained, so that work left over
            // from the movie runs while the engine, surface and clock are still installed. With no
            // current movie the stop does nothing.
            StopCurrentMovie();
            TurnRunLoop();
            MKRunMainQueue();
            std::remove(path.c_str());
            // The clock lambda holds this fixture's address and must not outlive it.
            SetMoviePlayerClock(nullptr);
            SetMainDisplaySurface(nullptr);
            ResetTextureCacheSupportForTests();
            SetShellEngine(nullptr);
        }

        // A timeout of zero handles what is pending and returns without waiting.
        static void TurnRunLoop() { RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 0.0, false); }

        // Started and presented, its first frame due.
        void StartPresented(MoviePlayerContext& movie, bool cancelOnTouch)
        {
            movie.initAndPlay("file://" + path, kRed, kMovieControlStyleFullscreen, kMovieScalingModeAspectFit,
                              cancelOnTouch);
            EXPECT_EQ(nullptr, movie.movieController()) << "starts on the next turn";
            TurnRunLoop();
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_NE(nullptr, movie.movieController());
            ASSERT_NE(nullptr, movie.moviePlayer());
            ASSERT_TRUE(PumpMediaMainQueueUntil([&]() { return movie.moviePlayer()->isPlaying(); }));
            // The clock moves only once the player plays, so playback starts at 100.0 and this is
            // 0.5 / 16 = 0.03125 s into it.
            now = 100.0 + 0.5 / kFps;
        }

        RGBA Pixel(int x, int y) { return FramebufferPixel(t.surface.systemFB, x, y); }

        // Members are built in this order: the surface must exist before scope takes its context,
        // and it outlives scope on the way out.
        TestSurface t;
        ScopedCurrentContext scope;
        UIWindow window;
        ShellEngine engine;
        std::string path;
        double now = 100.0;
    };
}

TEST_F(MoviePlayerTest, PlaysOverTheBackgroundColourToItsEndAndThePlayerResumes)
{
    MoviePlayerContext movie;
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(DrawCurrentMovie(32, 16));
    StartPresented(movie, false);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(&movie, MoviePlayerContext::currentPlayingContext());
    EXPECT_EQ(std::vector<bool>({true}), gPauses);

    // The 8 x 8 movie fits the 16 high screen in its middle square; red at the sides.
    bindMainFramebuffer(t.surface);
    ASSERT_TRUE(DrawCurrentMovie(32, 16));
    // The scale is min(32 / 8, 16 / 8) = 2, so the movie covers columns 8 to 23. Columns 2 and 29
    // fall in the side bars, while 9 and 22 lie one column inside the movie's edges.
    EXPECT_TRUE(Near(RGBA({255, 0, 0, 255}), Pixel(2, 8), 1));
    EXPECT_TRUE(Near(RGBA({255, 0, 0, 255}), Pixel(29, 8), 1));
    EXPECT_TRUE(Near(RGBA({0, 255, 0, 255}), Pixel(9, 1), 2));
    EXPECT_TRUE(Near(RGBA({0, 255, 0, 255}), Pixel(22, 14), 2));

    now = 102.0;
    // The draw past the end still returns true. The ended state is checked only after the media
    // main queue has run, and the next draw then returns false.
    EXPECT_TRUE(DrawCurrentMovie(32, 16));
    MKRunMainQueue();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(nullptr, MoviePlayerContext::currentPlayingContext());
    EXPECT_EQ(nullptr, movie.movieController());
    EXPECT_EQ(std::vector<bool>({true, false}), gPauses);
    EXPECT_FALSE(DrawCurrentMovie(32, 16));
}

TEST_F(MoviePlayerTest, ATouchEndsTheMovieOnlyWithCancelOnTouch)
{
    for (bool cancelOnTouch : {false, true})
    {
        SCOPED_TRACE(cancelOnTouch ? "cancel on touch" : "no cancel");
        gPauses.clear();
        // StartPresented left the clock past 100.0, and the second round starts its movie at 100.0
        // again.
        now = 100.0;
        MoviePlayerContext movie;
        StartPresented(movie, cancelOnTouch);
        EXPECT_EQ(cancelOnTouch, movie.auxView() != nullptr);

        UIView* hit = window.hitTest(CGPointMake(16, 8));
        ASSERT_NE(nullptr, hit);
        hit->touchesEnded(UITouchSet(), UIEvent());
        EXPECT_EQ(!cancelOnTouch, MoviePlayerContext::isPlaying());
        EXPECT_EQ(cancelOnTouch ? nullptr : &movie, MoviePlayerContext::currentPlayingContext());
        // Empty in both rounds: the cancelled movie has taken its view away, and without
        // cancelOnTouch there is no such view to add.
        EXPECT_TRUE(window.subviews().empty());
        EXPECT_EQ(cancelOnTouch ? std::vector<bool>({true, false}) : std::vector<bool>({true}), gPauses);
        // Ends the movie of the first round, which the touch left playing, before its context goes
        // out of scope.
        movie.stop();
        TurnRunLoop();
    }
}

TEST_F(MoviePlayerTest, AMovieThatCannotPlayStaysCurrentUntilStoppedAndStoppingResumes)
{
    StopCurrentMovie(); // none: nothing happens
    EXPECT_TRUE(gPauses.empty());

    MoviePlayerContext movie;
    movie.initAndPlay("http://127.0.0.1/movie.mkv", kRed, kMovieControlStyleNone, kMovieScalingModeFill, true);
    TurnRunLoop();
    // No controller is made for this http URL, yet the context counts as playing and has paused
    // the player. With no movie to reach an end, it takes a stop to resume.
    EXPECT_EQ(nullptr, movie.movieController());
    EXPECT_EQ(nullptr, movie.auxView());
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(&movie, MoviePlayerContext::currentPlayingContext());
    EXPECT_FALSE(DrawCurrentMovie(32, 16));

    StopCurrentMovie();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(nullptr, MoviePlayerContext::currentPlayingContext());
    EXPECT_EQ(std::vector<bool>({true, false}), gPauses);
    StopCurrentMovie();
    EXPECT_EQ(2u, gPauses.size());
}

// At its end a movie leaves the status bar as the information list's "UIStatusBarHidden" says.
TEST_F(MoviePlayerTest, AnEndedMovieTakesTheStatusBarStateFromTheInformationList)
{
    VireoAppController controller;
    UIApplication& application = *UIApplication::Create(&controller);
    const struct
    {
        const char* info;
        bool hidden;
    } cases[] = {{"UIStatusBarHidden = YES\n", true}, {"UIStatusBarHidden = NO\n", false}};
    for (const auto& c : cases)
    {
        NSBundle::mainBundle().SetInfoText(c.info);
        // Starts from the opposite state, so an end that left the status bar alone would fail the
        // check below.
        application.setStatusBarHidden(!c.hidden);
        MoviePlayerContext movie;
        StartPresented(movie, false);
        now = 102.0;
        DrawCurrentMovie(32, 16);
        MKRunMainQueue();
        EXPECT_FALSE(MoviePlayerContext::isPlaying()) << c.info;
        EXPECT_EQ(c.hidden, application.isStatusBarHidden()) << c.info;
        now = 100.0;
    }
    // The main bundle is shared by the whole process, so the text set above must not outlast this
    // test.
    NSBundle::mainBundle().ReloadInfo();
    UIApplication::Destroy();
}

TEST_F(MoviePlayerTest, ResigningActiveStopsTheMovieAndLeavesThePlayerPaused)
{
    MoviePlayerContext movie;
    StartPresented(movie, true);
    VireoAppController controller;
    UIApplication* application = UIApplication::Create(&controller);

    testing::internal::CaptureStdout();
    controller.applicationWillResignActive(*application);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(nullptr, movie.auxView());
    // The start pauses, the stopped movie resumes, and resigning pauses again. The last two must
    // come in this order, or the player would be left running while inactive.
    EXPECT_EQ(std::vector<bool>({true, false, true}), gPauses);
    controller.applicationDidBecomeActive(*application);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::vector<bool>({true, false, true, false}), gPauses);
    UIApplication::Destroy();
}

TEST(MovieViewport, ScalingModesPlaceTheMovieCentred)
{
    // Each rect is x, y, width, height on a 32 x 16 screen. Fitting 64 x 8 takes the scale
    // min(0.5, 2) = 0.5, hence 32 x 4 at y = (16 - 4) / 2 = 6. Filling with 8 x 8 takes max(4, 2)
    // = 4, hence 32 x 32 at y = -8, cut off above and below. A movie of size 0 x 0 has no ratio to
    // keep and gets the whole screen.
    struct Case
    {
        int mode;
        float w, h;
        int rect[4];
    } cases[] = {
        {kMovieScalingModeNone, 8, 8, {12, 4, 8, 8}},
        {kMovieScalingModeAspectFit, 8, 8, {8, 0, 16, 16}},
        {kMovieScalingModeAspectFill, 8, 8, {0, -8, 32, 32}},
        {kMovieScalingModeFill, 8, 8, {0, 0, 32, 16}},
        {kMovieScalingModeAspectFit, 64, 8, {0, 6, 32, 4}},
        {kMovieScalingModeAspectFit, 0, 0, {0, 0, 32, 16}},
    };
    for (const Case& c : cases)
    {
        int rect[4];
        MovieViewportRect(c.mode, c.w, c.h, 32, 16, rect);
        EXPECT_EQ(std::vector<int>(c.rect, c.rect + 4), std::vector<int>(rect, rect + 4)) << c.mode << " " << c.w;
    }
}

TEST_F(MoviePlayerTest, AFileThatDoesNotDecodeEndsTheMovieAndThePlayerResumes)
{
    const std::string junk = testing::TempDir() + "vireo-junk-movie-" + std::to_string(getpid()) + ".mkv";
    {
        FILE* file = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        const char bytes[] = "not a movie at all, just some bytes that no demuxer takes";
        std::fwrite(bytes, 1, sizeof(bytes), file);
        std::fclose(file);
    }
    MoviePlayerContext movie;
    movie.initAndPlay("file://" + junk, kRed, kMovieControlStyleFullscreen, kMovieScalingModeAspectFit, true);
    TurnRunLoop();
    ASSERT_NE(nullptr, movie.movieController()); // the file exists: the movie shows its background
    // The decode failure arrives through the media main queue, so the queue is pumped until the
    // movie has ended by itself.
    EXPECT_TRUE(PumpMediaMainQueueUntil([]() { return !MoviePlayerContext::isPlaying(); }));
    EXPECT_EQ(nullptr, MoviePlayerContext::currentPlayingContext());
    EXPECT_EQ(nullptr, movie.movieController());
    EXPECT_EQ(nullptr, movie.auxView());
    EXPECT_TRUE(window.subviews().empty());
    EXPECT_EQ(std::vector<bool>({true, false}), gPauses);
    EXPECT_FALSE(DrawCurrentMovie(32, 16));
    TurnRunLoop();
    std::remove(junk.c_str());
}
