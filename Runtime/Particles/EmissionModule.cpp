/*
 * Counts the particles a step owes, from a rate and from bursts. Emit adds the rate's amount to
 * the accumulator in the caller's state and takes out the whole part, so the same state must come
 * back on the next step for the fraction to count; bursts leave the accumulator alone.
 */
#include "Runtime/Particles/EmissionModule.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The integer part of the owed amount, clamped into int's range before converting; what
    // lies beyond the range is dropped, so the fraction carried stays below 1.
    int TakeWhole(float& accumulator)
    {
        const float whole = std::floor(accumulator);
        if (!(whole >= 0.0f))
            return 0;
        accumulator -= whole;
        return whole < 2147483520.0f ? int(whole) : 2147483520;
    }
}

EmissionModule::EmissionModule()
    : ParticleSystemModule(true), type(kEmissionOverTime), burstCount(0)
{
    for (int i = 0; i < kMaxBursts; ++i)
    {
        burstParticleCount[i] = 30;
        burstTime[i] = 0.0f;
    }
}

int EmissionModule::CountBursts(float from, float to) const
{
    int total = 0;
    // Half-open, so a burst on the border between two steps fires in one of them, not in both.
    for (int i = 0; i < GetBurstCount(); ++i)
        if (from <= burstTime[i] && burstTime[i] < to)
            total += burstParticleCount[i];
    return total;
}

int EmissionModule::Emit(EmissionState& state, int& rateCount, const Vector3f& emitterVelocity, float t0, float t1,
                         float dt, float duration) const
{
    float amount;
    int bursts = 0;
    if (type == kEmissionOverTime)
    {
        const float a = t1 > 0.0f ? t1 : 0.0f;
        const float b = t0 > 0.0f ? t0 : 0.0f;
        float head = 0.0f;
        float end = a;
        // The loop wrapped within this step: with duration 5, t0 = 4.8, t1 = 0.3 and a rate of 10,
        // the head gives 3 and the tail 2, so amount is 5.
        if (a < b)
        {
            head = std::max(rate.Evaluate(a / duration, 1.0f), 0.0f) * a;
            end = duration;
        }
        amount = head + std::max(rate.Evaluate(end / duration, 1.0f), 0.0f) * (end - b);
        // The small addition lets a burst set exactly at the duration fire at the wrap.
        bursts = a < b ? CountBursts(0.0f, a) + CountBursts(b, duration + 0.0001f) : CountBursts(b, a);
    }
    else
        amount = std::max(rate.Evaluate(t1 / duration, 1.0f), 0.0f) * dt * Magnitude(emitterVelocity);

    // The spacing of the rate's particles as a share of the step: an amount of 4 gives 0.25. Tiny
    // amounts take 1 to avoid dividing by zero.
    state.interval = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    state.accumulator += amount;
    const int n = TakeWhole(state.accumulator);
    rateCount = n;
    return n + bursts;
}

void EmissionModule::CheckConsistency()
{
    rate.scalar = rate.scalar > 0.0f ? rate.scalar : 0.0f;
    rate.BuildPolynomials();
    for (int i = 0; i < GetBurstCount(); ++i)
        burstTime[i] = burstTime[i] > 0.0f ? burstTime[i] : 0.0f;
}
