/*
 * Turns a particle's age into a position on a tiled sheet, then a position into a tile index and
 * blend. Update sweeps either the whole sheet or one row, fixed or picked per particle; GetTile
 * does the second half and keeps no state.
 */
#include "Runtime/Particles/UVModule.h"

#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/XorShiftRandom.h"

namespace
{
    const std::uint32_t kFrameRandomOffset = 0x13740583u;
    const std::uint32_t kRowRandomOffset = 0xAF502044u;
}

void UVModule::Update(const ParticleArrays& particles, float* sheetFrame, size_t first, size_t end) const
{
    // One row's share of the sheet: 4 by 2 tiles give 4 * 1/8 = 0.5. Row 1 with f = 0.25 then
    // yields 0.625, which GetTile with 8 tiles reads as tile 5, blend 0.
    const float h = float(tilesX) * (1.0f / float(tilesX * tilesY));
    for (size_t i = first; i < end; ++i)
    {
        const float r = ParticleRandomFloat(particles.randomSeed[i], kFrameRandomOffset, 1);
        const float v = cycles * frameOverTime.Evaluate(NormalizedAge(particles, i), r);
        float f = v - std::floor(v);
        // A tiny negative v ends here as well, because its fraction rounds to exactly 1.
        if (!(f >= 0.0f && f < 1.0f)) // an infinite or NaN curve value
            f = 0.0f;
        if (animationType == 0)
        {
            sheetFrame[i] = f;
            continue;
        }
        int row = rowIndex;
        if (randomRow)
        {
            // The row factor can be exactly 1, which would name the row after the last.
            const float u = ParticleRandomFloat(particles.randomSeed[i], kRowRandomOffset, 1);
            row = std::min(int(std::floor(float(tilesY) * u)), tilesY - 1);
        }
        const float start = float(row) * h;
        sheetFrame[i] = start * (1.0f - f) + (start + h) * f;
    }
}

void UVModule::GetTile(float sheetPosition, int tiles, int& index, float& blend)
{
    if (tiles < 1)
        tiles = 1;
    const float p = sheetPosition * float(tiles);
    // Beyond these limits the conversion to int would be undefined; NaN fails the test too.
    if (!(p > -2147483520.0f && p < 2147483520.0f))
    {
        index = 0;
        blend = 0.0f;
        return;
    }
    const float whole = std::floor(p);
    blend = p - whole;
    index = int(whole) % tiles;
    // The remainder keeps the sign of the dividend: -1 % 8 is -1, which becomes tile 7.
    if (index < 0)
        index += tiles;
}
