// The null form: see the header.
#include "Runtime/Particles/ParticleEntryPoints.h"

namespace
{
    class NullParticlesModule : public IParticlesModule
    {
    public:
        void ParticleSystemBeginUpdateAll() override {}
        void ParticleSystemEndUpdateAll() override {}
        void ParticleEmitterUpdateAll() override {}
        void SetModuleRandomGeneratorState(int, const uint32_t*) override {}
    };

    NullParticlesModule gNullParticlesModule;
    // Starts at the null form and is never null after that, so GetParticlesModule can dereference
    // it without a test.
    IParticlesModule* gParticlesModule = &gNullParticlesModule;
}

IParticlesModule& GetParticlesModule()
{
    return *gParticlesModule;
}

void SetParticlesModule(IParticlesModule* module)
{
    // The pointer is borrowed: nothing here deletes the module, so it has to live for as long as
    // it is installed.
    gParticlesModule = module != nullptr ? module : &gNullParticlesModule;
}
