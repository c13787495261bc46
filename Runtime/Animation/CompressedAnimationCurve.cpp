/*
 * Packs a quaternion curve into three bit-packed streams, one each for times, values and slopes,
 * and rebuilds it from them. The two methods must agree on the layout: four floats per key in key
 * order, with the out-slopes in a second half after the in-slopes when that half exists.
 * Decompression checks the streams against each other before it touches the destination.
 */
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <algorithm>
#include <vector>

void CompressedAnimationCurve::CompressQuatCurve(const QuaternionCurve& source)
{
    const AnimationCurveQuat& curve = source.curve;
    const int n = curve.GetKeyCount();

    // Starting from zero means that only negative times shift the curve: its earliest key then
    // lands on tick 0, while a curve that starts at 0.5 s keeps tick 50.
    float offset = 0.0f;
    for (int i = 0; i < n; ++i)
        offset = std::min(offset, curve.GetKey(i).time);
    std::vector<UInt32> deltas(static_cast<size_t>(n));
    UInt32 previous = 0;
    for (int i = 0; i < n; ++i)
    {
        const float ticks = (curve.GetKey(i).time - offset) * 100.0f;
        // Out-of-range times saturate rather than leave the unsigned range.
        const UInt32 tick = !(ticks > 0.0f) ? 0u : double(ticks) >= 4294967295.0 ? 0xFFFFFFFFu : UInt32(ticks);
        // Times 0, 0.5 and 1.25 give ticks 0, 50 and 125, stored as 0, 50 and 75. An earlier time
        // after a later one wraps below zero, and the unsigned sum in DecompressQuatCurve wraps
        // back.
        deltas[size_t(i)] = tick - previous;
        previous = tick;
    }
    m_Times.PackInts(deltas.data(), n);

    std::vector<float> values(size_t(n) * 4);
    std::vector<float> slopes(size_t(n) * 8);
    bool brokenTangents = false;
    for (int i = 0; i < n; ++i)
    {
        const KeyframeTpl<Quaternionf>& key = curve.GetKey(i);
        for (int c = 0; c < 4; ++c)
        {
            values[size_t(i) * 4 + size_t(c)] = key.value[c];
            slopes[size_t(i) * 4 + size_t(c)] = key.inSlope[c];
            slopes[size_t(n) * 4 + size_t(i) * 4 + size_t(c)] = key.outSlope[c];
            brokenTangents = brokenTangents || key.inSlope[c] != key.outSlope[c];
        }
    }
    m_Values.PackQuats(values.data(), n);
    // With equal in- and out-slopes the second half is dropped: three keys take 12 floats instead
    // of 24.
    m_Slopes.PackFloats(slopes.data(), 1, 4, brokenTangents ? n * 8 : n * 4, 6, false);

    m_PreInfinity = curve.m_PreInfinity;
    m_PostInfinity = curve.m_PostInfinity;
    m_Path = source.path;
}

bool CompressedAnimationCurve::DecompressQuatCurve(QuaternionCurve& destination) const
{
    const UInt64 n = m_Times.m_NumItems;
    if (!m_Times.IsValid() || !m_Values.IsValid() || !m_Slopes.IsValid())
        return false;
    if (m_Values.m_NumItems != n || (m_Slopes.m_NumItems != n * 4 && m_Slopes.m_NumItems != n * 8))
        return false;
    // An empty curve has 0 slopes under either layout, so it counts as the shared one.
    const bool separateOut = m_Slopes.m_NumItems == n * 8 && n != 0;

    std::vector<UInt32> deltas(static_cast<size_t>(n));
    std::vector<float> values(size_t(n) * 4);
    std::vector<float> slopes(size_t(m_Slopes.m_NumItems));
    if (!m_Times.UnpackInts(deltas.data()) || !m_Values.UnpackQuats(values.data()) ||
        !m_Slopes.UnpackFloats(slopes.data(), 1, 4))
        return false;

    dynamic_array<KeyframeTpl<Quaternionf>> keys(kMemAnimation);
    keys.resize_initialized(size_t(n));
    UInt32 sum = 0;
    for (size_t i = 0; i < n; ++i)
    {
        sum += deltas[i];
        KeyframeTpl<Quaternionf>& key = keys[i];
        key.time = float(double(sum) * 0.01);
        const size_t outBase = separateOut ? size_t(n) * 4 : 0;
        for (int c = 0; c < 4; ++c)
        {
            key.value[c] = values[i * 4 + size_t(c)];
            key.inSlope[c] = slopes[i * 4 + size_t(c)];
            key.outSlope[c] = slopes[outBase + i * 4 + size_t(c)];
        }
    }
    destination.curve.Assign(keys.begin(), keys.end());
    destination.curve.m_PreInfinity = m_PreInfinity;
    destination.curve.m_PostInfinity = m_PostInfinity;
    destination.curve.InvalidateCache();
    destination.path = m_Path;
    return true;
}
