/*
 * Builds, evaluates and bakes gradients whose colour and alpha keys share slots but form two
 * separately sorted lists. The setters quantise the incoming keys, sort them by time and pad short
 * lists, so that evaluation can search ascending times. Evaluate finds the segment around the
 * requested time in each list and blends its two slots in integer arithmetic. BakeGradient samples
 * Evaluate at each distinct key time; its output is a snapshot that does not follow later key
 * changes.
 */
#include "Runtime/Math/Gradient.h"

#include "Runtime/Math/ColorConversions.h"

#include <utility>

GradientNEW::GradientNEW()
    : m_NumColorKeys(2), m_NumAlphaKeys(2)
{
    for (int i = 0; i < kMaxNumKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = m_AlphaTimes[1] = 65535;
}

namespace
{
// Negative counts give no keys: read as unsigned they would walk eight records past a
// shorter array.
int ClampKeyCount(int count)
{
    if (count < 0)
        return 0;
    return count < GradientNEW::kMaxNumKeys ? count : int(GradientNEW::kMaxNumKeys);
}
}

void GradientNEW::SetColorKeys(const GradientColorKey* keys, int count)
{
    const int n = ClampKeyCount(count);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = NormalizedToByte(keys[i].color.r);
        m_Keys[i].g = NormalizedToByte(keys[i].color.g);
        m_Keys[i].b = NormalizedToByte(keys[i].color.b);
        m_ColorTimes[i] = NormalizedToWord(keys[i].time);
    }
    m_NumColorKeys = std::uint8_t(n);

    // Insertion by adjacent exchanges: stable, so keys at equal times keep their input order.
    for (int i = 1; i < n; ++i)
    {
        for (int j = i; j > 0 && m_ColorTimes[j - 1] > m_ColorTimes[j]; --j)
        {
            // The a in the same slot belongs to the alpha list, so only r, g and b travel with the
            // colour time.
            std::swap(m_Keys[j].r, m_Keys[j - 1].r);
            std::swap(m_Keys[j].g, m_Keys[j - 1].g);
            std::swap(m_Keys[j].b, m_Keys[j - 1].b);
            std::swap(m_ColorTimes[j], m_ColorTimes[j - 1]);
        }
    }
    ValidateColorKeys();
}

void GradientNEW::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = ClampKeyCount(count);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = NormalizedToByte(keys[i].alpha);
        m_AlphaTimes[i] = NormalizedToWord(keys[i].time);
    }
    m_NumAlphaKeys = std::uint8_t(n);

    for (int i = 1; i < n; ++i)
    {
        for (int j = i; j > 0 && m_AlphaTimes[j - 1] > m_AlphaTimes[j]; --j)
        {
            std::swap(m_Keys[j].a, m_Keys[j - 1].a);
            std::swap(m_AlphaTimes[j], m_AlphaTimes[j - 1]);
        }
    }
    ValidateAlphaKeys();
}

void GradientNEW::SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void GradientNEW::ValidateColorKeys()
{
    // An empty list leaves slot 0 as it was, so its earlier colour becomes the constant colour of
    // the gradient.
    if (m_NumColorKeys > 1)
        return;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = 65535;
    m_NumColorKeys = 2;
}

void GradientNEW::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys > 1)
        return;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = 65535;
    m_NumAlphaKeys = 2;
}

namespace
{
// The segment of a sorted time list containing t, and t's position in it as 0 … 256.
// False when the list has fewer than two keys.
bool FindSegment(const std::uint16_t* times, int count, std::uint32_t t, int& index, std::uint32_t& fraction)
{
    if (count < 2)
        return false;
    if (t < times[0])
        t = times[0];
    if (t > times[count - 1])
        t = times[count - 1];
    // Stops at the first key at or after t: with times 0, 32768, 65535 and t = 32768 the index is
    // 1 and the fraction 256.
    int i = 1;
    while (i < count - 1 && times[i] < t)
        ++i;
    const std::uint32_t span = times[i] > times[i - 1] ? std::uint32_t(times[i] - times[i - 1]) : 1u;
    // t may sit below times[i - 1] only when the list is unsorted (data from a damaged file);
    // the fraction then starts at 0 rather than wrapping around.
    const std::uint32_t offset = t > times[i - 1] ? t - times[i - 1] : 0u;
    // offset is at most 65535, so the product still fits in 32 bits.
    fraction = (offset * 65536u / span) / 256u;
    if (fraction > 256u)
        fraction = 256u;
    index = i;
    return true;
}

// a + floor((b - a) · f / 256); the shift floors negative differences.
std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, std::uint32_t f)
{
    // With a = 10, b = 5 and f = 128, -640 shifts to -3 and the result is 7; f = 256 gives exactly
    // b.
    return std::uint8_t(int(a) + ((int(b) - int(a)) * int(f) >> 8));
}
}

ColorRGBA32 GradientNEW::Evaluate(float t) const
{
    const std::uint32_t time = NormalizedToWord(t);
    ColorRGBA32 result(255, 255, 255, 255);

    int i;
    std::uint32_t f;
    if (FindSegment(m_ColorTimes, GetUsableColorKeys(), time, i, f))
    {
        const ColorRGBA32& a = m_Keys[i - 1];
        const ColorRGBA32& b = m_Keys[i];
        // The alpha blended here follows the colour times and survives only when the alpha list
        // has fewer than two usable keys.
        result = ColorRGBA32(LerpByte(a.r, b.r, f), LerpByte(a.g, b.g, f), LerpByte(a.b, b.b, f), LerpByte(a.a, b.a, f));
    }
    if (FindSegment(m_AlphaTimes, GetUsableAlphaKeys(), time, i, f))
        result.a = LerpByte(m_Keys[i - 1].a, m_Keys[i].a, f);
    return result;
}

void BakeGradient(const GradientNEW& gradient, OptimizedGradient& out)
{
    std::uint32_t* times = out.times;
    std::uint32_t count = 0;
    for (int i = 0; i < gradient.GetUsableColorKeys(); ++i)
        times[count++] = gradient.GetColorTime(i);
    for (int i = 0; i < gradient.GetUsableAlphaKeys(); ++i)
        times[count++] = gradient.GetAlphaTime(i);

    for (std::uint32_t i = 0; i < count; ++i)
    {
        for (std::uint32_t j = i + 1; j < count;)
        {
            // The last time fills the gap, so j stays put to test the moved value too. This breaks
            // the order, which is why sorting comes afterwards.
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }

    for (std::uint32_t i = 1; i < count; ++i)
        for (std::uint32_t j = i; j > 0 && times[j - 1] > times[j]; --j)
            std::swap(times[j], times[j - 1]);

    // Evaluate rounds this quotient back to the same 16-bit time, so each sample falls exactly on
    // its key.
    for (std::uint32_t i = 0; i < count; ++i)
        out.colors[i] = gradient.Evaluate(float(double(times[i]) / 65535.0));

    out.count = count;
    for (std::uint32_t i = 1; i < count; ++i)
    {
        const std::uint32_t span = times[i] != times[i - 1] ? times[i] - times[i - 1] : 1u;
        // Adding 1 after the truncating division keeps span times reciprocal from falling short of
        // 2^24: a span of 65535 gives 256 + 1 = 257.
        out.inverseSpans[i] = 16777216u / span + 1u;
    }
}
