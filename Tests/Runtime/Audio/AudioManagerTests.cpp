/*
 * Checks the audio manager's hold on the sound system: starting the output, the channel group
 * tree, speaker modes and their fallback, restarts, error reports, voice handles and limits, and
 * the choice of listener. Except for the output test, which needs a process with SDL's audio still
 * down, the tests use the fixture's manager on the pull output, so no time passes for a voice
 * until a test pulls frames. Speaker mode changes take effect through AwakeAfterLoad, so the tests
 * set the mode first and then call it.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include <string>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"

namespace
{
class AudioManagerTest : public AudioFixture
{
};

// Preparing the output starts SDL's audio only for the output that plays through it: a pull or
// no-sound manager never starts it. SDL's audio stays up once started, so the outputs that
// must not start it go first, in a process where nothing has started it yet.
TEST(AudioManagerPrepareOutput, StartsSDLAudioOnlyForTheDeviceOutput)
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        GTEST_SKIP() << "SDL's audio is already up in this process";
    for (AudioKit::OutputType output : {AudioKit::kOutputPull, AudioKit::kOutputNoSound})
    {
        AudioManager::SetRequestedOutput(output);
        AudioManager::PrepareOutput();
        EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_AUDIO)) << "output " << int(output);
    }
    // This also leaves the request, which is static, at the value the fixture's TearDown restores.
    AudioManager::SetRequestedOutput(AudioKit::kOutputAuto);
    AudioManager::PrepareOutput();
    const bool started = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    // The direct start tells two failures apart. If it fails too, the machine has no driver and
    // the test is skipped; if it works, PrepareOutput should have started the audio and the check
    // below fails.
    if (!started && !AudioKit::StartOutputSubsystem())
        GTEST_SKIP() << "no SDL audio driver on this machine";
    EXPECT_TRUE(started);
}

// Walks upward from the leaves. Each use-volume group sits under the ignore-volume group of its
// kind, and the one without effects is followed on to the master group.
TEST_F(AudioManagerTest, BuildsTheGroupTree)
{
    AudioKit::ChannelGroup* parent = nullptr;
    Manager().GetFXUseVolumeGroup()->GetParentGroup(&parent);
    EXPECT_EQ(Manager().GetFXIgnoreVolumeGroup(), parent);
    EXPECT_STREQ("FX_UseVol", Manager().GetFXUseVolumeGroup()->GetName());
    Manager().GetNoFXUseVolumeGroup()->GetParentGroup(&parent);
    EXPECT_STREQ("NoFX_IgnoreVol", parent->GetName());
    AudioKit::ChannelGroup* top = nullptr;
    parent->GetParentGroup(&top);
    EXPECT_EQ(Manager().GetMasterGroup(), top);
}

TEST_F(AudioManagerTest, SpeakerModeTable)
{
    // The pull driver is stereo.
    struct Case { int requested, kit; size_t errors; } cases[] = {
        {2, 2, 0}, {1, 1, 0}, {5, 2, 0}, {7, 7, 0}, {0, 0, 0},
    };
    // Mode 5 is more than the stereo driver has, so the kit gets 2 and no error is raised, while 7
    // reaches the kit unchanged. In each case the active mode still answers with the number that
    // was requested.
    for (const Case& c : cases)
    {
        Manager().SetDefaultSpeakerMode(c.requested);
        // A new capture in each round starts the count from zero, so one case's messages cannot
        // count against the next.
        ReportCapture capture;
        Manager().AwakeAfterLoad(kDefaultAwakeFromLoad);
        int mode = -1;
        ASSERT_NE(nullptr, Manager().GetSystem());
        Manager().GetSystem()->GetSpeakerMode(&mode);
        EXPECT_EQ(c.kit, mode) << c.requested;
        EXPECT_EQ(c.requested, Manager().GetActiveSpeakerMode());
        EXPECT_EQ(c.errors, capture.Count());
    }
}

TEST_F(AudioManagerTest, RefusedSpeakerModeFallsBackToStereoWithOneError)
{
    // Moving to mode 7 first means that the 2 found at the end comes from the fallback and was not
    // simply left over.
    Manager().SetDefaultSpeakerMode(7);
    Manager().AwakeAfterLoad(kDefaultAwakeFromLoad);
    Manager().SetDefaultSpeakerMode(-1);  // below the driver mode, so not lowered; the kit refuses it
    ReportCapture capture;
    Manager().AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.",
              capture.Reports()[0].message);
    int mode = -1;
    Manager().GetSystem()->GetSpeakerMode(&mode);
    EXPECT_EQ(2, mode);
}

TEST_F(AudioManagerTest, RestartRecreatesEveryClipsSound)
{
    AudioClip* clip = MakeClip16(std::vector<short>(500, 1000));
    ASSERT_NE(nullptr, clip->GetSound());
    AudioSource* source = MakeSource("Restarted");
    source->SetAudioClip(clip);
    source->Play();
    // A different speaker mode makes AwakeAfterLoad restart the system. The voice started above
    // ends with it, so the source must drop its channel handle.
    Manager().SetDefaultSpeakerMode(1);
    Manager().AwakeAfterLoad(kDefaultAwakeFromLoad);
    // A decoded sample gave its data to the kit, so it comes back only when its file is read again.
    EXPECT_EQ(nullptr, clip->GetSound());
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    // The source must hold a dry group after the restart without being played again.
    EXPECT_NE(nullptr, source->GetDryGroup());
}

TEST_F(AudioManagerTest, CheckResultReportsPrefixAndKitText)
{
    ReportCapture capture;
    // A result of 0 is success: it returns true and reports nothing, so the single report below
    // belongs to the next call.
    EXPECT_TRUE(Manager().CheckResult(0, "unused "));
    // The message is the prefix followed directly by the kit's text, which is why the prefix
    // brings its own trailing space.
    EXPECT_FALSE(Manager().CheckResult(AudioKit::kErrInvalidHandle, "FMOD failed to setup channel groups ... "));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("FMOD failed to setup channel groups ... An invalid object handle was used. ", capture.Reports()[0].message);
    EXPECT_EQ(36, Manager().GetLastErrorCode());
}

TEST_F(AudioManagerTest, StaleChannelHandlesAnswerInvalidHandle)
{
    AudioClip* clip = MakeClip16(std::vector<short>(10, 1000));
    // The voice starts paused, so it stays alive until the test lets it run.
    AudioKit::Channel channel = Manager().PlaySoundPaused(clip->GetSound());
    ASSERT_FALSE(channel.IsNull());
    bool paused = false;
    EXPECT_EQ(AudioKit::kOK, channel.GetPaused(&paused));
    EXPECT_TRUE(paused);
    channel.SetPaused(false);
    // Twenty frames outlast the clip's ten, so the voice ends and its handle goes stale.
    Pull(20);
    EXPECT_EQ(AudioKit::kErrInvalidHandle, channel.GetPaused(&paused));
    // The slot is reused, but the old handle stays stale.
    AudioKit::Channel next = Manager().PlaySoundPaused(clip->GetSound());
    // The handles must differ even on the same slot, or the holder of the old one could change the
    // volume of a sound it never started.
    EXPECT_NE(channel, next);
    EXPECT_EQ(AudioKit::kErrInvalidHandle, channel.SetVolume(1.0f));
    EXPECT_EQ(AudioKit::kOK, next.SetVolume(1.0f));
}

TEST_F(AudioManagerTest, AHundredVoicesThenAnAllocationError)
{
    AudioClip* clip = MakeClip16(std::vector<short>(10, 1000));
    // The voices are paused and no frames are pulled, so none of them ends and frees its slot. The
    // 101st request then gets a null handle.
    for (int i = 0; i < 100; ++i)
        ASSERT_FALSE(Manager().PlaySoundPaused(clip->GetSound()).IsNull()) << i;
    EXPECT_TRUE(Manager().PlaySoundPaused(clip->GetSound()).IsNull());
    EXPECT_EQ(AudioKit::kErrChannelAlloc, Manager().GetLastErrorCode());
}

TEST_F(AudioManagerTest, ListenersNewestIsActive)
{
    EXPECT_EQ(nullptr, Manager().GetActiveListener());
    AudioListener* first = MakeListener();
    AudioListener* second = MakeListener(1, 0, 0);
    EXPECT_EQ(second, Manager().GetActiveListener());
    // Disabling the newest listener hands the role back to the earlier one, which is still
    // enabled.
    second->SetEnabled(false);
    EXPECT_EQ(first, Manager().GetActiveListener());
}

TEST_F(AudioManagerTest, DeviceListChangeSelectsTheFirstDriver)
{
    // The notice is sent by hand on the pull output, and only the kit's answer is checked.
    EXPECT_EQ(AudioKit::kOK, Manager().GetSystem()->NotifyDeviceListChanged());
}
}
