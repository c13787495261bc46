/*
 * Turns a particle colour parameter into one packed colour for a given time and random value.
 * Evaluate reads the gradients directly, while BuildKeyTables bakes them once so that the free
 * functions can do the per-particle work in integer steps.
 */
#include "Runtime/Particles/MinMaxGradient.h"

#include "Runtime/Math/ColorConversions.h"

ColorRGBA32 EvaluateKeyTable(const GradientKeyTable& table, float time)
{
    const std::uint32_t count = table.count < std::uint32_t(GradientKeyTable::kMaxKeys) ? table.count : std::uint32_t(GradientKeyTable::kMaxKeys);
    if (count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    std::uint32_t c = NormalizedToWord(time);
    if (c < table.times[0])
        c = table.times[0];
    if (c > table.times[count - 1])
        c = table.times[count - 1];
    // Stops at the first segment whose end is not before c, so a time exactly on an inner key gets
    // h = 256 and that key's own colour. With a span of 16384 and an inverse of 1024, an offset of
    // 4096 gives h = 64, a quarter.
    std::uint32_t k = 0;
    while (k + 1 < count && table.times[k + 1] < c)
        ++k;
    if (k + 1 >= count)
        return ColorRGBA32(255, 255, 255, 255);
    // At most (2^24 / w + 1) · w, so the product stays within 32 bits and h within 0 … 256.
    const std::uint32_t h = (table.inverseSpans[k + 1] * (c - table.times[k])) >> 16;
    return Lerp8(table.colors[k], table.colors[k + 1], int(h > 256u ? 256u : h));
}

ColorRGBA32 EvaluateKeyTablePair(const GradientKeyTable tables[2], float time, int random)
{
    return Lerp8(EvaluateKeyTable(tables[1], time), EvaluateKeyTable(tables[0], time), random);
}

MinMaxGradient::MinMaxGradient()
    : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kMMGColor)
{
}

ColorRGBA32 MinMaxGradient::Evaluate(float time, int random) const
{
    switch (minMaxState)
    {
    case kMMGGradient:
        return maxGradient.Evaluate(time);
    case kMMGRandomBetweenTwoColors:
        return Lerp8(minColor, maxColor, random);
    case kMMGRandomBetweenTwoGradients:
        return Lerp8(minGradient.Evaluate(time), maxGradient.Evaluate(time), random);
    default:
        return maxColor;
    }
}

void MinMaxGradient::BuildKeyTables(GradientKeyTable tables[2]) const
{
    BakeGradient(maxGradient, tables[0]);
    // In the other states tables[1] stays as the caller passed it, so only this state may use the
    // pair evaluation.
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        BakeGradient(minGradient, tables[1]);
}
