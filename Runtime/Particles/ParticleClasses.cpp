#include "Runtime/Particles/ParticleClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Particles/ParticleSystem.h"

void RegisterParticleClasses()
{
    SetEngineClassCallbacks(ClassID_ParticleSystem, &ParticleSystem::RegisterClass, &ParticleSystem::InitializeClass, nullptr,
                            &ParticleSystem::CleanupClass);
}
