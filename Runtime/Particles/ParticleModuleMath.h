#pragma once

#include "Runtime/Particles/ParticleArrays.h"

// The particle's age over its life, 0 at birth and 1 at death.
inline float NormalizedAge(const ParticleArrays& particles, size_t i)
{
    const float start = particles.startLifetime[i];
    return (start - particles.lifetime[i]) / start;
}
