// The shell border's answers that need no running engine.
#include <gtest/gtest.h>
#include <cstdlib>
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

namespace
{
    // Before the shell writes anything: no motion, the identity attitude and a scale of 1.
    void StartingSamplesInFreshProcess()
    {
        const MotionSamples& s = GetMotionSamples();
        bool still = true;
        for (int i = 0; i < 3; ++i)
            still = still && s.gyroRotationRate[i] == 0.0f && s.motionRotationRate[i] == 0.0f &&
                    s.userAcceleration[i] == 0.0f && s.gravity[i] == 0.0f;
        const bool identity = s.attitude[0] == 0.0f && s.attitude[1] == 0.0f && s.attitude[2] == 0.0f &&
                              s.attitude[3] == 1.0f;
        std::exit(still && identity && GetScreenScale() == 1.0f ? 0 : 1);
    }
}

TEST(EntryPoint, MotionSamplesStartStillWithTheIdentityAttitude)
{
    // The samples are process-wide and other tests write them: look at them in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartingSamplesInFreshProcess(), ::testing::ExitedWithCode(0), "");
}
