/*
 * Connects the particle classes to the engine: it enters their callbacks in the class list and
 * hands the player loop an object through which it drives the updates. That object holds no state
 * and forwards to static methods of the particle system and the legacy emitter.
 * RegisterParticleClasses does both jobs.
 */
#include "Runtime/Particles/ParticleClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleEntryPoints.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
    // The player loop's view of the particle systems.
    class ParticleSystemsModule : public IParticlesModule
    {
    public:
        void ParticleSystemBeginUpdateAll() override
        {
            // Without a time manager the systems are still updated, with a step of 0.
            TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromTable(ManagerContext::kTimeManager));
            ParticleSystem::BeginUpdateAll(time != nullptr ? time->GetActiveTime().deltaTime : 0.0f);
        }
        void ParticleSystemEndUpdateAll() override { ParticleSystem::EndUpdateAll(); }
        // No step is passed here, because the emitter's UpdateAll reads the time manager itself.
        void ParticleEmitterUpdateAll() override { ParticleEmitter::UpdateAll(); }
        void SetModuleRandomGeneratorState(int, const uint32_t*) override {}
    };

    // Has static storage, so the pointer given to SetParticlesModule stays valid after
    // registration returns.
    ParticleSystemsModule gParticleSystemsModule;
}

void RegisterParticleClasses()
{
    SetEngineClassCallbacks(ClassID_ParticleSystem, &ParticleSystem::RegisterClass, &ParticleSystem::InitializeClass, nullptr,
                            &ParticleSystem::CleanupClass);
    // The abstract base of the legacy emitters; no concrete emitter, animator or collider is
    // registered.
    SetEngineClassCallbacks(ClassID_ParticleEmitter, &ParticleEmitter::RegisterClass, &ParticleEmitter::InitializeClass,
                            nullptr, &ParticleEmitter::CleanupClass);
    SetEngineClassCallbacks(ClassID_ParticleSystemRenderer, &ParticleSystemRenderer::RegisterClass,
                            &ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass);
    SetParticlesModule(&gParticleSystemsModule);
}
