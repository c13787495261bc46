// One simulation step of a 10,000-particle system through the engine (preparation, gravity and
// the step reset, ageing, integration, bounds), against a plain loop over arrays of the same
// shape doing the same arithmetic. Reported in particles per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    const int kParticles = 10000;
    const float kStep = 0.02f;
    const Vector3f kGravity(0.0f, -9.81f, 0.0f);

    Vector3f Gravity() { return kGravity; }

    void StartEngine()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        ExecuteRuntimeInitializations();
        GameObject::RegisterClass();
        Component::RegisterClass();
        Behaviour::RegisterClass();
        Transform::RegisterClass();
        TagManager::RegisterClass();
        RegisterAllClasses();
        Object::RunClassRegistration();
        InitManagerTableClassIDs();
        GameObject::InitializeClass();
        MessageTable::Create();
        ParticleSystem::InitializeClass();
        GetMessageTable().Initialize();
        TagManager::RegisterDefaultTags();
        TimeManager* time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
        time->SetFixedDeltaTime(kStep);
        SetManagerInTable(ManagerContext::kTimeManager, time);
        SetParticleGravitySource(&Gravity);
    }

    // Particles that outlive the run, spread over a cube, moving.
    template<class Position, class Velocity, class Life>
    void Populate(Position position, Velocity velocity, Life life)
    {
        for (int i = 0; i < kParticles; ++i)
        {
            position(i, Vector3f(float(i % 100) * 0.1f, float(i / 100) * 0.1f, float(i % 7)));
            velocity(i, Vector3f(float(i % 5), 10.0f, float(i % 3)));
            life(i, 1e9f);
        }
    }

    void ParticleStep(benchmark::State& state)
    {
        StartEngine();
        GameObject* go = CreateGameObject("Effect", "Transform", nullptr);
        ParticleSystem* ps = static_cast<ParticleSystem*>(
            Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
        ps->GetSettings().playOnAwake = false;
        ps->GetEmissionModule().enabled = false;
        ps->GetInitialModule().gravityModifier = 1.0f;
        ps->GetInitialModule().maxNumParticles = kParticles;
        go->AttachComponentQuiet(*ps);
        ps->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        ps->Play();
        ParticleArrays& p = ps->GetParticles();
        p.Resize(kParticles);
        Populate([&](int i, const Vector3f& v) { p.position[i] = v; }, [&](int i, const Vector3f& v) { p.velocity[i] = v; },
                 [&](int i, float l) { p.lifetime[i] = p.startLifetime[i] = l; });
        for (int i = 0; i < kParticles; ++i)
            p.animatedVelocity[i] = Vector3f(0, 0, 0);
        for (auto _ : state)
        {
            ps->UpdateImmediate(kStep, true);
            benchmark::DoNotOptimize(ps->GetRuntime().boundsMax);
        }
        if (p.Size() != size_t(kParticles))
            state.SkipWithError("particles died");
        state.SetItemsProcessed(state.iterations() * kParticles);
        DestroyObjectHighLevel(go, true);
    }

    // The floor: the same step written out over plain arrays.
    struct Plain
    {
        std::vector<Vector3f> position, velocity, animatedVelocity;
        std::vector<float> lifetime;
        Vector3f lo, hi;

        void Step(float dt)
        {
            const Vector3f d = kGravity * dt;
            const size_t n = position.size();
            for (size_t i = 0; i < n; ++i)
                velocity[i] += d;
            for (size_t i = 0; i < n; ++i)
                animatedVelocity[i] = Vector3f(0, 0, 0);
            for (size_t i = 0; i < n; ++i)
                lifetime[i] -= dt;
            for (size_t i = 0; i < n; ++i)
                position[i] += (velocity[i] + animatedVelocity[i]) * dt;
            const float inf = std::numeric_limits<float>::infinity();
            lo = Vector3f(inf, inf, inf);
            hi = Vector3f(-inf, -inf, -inf);
            for (size_t i = 0; i < n; ++i)
            {
                const Vector3f& q = position[i];
                lo = Vector3f(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
                hi = Vector3f(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
            }
        }
    };

    void PlainSoAStep(benchmark::State& state)
    {
        Plain p;
        p.position.resize(kParticles);
        p.velocity.resize(kParticles);
        p.animatedVelocity.assign(kParticles, Vector3f(0, 0, 0));
        p.lifetime.resize(kParticles);
        Populate([&](int i, const Vector3f& v) { p.position[size_t(i)] = v; }, [&](int i, const Vector3f& v) { p.velocity[size_t(i)] = v; },
                 [&](int i, float l) { p.lifetime[size_t(i)] = l; });
        for (auto _ : state)
        {
            p.Step(kStep);
            benchmark::DoNotOptimize(p.hi);
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }
}

BENCHMARK(ParticleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSoAStep)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"10,000-particle step vs plain SoA loop", "ParticleStep", "PlainSoAStep", 2.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
