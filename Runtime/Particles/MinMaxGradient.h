#pragma once

#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/GradientTransfer.h"

// A particle colour parameter: a colour, a gradient, or a random choice between two of
// either. Colour work is 8-bit fixed point on packed colours.

enum MinMaxGradientState
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3
};

// The prebuilt table a gradient is evaluated through per particle.
typedef OptimizedGradient GradientKeyTable;

// a + floor((b − a) · h / 256) per channel, h in 0 … 256.
inline ColorRGBA32 Lerp8(ColorRGBA32 a, ColorRGBA32 b, int h)
{
    const auto channel = [h](std::uint8_t x, std::uint8_t y) { return std::uint8_t(int(x) + ((int(y) - int(x)) * h >> 8)); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

// (particle channel × (module channel + 1)) / 256: a module channel of 255 keeps the particle's.
inline ColorRGBA32 MultiplyColor(ColorRGBA32 a, ColorRGBA32 b)
{
    const auto channel = [](std::uint8_t x, std::uint8_t y) { return std::uint8_t((unsigned(x) * (unsigned(y) + 1u)) >> 8); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

// White when the table has fewer than two entries.
ColorRGBA32 EvaluateKeyTable(const GradientKeyTable& table, float time);
// From the minimum table (second) towards the maximum table (first) by the random byte.
ColorRGBA32 EvaluateKeyTablePair(const GradientKeyTable tables[2], float time, int random);

class MinMaxGradient
{
public:
    MinMaxGradient();

    ColorRGBA32 Evaluate(float time, int random) const;
    // The maximum gradient's table into tables[0]; in TwoGradients also the minimum's into [1].
    void BuildKeyTables(GradientKeyTable tables[2]) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }

    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    SInt16 minMaxState;
};
