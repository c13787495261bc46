/*
 * Multiplies particle colours by a gradient looked up by age or by speed. Both Update methods hand
 * MultiplyByGradient a function that turns a particle index into a gradient time. The colours are
 * changed in place, so the tints of successive calls combine.
 */
#include "Runtime/Particles/ColorModules.h"

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/ParticleSystemUtils.h"
#include "Runtime/Particles/XorShiftRandom.h"

namespace
{
    // The offsets differ so that, for one seed, the two modules draw their random bytes
    // separately.
    const std::uint32_t kColorRandomOffset = 0x591BC05Cu;
    const std::uint32_t kColorBySpeedRandomOffset = 0x40EB95E4u;

    // One gradient look-up per particle by the gradient's state; time(i) gives the particle's
    // gradient time.
    template<class TimeOf>
    void MultiplyByGradient(const MinMaxGradient& gradient, std::uint32_t offset, const ParticleArrays& particles,
                            ColorRGBA32* colors, size_t first, size_t end, TimeOf time)
    {
        // Built once per call, so the loop does not repeat this work; a state other than the two
        // tested below goes through the gradient's general Evaluate.
        GradientKeyTable tables[2];
        gradient.BuildKeyTables(tables);
        const int state = gradient.minMaxState;
        for (size_t i = first; i < end; ++i)
        {
            const float t = time(i);
            ColorRGBA32 c;
            if (state == kMMGRandomBetweenTwoGradients)
                c = EvaluateKeyTablePair(tables, t, ParticleRandomByte(particles.randomSeed[i], offset));
            else if (state == kMMGGradient)
                c = EvaluateKeyTable(tables[0], t);
            else
                c = gradient.Evaluate(t, ParticleRandomByte(particles.randomSeed[i], offset));
            colors[i] = MultiplyColor(colors[i], c);
        }
    }
}

void ColorModule::Update(const ParticleArrays& particles, ColorRGBA32* colors, size_t first, size_t end) const
{
    MultiplyByGradient(gradient, kColorRandomOffset, particles, colors, first, end,
                       [&particles](size_t i) { return NormalizedAge(particles, i); });
}

void ColorBySpeedModule::Update(const ParticleArrays& particles, ColorRGBA32* colors, size_t first, size_t end) const
{
    float scale = 0.0f;
    float offset = 0.0f;
    ScaleOffsetForRange(range.x, range.y, scale, offset);
    MultiplyByGradient(gradient, kColorBySpeedRandomOffset, particles, colors, first, end, [&](size_t i) {
        const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
        const float t = offset + scale * speed;
        // Speeds outside the range give a t below 0 or above 1, so they are held at the ends of
        // the gradient.
        return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    });
}
