/*
 * Lets living particles drive the birth sub-emitters. For each target and particle, UpdateBirth
 * finds the age at the start of the step, takes off the target's delay and passes that time to
 * EmitSubEmitter. The accumulator is copied in and back out, so emission state carries over
 * between steps.
 */
#include "Runtime/Particles/SubModule.h"

#include <algorithm>
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemUtils.h"

void SubModule::UpdateBirth(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleArrays& particles,
                            size_t first, size_t end, float dt) const
{
    const int count = std::min(runtime.subEmitterCount[0], particles.numEmitAccumulators);
    for (int k = 0; k < count; ++k)
    {
        const SubEmitterSnapshot& snapshot = runtime.subEmitters[0][k];
        for (size_t i = first; i < end; ++i)
        {
            // The step has aged the particle already.
            const float a0 = particles.startLifetime[i] - particles.lifetime[i] - dt;
            // A startLifetime of 5, lifetime of 4.4 and dt of 0.1 give a0 = 0.5; a delay of 0.2
            // leaves t0 = 0.3. A particle born during the step has a negative a0 and counts as age
            // 0.
            const float t0 = std::max(a0, 0.0f) - snapshot.startDelay;
            if (!(t0 >= 0.0f && t0 < snapshot.duration))
                continue;
            EmissionState state;
            state.accumulator = particles.emitAccumulator[k][i];
            EmitSubEmitter(state, snapshot, settings, runtime, particles, 0, k, i, t0, dt, snapshot.duration);
            particles.emitAccumulator[k][i] = state.accumulator;
        }
    }
}
