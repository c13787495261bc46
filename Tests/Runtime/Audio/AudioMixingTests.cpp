/*
 * Checks what the mixer really puts out. Most tests play short clips of known samples, call the
 * manager's Update so that source settings reach the voices, then pull an exact number of frames
 * and compare them with a gain worked out by hand. Pulling is what moves playback and the DSP
 * clock forward, so the frame counts are part of each test's arithmetic. The output is interleaved
 * stereo: frame i is at i * 2 and i * 2 + 1.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <cmath>
#include <vector>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"

namespace
{
// Gives neighbouring frames different values, so an output sample tells which frame it came from.
// The remainder keeps values below 30000 and so within a short; with the defaults 4000 frames end
// at 100 + 3999 * 7 = 28093 and never wrap.
std::vector<short> Ramp(int frames, int start = 100, int step = 7)
{
    std::vector<short> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = short((start + i * step) % 30000);
    return samples;
}

std::vector<short> Constant(int frames, short value)
{
    return std::vector<short>(size_t(frames), value);
}

class AudioMixingTest : public AudioFixture
{
};

TEST_F(AudioMixingTest, VolumeScalesEveryFrameOfBothChannels)
{
    std::vector<short> samples = Ramp(4000);
    AudioClip* clip = MakeClip16(samples);
    ASSERT_EQ(4000u, clip->GetSampleCount());
    AudioSource* source = MakeSource("Source");
    source->SetAudioClip(clip);
    source->SetVolume(0.5f);
    source->Play();
    Manager().Update();
    // This pulls exactly the clip's length, so the next pull starts right after its last frame.
    std::vector<float> out = Pull(4000);
    for (int i = 0; i < 4000; ++i)
    {
        // A mono clip reaches both channels at full level, with no loss for panning. Frame 0 is
        // 100 / 32768 * 0.5 on each side.
        float expected = float(samples[size_t(i)]) / 32768.0f * 0.5f;
        ASSERT_FLOAT_EQ(expected, out[size_t(i) * 2]) << "frame " << i;
        ASSERT_FLOAT_EQ(expected, out[size_t(i) * 2 + 1]) << "frame " << i;
    }
    // The sound ended: the voice is gone and the per-step update forgets it.
    EXPECT_EQ(0.0f, Pull(16)[0]);
    // IsPlaying turns false as soon as the voice ends, but the source lets go of its channel only
    // in the next Update.
    EXPECT_TRUE(source->IsPlaying() == false);
    Manager().Update();
    EXPECT_TRUE(source->GetMainChannel().IsNull());
}

TEST_F(AudioMixingTest, TwoSourcesSum)
{
    AudioClip* a = MakeClip16(Constant(1000, 1000));
    AudioClip* b = MakeClip16(Constant(1000, -3000));
    AudioSource* sa = MakeSource("A");
    AudioSource* sb = MakeSource("B");
    sa->SetAudioClip(a);
    sb->SetAudioClip(b);
    sa->Play();
    sb->Play();
    Manager().Update();
    std::vector<float> out = Pull(500);
    // Opposite signs show that the voices are added: 1000 - 3000 gives -2000 / 32768, about
    // -0.061.
    EXPECT_FLOAT_EQ((1000.0f - 3000.0f) / 32768.0f, out[0]);
    EXPECT_FLOAT_EQ((1000.0f - 3000.0f) / 32768.0f, out[499 * 2 + 1]);
}

TEST_F(AudioMixingTest, DelayedPlayStartsOnTheDSPClock)
{
    AudioClip* clip = MakeClip16(Constant(44100, 8192));
    AudioSource* source = MakeSource("Delayed");
    source->SetAudioClip(clip);
    // A negative argument is a delay in seconds: -0.5 is 22050 frames at 44100 Hz.
    source->Play(-0.5);
    Manager().Update();
    std::vector<float> out = Pull(44100);
    // Frame 22049 is the last silent one and 22050 the first with sound, 8192 / 32768 = 0.25, so
    // the start is exact to the frame.
    EXPECT_EQ(0.0f, out[22049 * 2]);
    EXPECT_FLOAT_EQ(0.25f, out[22050 * 2]);
    EXPECT_FLOAT_EQ(0.25f, out[44099 * 2]);
}

TEST_F(AudioMixingTest, PauseAndResumeKeepThePosition)
{
    std::vector<short> samples = Ramp(3000);
    AudioSource* source = MakeSource("Paused");
    source->SetAudioClip(MakeClip16(samples));
    source->Play();
    Manager().Update();
    Pull(1000);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // These 500 frames pass while the source is paused and must not use up any of the clip.
    std::vector<float> silent = Pull(500);
    EXPECT_EQ(0.0f, silent[0]);
    EXPECT_EQ(0.0f, silent[499 * 2]);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    std::vector<float> out = Pull(10);
    // Play on a paused source goes on from frame 1000, worth 100 + 7000 = 7100. Had the pause
    // counted as playing, this would be frame 1500.
    EXPECT_FLOAT_EQ(float(samples[1000]) / 32768.0f, out[0]);
    EXPECT_FLOAT_EQ(float(samples[1009]) / 32768.0f, out[9 * 2]);
}

TEST_F(AudioMixingTest, PlayOnAPlayingSourceRestartsButOneShotsGoOn)
{
    std::vector<short> samples = Ramp(3000);
    AudioClip* clip = MakeClip16(samples);
    AudioSource* source = MakeSource("Restart");
    source->SetAudioClip(clip);
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    Manager().Update();
    Pull(200);
    // Only the main channel goes back to the start. The one-shot stays at frame 200.
    source->Play();
    Manager().Update();
    std::vector<float> out = Pull(1);
    EXPECT_EQ(1u, source->GetOneShotCount());
    // The sum shows both positions at once: sample 0 is 100 and sample 200 is 1500, together 1600
    // / 32768.
    EXPECT_FLOAT_EQ((float(samples[0]) + float(samples[200])) / 32768.0f, out[0]);
}

TEST_F(AudioMixingTest, OneShotsBypassTheGlobalVolumeAndScaleTheSourceVolume)
{
    AudioClip* clip = MakeClip16(Constant(1000, 16384));
    AudioSource* source = MakeSource("Shots");
    source->SetAudioClip(clip);
    Manager().SetVolume(0.25f);
    source->SetVolume(0.5f);
    source->PlayOneShot(*clip, 0.5f);
    Manager().Update();
    std::vector<float> out = Pull(10);
    // The factors are the sample at 0.5, the source volume and the shot's own scale, giving 0.125.
    // The global 0.25 plays no part.
    EXPECT_FLOAT_EQ(0.5f * 0.5f * 0.5f, out[0]);
    // The main channel goes through the groups and takes the global volume.
    source->Stop(true);
    // The one-shot was stopped first, or its 0.125 would be added to the main channel's 0.5 * 0.5
    // * 0.25 = 0.0625.
    source->Play();
    Manager().Update();
    out = Pull(10);
    EXPECT_FLOAT_EQ(0.5f * 0.5f * 0.25f, out[0]);
}

TEST_F(AudioMixingTest, ManagerPauseHoldsSourcesAndMovesDelays)
{
    AudioClip* clip = MakeClip16(Constant(44100, 8192));
    AudioSource* playing = MakeSource("Playing");
    AudioSource* delayed = MakeSource("Delayed");
    playing->SetAudioClip(clip);
    delayed->SetAudioClip(clip);
    playing->Play();
    delayed->Play(-0.01);  // 441 frames from now
    Manager().Update();
    // This uses up 100 of the 441 frames of delay, leaving 341.
    Pull(100);
    Manager().SetPause(true);
    // A repeated pause must change nothing, so a single release is enough and the delay moves only
    // by the time really paused.
    Manager().SetPause(true);
    EXPECT_EQ(0.0f, Pull(1000)[0]);
    Manager().SetPause(false);
    std::vector<float> out = Pull(400);
    // The delayed start moved by the 1000 paused frames: at 341 frames from here.
    EXPECT_FLOAT_EQ(0.25f, out[340 * 2]);
    // At frame 341 the delayed source joins the one already playing, and 0.25 + 0.25 gives 0.5.
    EXPECT_FLOAT_EQ(0.5f, out[341 * 2]);
}

TEST_F(AudioMixingTest, RolloffGainFollowsTheModes)
{
    struct Case { int mode; float minD, maxD, distance, gain; } cases[] = {
        {0, 1.0f, 500.0f, 10.0f, 0.1f},   // min / d
        {0, 2.0f, 500.0f, 1.0f, 1.0f},    // inside the minimum distance
        {0, 0.0f, 500.0f, 0.0f, 0.0f},    // minimum 0 at distance 0
        {1, 0.0f, 20.0f, 10.0f, 0.5f},    // (max - d) / (max - min)
        {1, 0.0f, 20.0f, 30.0f, 0.0f},    // clamped
        {2, 0.0f, 20.0f, 5.0f, 0.75f},    // default curve (0,1)-(1,0) at 0.25
        {7, 0.0f, 20.0f, 5.0f, 1.0f},     // unknown mode: full gain
    };
    AudioSource* source = MakeSource("Rolloff");
    source->CheckConsistency();
    for (const Case& c : cases)
    {
        source->SetRolloffMode(c.mode);
        // The minimum is set first because SetMaxDistance raises a maximum that lies below the
        // current minimum, and a minimum left by the last case could then distort this one.
        source->SetMinDistance(c.minD);
        source->SetMaxDistance(c.maxD);
        EXPECT_NEAR(c.gain, source->GetRolloffGain(c.distance), 1e-6f) << "mode " << c.mode << " d " << c.distance;
    }
}

TEST_F(AudioMixingTest, ThreeDimensionalGainComesFromTheRolloffCallback)
{
    MakeListener();
    AudioClip* clip = MakeClip16(Constant(2000, 16384), true);
    ASSERT_TRUE(clip->Is3D());
    AudioSource* source = MakeSource("Far", 0, 0, 10);
    source->SetAudioClip(clip);
    source->SetMinDistance(1.0f);
    source->Play();
    Manager().Update();
    std::vector<float> out = Pull(4);
    // The source is 10 units away with a minimum distance of 1, so the gain is 1 / 10 and the
    // sample of 0.5 comes out as 0.05 on both sides.
    EXPECT_NEAR(0.5f * 0.1f, out[0], 1e-6f);
    EXPECT_NEAR(0.5f * 0.1f, out[1], 1e-6f);
    // The mode changes while the voice plays, and the Update below brings the new gain to it.
    source->SetRolloffMode(1);
    source->SetMaxDistance(20.0f);
    Manager().Update();
    out = Pull(4);
    EXPECT_NEAR(0.5f * 10.0f / 19.0f, out[0], 1e-6f);  // (max - d) / (max - min)
}

TEST_F(AudioMixingTest, BypassingReverbZonesSetsTheRoomLevelOfEveryChannel)
{
    AudioClip* clip = MakeClip16(Constant(1000, 1000));
    AudioSource* source = MakeSource("Dry");
    source->SetAudioClip(clip);
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    ASSERT_EQ(1u, source->GetOneShotCount());
    // Starting from 1, which is neither expected value, shows that the call really wrote its
    // answer.
    int room = 1;
    ASSERT_EQ(AudioKit::kOK, source->GetMainChannel().GetReverbRoomLevel(&room));
    EXPECT_EQ(0, room);
    source->SetBypassReverbZones(true);
    source->SetupGroups();
    // Both kinds of channel were already playing when the setting changed, so SetupGroups has to
    // reach the one-shots as well as the main channel.
    for (AudioKit::Channel channel : {source->GetMainChannel(), source->GetOneShotChannel(0)})
    {
        ASSERT_EQ(AudioKit::kOK, channel.GetReverbRoomLevel(&room));
        EXPECT_EQ(-10000, room);
    }
}

TEST_F(AudioMixingTest, DisabledAudioRefusesToPlay)
{
    AudioSource* source = MakeSource("Mute");
    source->SetAudioClip(MakeClip16(Constant(100, 100)));
    Manager().SetDisableAudio(true);
    source->Play();
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    // Audio is switched on again so that the next refusal can come only from the source being
    // disabled.
    Manager().SetDisableAudio(false);
    source->SetEnabled(false);
    // The capture starts after the first refusal, so it counts just the disabled source's message,
    // which carries that source's instance ID.
    ReportCapture capture;
    source->Play();
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Can not play a disabled audio source", capture.Reports()[0].message);
    EXPECT_EQ(source->GetInstanceID(), capture.Reports()[0].instanceID);
}

TEST_F(AudioMixingTest, PitchRefusesNaNAndInfinity)
{
    AudioSource* source = MakeSource("Pitch");
    source->SetPitch(1.5f);
    ReportCapture capture;
    source->SetPitch(INFINITY);
    source->SetPitch(NAN);
    // Both bad values are reported and dropped, so the last good pitch stays.
    EXPECT_EQ(1.5f, source->GetPitch());
    ASSERT_EQ(2u, capture.Count());
    EXPECT_EQ("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", capture.Reports()[0].message);
    EXPECT_EQ("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", capture.Reports()[1].message);
}

TEST_F(AudioMixingTest, ConsistencyClampsTheSettings)
{
    AudioSource* source = MakeSource("Clamp");
    source->SetMinDistance(5.0f);
    source->SetMaxDistance(2.0f);
    // A maximum of 2 below the minimum of 5 is raised to 5, which keeps the range from turning
    // inside out.
    EXPECT_EQ(5.0f, source->GetMaxDistance());
    source->SetMinDistance(-1.0f);
    EXPECT_EQ(0.0f, source->GetMinDistance());
    source->SetVolume(3.0f);
    EXPECT_EQ(1.0f, source->GetVolume());
}
}
