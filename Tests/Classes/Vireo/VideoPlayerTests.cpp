/*
 * Plays a small movie into GL textures and checks which frame each texture holds, which works
 * because each frame has its own colour. Loading only begins the work: the tests pump the media
 * main queue until the player is ready, give it a fake clock, start it and then ask for the
 * texture at chosen times. A delegate counts the ready and finished calls. The last test covers
 * only the time arithmetic behind this.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <thread>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/ShellEnvironment.h"
#include "Classes/Vireo/CVTextureCache.h"
#include "Classes/Vireo/VideoPlayer.h"
#include "Platform/MediaKit/MainQueue.h"
#include "Tests/Classes/Vireo/GlesTestSupport.h"
#include "Tests/Classes/Vireo/MediaTestSupport.h"

namespace
{
    const int kFrames = 16;
    const int kFps = 16;

    // Returns B, G, R. Frame 11 is {176, 79, 128}, and the last one, 15, is {240, 15, 128}, so 16
    // frames fit in a byte. Neighbours differ by 16 in two channels, far more than the tolerance
    // of 1 in IsFrameColour.
    std::array<uint8_t, 3> FrameColour(int i)
    {
        return {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16), 128};
    }

    struct CountingDelegate : VideoPlayerDelegate
    {
        int ready = 0, finished = 0;
        void onPlayerReady() override { ++ready; }
        void onPlayerDidFinishPlayingVideo() override { ++finished; }
    };

    // A main display with an ES 2 context, a 16-frame movie and a player ready to play it on a
    // clock the test moves.
    class VideoPlayerTest : public ::testing::Test
    {
    protected:
        VideoPlayerTest() : t(kEAGLRenderingAPIOpenGLES2, 32, 32), scope(t.surface.context) {}

        void SetUp() override
        {
            // The flag is global and one test changes it, so tear-down puts this value back.
            savedVersion = ios50OrLater;
            SetMainDisplaySurface(&t.surface);
            ResetTextureCacheSupportForTests();
            std::string pattern = testing::TempDir() + "vireo-movie-XXXXXX";
            std::vector<char> name(pattern.begin(), pattern.end());
            // mkstemp writes into its argument, so it needs a terminated, writable buffer. The
            // name must also end in the six X, which is why the .mkv ending is added by a rename
            // afterwards.
            name.push_back('\0');
            int fd = mkstemp(name.data());
            ASSERT_GE(fd, 0);
            close(fd);
            path = std::string(name.data()) + ".mkv";
            std::rename(name.data(), path.c_str());
            ASSERT_TRUE(WriteSolidColourMovie(path, 8, 8, kFrames, kFps, &FrameColour));
        }
        void TearDown() override
        {
            MKRunMainQueue();
            std::remove(path.c_str());
            ios50OrLater = savedVersion;
            SetMainDisplaySurface(nullptr);
            ResetTextureCacheSupportForTests();
        }

        void LoadReady(VideoPlayer& player)
        {
            // Set before loading, so that the ready call is counted.
            player.setDelegate(&delegate);
            ASSERT_TRUE(player.loadVideo("file://" + path));
            ASSERT_TRUE(PumpMediaMainQueueUntil([&]() { return player.readyToPlay(); }));
            // Set before playToTexture, so that playback starts at 100.0 and not at the real time.
            player.player()->setClock([this]() { return now; });
        }

        TestSurface t;
        ScopedCurrentContext scope;
        bool savedVersion = false;
        std::string path;
        CountingDelegate delegate;
        double now = 100.0;
    };

    // The texture is read as R, G, B, A and the colour is B, G, R, so the indexes 0 and 2 cross
    // over. Pixel (4, 4) lies inside the 8 x 8 frame.
    bool IsFrameColour(uint32_t texture, int frame)
    {
        std::array<uint8_t, 3> bgr = FrameColour(frame);
        std::array<int, 4> p = TexturePixel(texture, 4, 4);
        return std::abs(p[0] - bgr[2]) <= 1 && std::abs(p[1] - bgr[1]) <= 1 && std::abs(p[2] - bgr[0]) <= 1;
    }
}

TEST_F(VideoPlayerTest, FramesComeInOrderThroughTheTextureCacheAndThroughTwoAlternatingTextures)
{
    for (bool cache : {true, false})
    {
        SCOPED_TRACE(cache ? "texture cache" : "two textures");
        ios50OrLater = cache;
        // Whether the cache is supported follows from the flag, so the answer is reset after the
        // flag changes and before anything asks.
        ResetTextureCacheSupportForTests();
        ASSERT_EQ(cache, TextureCacheSupported());

        now = 100.0;
        VideoPlayer player;
        EXPECT_EQ(0.0f, player.durationSeconds());
        LoadReady(player);
        EXPECT_EQ(1, delegate.ready);
        EXPECT_EQ(8.0f, player.videoSize()[0]);
        EXPECT_EQ(8.0f, player.videoSize()[1]);
        EXPECT_NEAR(1.0f, player.durationSeconds(), 2e-3f);
        ASSERT_TRUE(player.playToTexture());
        EXPECT_TRUE(player.isPlaying());

        // At a time between frames k and k+1 the texture shows frame k+1, the first one after it.
        uint32_t previous = 0;
        for (int k = 0; k + 1 < kFrames; ++k)
        {
            // For k = 10 the player time is 10.5 / 16 = 0.65625 s, between frame 10 at 0.625 and
            // frame 11 at 0.6875, so frame 11 is expected.
            now = 100.0 + (k + 0.5) / kFps;
            uint32_t texture = player.curFrameTexture();
            ASSERT_NE(0u, texture) << k;
            EXPECT_TRUE(IsFrameColour(texture, k + 1)) << k;
            // Only the two-texture way promises a different texture for each new frame; the cache
            // is not held to that.
            if (!cache && previous)
            {
                EXPECT_NE(previous, texture) << "frames n and n+1 share a texture";
            }
            previous = texture;
            // The same player time gives the same texture without reading a frame.
            EXPECT_EQ(texture, player.curFrameTexture());
        }
        // Past the last frame there is nothing to read: textures go and the answer is 0.
        now = 102.0;
        EXPECT_EQ(0u, player.curFrameTexture());
        // The finished call is counted only after the media main queue has run.
        MKRunMainQueue();
        EXPECT_EQ(1, delegate.finished);
        EXPECT_FALSE(player.isPlaying());
        // The second round expects counts of 1 again. Assigning keeps the object's address, which
        // the player holds.
        delegate = CountingDelegate();
    }
}

TEST_F(VideoPlayerTest, SeekingUsesWholeSecondsAndMovesBothFrameTimestamps)
{
    VideoPlayer player;
    LoadReady(player);
    ASSERT_TRUE(player.playToTexture());
    now = 100.0 + 10.5 / kFps;
    ASSERT_TRUE(IsFrameColour(player.curFrameTexture(), 11));

    player.seekTo(0.4f); // whole seconds: back to 0
    EXPECT_EQ(0.0, MKTimeGetSeconds(player.player()->currentTime()));
    // Reading goes on forward from where the reader is.
    now += 0.5 / kFps;
    uint32_t texture = player.curFrameTexture();
    // The player time is now only 0.03125 s, but the seek did not rewind the reader, so the next
    // frame is 12 and not 1.
    EXPECT_TRUE(IsFrameColour(texture, 12));

    player.unloadPlayer();
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_EQ(0.0f, player.videoSize()[0]);
    EXPECT_EQ(0u, player.curFrameTexture());
    EXPECT_FALSE(player.setAudioVolume(0.5f));
}

TEST_F(VideoPlayerTest, OnlyFileURLsPlayToTexturesAndBrokenFilesStayNotReady)
{
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file://" + path));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(path));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://127.0.0.1/movie.mkv"));

    VideoPlayer player;
    EXPECT_FALSE(player.loadVideo(""));
    EXPECT_FALSE(player.playToTexture()); // not ready

    std::string junk = path + ".junk";
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a movie", f);
    std::fclose(f);
    testing::internal::CaptureStdout();
    // True means only that loading began; the failure comes later through the media main queue.
    ASSERT_TRUE(player.loadVideo("file://" + junk));
    // Every run of the main queue is counted here: a run between two checks would take the
    // reply unseen.
    int ran = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Adds up the number of tasks run and stops at the first; the deadline keeps a lost reply from
    // hanging the test.
    while ((ran += MKRunMainQueue()) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GT(ran, 0);
    std::string out = testing::internal::GetCapturedStdout();
    std::remove(junk.c_str());
    EXPECT_NE(std::string::npos, out.find("[prepareAsset]Error: ")) << out;
    EXPECT_FALSE(player.readyToPlay());
}

TEST(MediaTime, ComparesAcrossTimescalesAndRoundsToThePreferredOne)
{
    EXPECT_EQ(0, MKTimeCompare(MKTimeMake(1, 16), MKTimeMake(62500, 1000000)));
    // 1/3 is 0.3333333..., just below 0.333334, so a comparison that rounded to a coarse scale
    // would miss the difference.
    EXPECT_EQ(-1, MKTimeCompare(MKTimeMake(1, 3), MKTimeMake(333334, 1000000)));
    EXPECT_EQ(-1, MKTimeCompare(MKTimeInvalid(), MKTimeZero()));
    // At timescale 1 the value is rounded, not cut off: 1.6 gives 2 and 0.4 gives 0, in line with
    // seekTo(0.4f) going back to the start.
    EXPECT_EQ(2, MKTimeMakeWithSeconds(1.6, 1).value);
    EXPECT_EQ(0, MKTimeMakeWithSeconds(0.4, 1).value);
}
