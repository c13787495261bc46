// The shell border's answers that need no running engine.
#include <gtest/gtest.h>
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/PlayerLoop/Player.h"

TEST(EntryPoint, DisplayLinkRateIsTheTargetFrameRateLimitedTo30To60)
{
    const int cases[][2] = {{-1, 30}, {0, 30}, {1, 1}, {45, 45}, {60, 60}, {120, 60}};
    for (const auto& c : cases)
    {
        SetTargetFrameRate(c[0]);
        EXPECT_EQ(c[0], GetTargetFrameRate());
        EXPECT_EQ(c[1], GetTargetFrameRateForDisplayLink()) << "rate " << c[0];
    }
    SetTargetFrameRate(-1);
}

TEST(EntryPoint, BeforeTheEngineStartsNothingIsAllowedOrPaused)
{
    EXPECT_EQ(0, MainMSAASampleCount());
    EXPECT_FALSE(IsGLESVersionAllowed(1));
    EXPECT_FALSE(IsGLESVersionAllowed(2));
    // Without build settings a pause request is not taken.
    EXPECT_EQ(0, PlayerPause(kPlayerPaused));
    EXPECT_EQ(0, GetPlayerPause());
}

TEST(EntryPoint, MotionSamplesKeepWhatTheShellWrote)
{
    EXPECT_EQ(1.0f, GetMotionSamples().attitude[3]);
    SetGravity(0.0f, -1.0f, 0.5f);
    SetAttitude(0.1f, 0.2f, 0.3f, 0.9f);
    EXPECT_EQ(-1.0f, GetMotionSamples().gravity[1]);
    EXPECT_EQ(0.5f, GetMotionSamples().gravity[2]);
    EXPECT_EQ(0.3f, GetMotionSamples().attitude[2]);
    SetScreenScale(2.0f);
    EXPECT_EQ(2.0f, GetScreenScale());
}
