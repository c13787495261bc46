#include <gtest/gtest.h>
#include <SDL.h>
#include "Platform/AudioKit/AudioKit.h"

// Quitting SDL's audio joins its device-watch thread, which sleeps in 100 ms steps, so a
// closed system leaves SDL's audio up for the next one and for the exit.
TEST(AudioKitSystemTest, SDLAudioOutlivesAClosedSystem)
{
    AudioKit::System* first = nullptr;
    ASSERT_EQ(AudioKit::kOK, AudioKit::CreateSystem(&first));
    int count = -1;
    ASSERT_EQ(AudioKit::kOK, first->GetNumDrivers(&count));  // starts SDL's audio
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
    {
        first->Release();
        GTEST_SKIP() << "no SDL audio driver on this machine";
    }
    ASSERT_EQ(AudioKit::kOK, first->Close());
    first->Release();
    EXPECT_NE(0u, SDL_WasInit(SDL_INIT_AUDIO));

    AudioKit::System* second = nullptr;
    ASSERT_EQ(AudioKit::kOK, AudioKit::CreateSystem(&second));
    int again = -1;
    EXPECT_EQ(AudioKit::kOK, second->GetNumDrivers(&again));
    EXPECT_EQ(count, again);
    second->Release();
}

// The player starts SDL's audio while it waits for its GL context; the system made later must
// find it up and count the same devices.
TEST(AudioKitSystemTest, OutputStartedAheadIsTheOneASystemUses)
{
    if (!AudioKit::StartOutputSubsystem())
        GTEST_SKIP() << "no SDL audio driver on this machine";
    EXPECT_NE(0u, SDL_WasInit(SDL_INIT_AUDIO));
    EXPECT_TRUE(AudioKit::StartOutputSubsystem()) << "a second start finds it up";

    AudioKit::System* system = nullptr;
    ASSERT_EQ(AudioKit::kOK, AudioKit::CreateSystem(&system));
    int count = -1;
    EXPECT_EQ(AudioKit::kOK, system->GetNumDrivers(&count));
    EXPECT_EQ(SDL_GetNumAudioDevices(0), count);
    system->Release();
}
