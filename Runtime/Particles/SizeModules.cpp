/*
 * Scales particle draw sizes by a curve, read either at the particle's normalized age or at its
 * speed mapped through a range. Both Update methods hand the shared loop a small function giving
 * the curve time for an index. The loop multiplies in place, so sizes must already hold the values
 * to be scaled.
 */
#include "Runtime/Particles/SizeModules.h"

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/ParticleSystemUtils.h"
#include "Runtime/Particles/XorShiftRandom.h"

namespace
{
    const std::uint32_t kSizeRandomOffset = 0x8D2C8431u;
    const std::uint32_t kSizeBySpeedRandomOffset = 0xF3857F6Fu;

    // NaN fails the comparison and so gives 0 too; std::max with its arguments in the wrong order
    // could let it through.
    inline float NonNegative(float m) { return m > 0.0f ? m : 0.0f; }

    template<class TimeOf>
    void MultiplyByCurve(const MinMaxCurve& curve, std::uint32_t offset, const ParticleArrays& particles, float* sizes,
                         size_t first, size_t end, TimeOf time)
    {
        if (curve.minMaxState == kMMCScalar)
        {
            const float m = NonNegative(curve.scalar);
            for (size_t i = first; i < end; ++i)
                sizes[i] *= m;
            return;
        }
        const MinMaxCurveSweep sweep(curve);
        for (size_t i = first; i < end; ++i)
        {
            // Derived from the particle's seed and the module's offset, so a particle keeps its
            // factor from frame to frame without any stored state.
            const float r = ParticleRandomFloat(particles.randomSeed[i], offset, 1);
            sizes[i] *= NonNegative(sweep.Evaluate(time(i), r));
        }
    }
}

void SizeModule::Update(const ParticleArrays& particles, float* sizes, size_t first, size_t end) const
{
    MultiplyByCurve(curve, kSizeRandomOffset, particles, sizes, first, end,
                    [&particles](size_t i) { return NormalizedAge(particles, i); });
}

void SizeBySpeedModule::Update(const ParticleArrays& particles, float* sizes, size_t first, size_t end) const
{
    float scale = 0.0f;
    float offset = 0.0f;
    ScaleOffsetForRange(range.x, range.y, scale, offset);
    MultiplyByCurve(curve, kSizeBySpeedRandomOffset, particles, sizes, first, end, [&](size_t i) {
        // Speed is that of the total motion, including what other modules added to the animated
        // velocity.
        const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
        const float t = offset + scale * speed;
        return t < 0.0f ? 0.0f : std::min(t, 1.0f);
    });
}
