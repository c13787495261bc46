#pragma once

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Tests/Support/ReportCapture.h"

// The object model with every class registered, as the player has it. Idempotent.
void EnsureAudioTestModel();

// Encodes interleaved 16-bit samples with libsndfile into a file's bytes; major is the file
// format (SF_FORMAT_WAV, SF_FORMAT_OGG ...) and sub the encoding.
std::vector<UInt8> EncodeSound(const std::vector<short>& samples, int channels, int rate, int major, int sub);

// An audio manager on the pull output, in slot 3, started; the time manager in slot 7. The
// tests mix by pulling frames.
class AudioFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AudioManager& Manager() { return *m_Manager; }
    // Frames of stereo output.
    std::vector<float> Pull(unsigned frames);
    AudioClip* MakeClip(const std::vector<UInt8>& data, int type, bool is3D = false, int loadType = 0);
    AudioClip* MakeClip16(const std::vector<short>& mono, bool is3D = false);
    AudioSource* MakeSource(const char* name, float x = 0, float y = 0, float z = 0);
    AudioListener* MakeListener(float x = 0, float y = 0, float z = 0);

    AudioManager* m_Manager = nullptr;
    Object* m_Time = nullptr;
    std::vector<Object*> m_Objects;
};
