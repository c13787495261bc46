#pragma once
// What the game's sound runs share: sine clips made in the player, so that each sound has a
// frequency of its own in the mix, and the file of SDL's disk audio driver, which holds every
// sample the mixer put out (44100 Hz stereo floats).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"

namespace towers_test
{
    const double kDiskAudioRate = 44100.0;

    const char* const kSineClips = R"(using VireoEngine;

public static class SineClips
{
    public static AudioClip Make(string name, float frequency, float seconds, float amplitude)
    {
        int n = (int)(44100 * seconds);
        AudioClip clip = AudioClip.MakeClip(name, n, 1, 44100, false, false);
        float[] data = new float[n];
        for (int i = 0; i < n; ++i)
            data[i] = amplitude * (float)System.Math.Sin(2.0 * System.Math.PI * frequency * i / 44100.0);
        clip.SetData(data, 0);
        return clip;
    }
}
)";

    // The left channel of the disk driver's file.
    inline std::vector<float> LeftChannel(const std::string& path)
    {
        const std::string bytes = ReadFile(path);
        std::vector<float> left(bytes.size() / (2 * sizeof(float)));
        for (size_t i = 0; i < left.size(); ++i)
            std::memcpy(&left[i], bytes.data() + i * 2 * sizeof(float), sizeof(float));
        return left;
    }

    // The amplitude of one frequency in a Hann-windowed stretch (Goertzel).
    inline double Amplitude(const std::vector<float>& samples, size_t start, size_t count, double hz)
    {
        const double w = 2.0 * M_PI * hz / kDiskAudioRate, coefficient = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0, weights = 0.0;
        for (size_t i = 0; i < count; ++i)
        {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count - 1));
            const double s0 = samples[start + i] * hann + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
            weights += hann;
        }
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        return 2.0 * std::sqrt(std::max(0.0, power)) / weights;
    }
}
