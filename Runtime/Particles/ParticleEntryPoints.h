#pragma once

#include <cstdint>

// What the player uses of the particle systems: the frame's update around the scripts' late
// update, the legacy emitters, and the engine modules' random generators.
//
// Not built yet: the particle issue replaces this pair of files. Until then there are no
// particles.

// Starts the frame's particle simulation on the job threads.
void ParticleSystemBeginUpdateAll();
void ParticleSystemEndUpdateAll();
void ParticleEmitterUpdateAll();

// The five random generators of the engine modules (particles and physics own them), each
// of four 32-bit state words; index 1 to 5.
enum { kModuleRandomGeneratorCount = 5 };
void SetModuleRandomGeneratorState(int index, const uint32_t state[4]);
