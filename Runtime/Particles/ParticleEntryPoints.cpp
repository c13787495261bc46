// Not built yet: see the header.
#include "Runtime/Particles/ParticleEntryPoints.h"

void ParticleSystemBeginUpdateAll() {}
void ParticleSystemEndUpdateAll() {}
void ParticleEmitterUpdateAll() {}
void SetModuleRandomGeneratorState(int, const uint32_t*) {}
