// One simulation step of a 10,000-particle system through the engine (preparation, gravity and
// the step reset, ageing, integration, bounds), against a plain loop over arrays of the same
// shape doing the same arithmetic. Reported in particles per second.
// And a whole particle frame of eight systems of 5,000 particles each (force, velocity and two
// collision planes), with the updates inline and on every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // Times the particle update in two ways. ParticleStep drives one system directly and is set
    // against Plain, which does the same arithmetic over bare vectors from the same starting
    // values. ParticleFrame updates eight systems through the begin and end pair, with a job
    // scheduler whose worker count is the benchmark's argument. StartEngine has to run before an
    // engine object is made, and both engine benchmarks call it first. No particle may die during
    // a run, so each of them checks the counts after its timed loop.
    const int kParticles = 10000;
    const float kStep = 0.02f;
    const Vector3f kGravity(0.0f, -9.81f, 0.0f);

    Vector3f Gravity() { return kGravity; }

    // Starts the engine, then installs a time manager with the benchmark's step length and a
    // gravity source that returns the same constant Plain uses, so that both sides integrate equal
    // values.
    void StartEngine()
    {
        static bool done = false;
        // The library may call a benchmark function several times while it settles the iteration
        // count, and two benchmarks call this, so the start-up must happen only once.
        if (done)
            return;
        done = true;
        StartBenchmarkEngine([] {}, [] { ParticleSystem::InitializeClass(); });
        TimeManager* time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
        time->SetFixedDeltaTime(kStep);
        SetManagerInTable(ManagerContext::kTimeManager, time);
        SetParticleGravitySource(&Gravity);
    }

    // Particles that outlive the run, spread over a cube, moving.
    template<class Position, class Velocity, class Life>
    void Populate(Position position, Velocity velocity, Life life)
    {
        // The callers pass in how a value is stored, so the engine's arrays and the plain vectors
        // get identical particles from one loop.
        for (int i = 0; i < kParticles; ++i)
        {
            position(i, Vector3f(float(i % 100) * 0.1f, float(i / 100) * 0.1f, float(i % 7)));
            velocity(i, Vector3f(float(i % 5), 10.0f, float(i % 3)));
            // At this size neighbouring floats are 64 apart, so taking off 0.02 rounds back to the
            // same value and the lifetime never falls, however many steps are run.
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
        // With emission off, the particles placed by hand below are the only ones, and the count
        // stays fixed.
        ps->GetEmissionModule().enabled = false;
        ps->GetInitialModule().gravityModifier = 1.0f;
        ps->GetInitialModule().maxNumParticles = kParticles;
        go->AttachComponentQuiet(*ps);
        ps->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        ps->Play();
        ParticleArrays& p = ps->GetParticles();
        // The arrays are filled after Play, when the system is already running, and up to the
        // maximum set above.
        p.Resize(kParticles);
        Populate([&](int i, const Vector3f& v) { p.position[i] = v; }, [&](int i, const Vector3f& v) { p.velocity[i] = v; },
                 [&](int i, float l) { p.lifetime[i] = p.startLifetime[i] = l; });
        // Populate does not set this array, so it is cleared here to match the zeros that
        // PlainSoAStep starts with.
        for (int i = 0; i < kParticles; ++i)
            p.animatedVelocity[i] = Vector3f(0, 0, 0);
        for (auto _ : state)
        {
            ps->UpdateImmediate(kStep, true);
            // The bounds depend on the final positions, so using them keeps the result of the step
            // alive.
            benchmark::DoNotOptimize(ps->GetRuntime().boundsMax);
        }
        // If particles had been lost, later steps would have had less work and the rate would be
        // wrong, so the run is reported as an error instead.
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

        // Goes through the arrays in separate passes, one for each stage of the step, and does not
        // merge them into a single loop. All vectors must be as long as position, which sets the
        // count. Velocity is updated before position, so the new speed already acts in this step:
        // a particle starting at 10 upwards slows to 9.8038 and rises by about 0.196.
        void Step(float dt)
        {
            const Vector3f d = kGravity * dt;
            const size_t n = position.size();
            for (size_t i = 0; i < n; ++i)
                velocity[i] += d;
            // The array is already zero, but the reset is part of the step being compared, so its
            // cost belongs in the floor.
            for (size_t i = 0; i < n; ++i)
                animatedVelocity[i] = Vector3f(0, 0, 0);
            for (size_t i = 0; i < n; ++i)
                lifetime[i] -= dt;
            for (size_t i = 0; i < n; ++i)
                position[i] += (velocity[i] + animatedVelocity[i]) * dt;
            const float inf = std::numeric_limits<float>::infinity();
            // Starting from inverted infinite bounds lets the first particle set both corners
            // without a special case. With no particles the bounds would stay inverted.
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

namespace
{
    const int kSystems = 8;
    const int kFrameParticles = 5000;

    // Leaves one core for the main thread. hardware_concurrency may return 0 when the number is
    // unknown; the subtraction then gives -1 and the result is still 1. With 8 cores it is 7.
    int AllWorkers() { return std::max(1, int(std::thread::hardware_concurrency()) - 1); }

    // state.range(0) workers run the systems' jobs; 0 runs every update on this thread.
    void ParticleFrame(benchmark::State& state)
    {
        StartEngine();
        std::unique_ptr<JobScheduler> scheduler(new JobScheduler(int(state.range(0)), 4));
        ParticleSystem::SetJobScheduler(scheduler.get());
        std::vector<GameObject*> objects;
        // The floor and the wall are shared: each system's collision module holds pointers to
        // their transforms, so they have to outlive the systems.
        GameObject* floor = CreateGameObject("Floor", "Transform", nullptr);
        floor->QueryComponent<Transform>()->SetPosition(Vector3f(0, -1000, 0));
        GameObject* wall = CreateGameObject("Wall", "Transform", nullptr);
        wall->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 1000));
        std::vector<ParticleSystem*> systems;
        for (int k = 0; k < kSystems; ++k)
        {
            GameObject* go = CreateGameObject("Effect", "Transform", nullptr);
            objects.push_back(go);
            ParticleSystem* ps = static_cast<ParticleSystem*>(
                Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
            ps->GetSettings().playOnAwake = false;
            ps->GetEmissionModule().enabled = false;
            ps->GetInitialModule().gravityModifier = 1.0f;
            ps->GetInitialModule().maxNumParticles = kFrameParticles;
            ps->GetForceModule().enabled = true;
            ps->GetForceModule().x.scalar = 0.5f;
            ps->GetVelocityModule().enabled = true;
            ps->GetVelocityModule().z.scalar = 1.0f;
            CollisionModule& collision = ps->GetCollisionModule();
            collision.enabled = true;
            collision.type = 0;
            collision.planes[0] = floor->QueryComponent<Transform>();
            collision.planes[1] = wall->QueryComponent<Transform>();
            go->AttachComponentQuiet(*ps);
            ps->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            ps->Play();
            ParticleArrays& p = ps->GetParticles();
            p.Resize(kFrameParticles);
            for (int i = 0; i < kFrameParticles; ++i)
            {
                // Each system has its own z, and the seeds below are shifted by k as well, so the
                // eight systems do not start as exact copies.
                p.position[i] = Vector3f(float(i % 100) * 0.1f, float(i / 100) * 0.1f, float(k));
                p.velocity[i] = Vector3f(float(i % 5), 10.0f, float(i % 3));
                p.animatedVelocity[i] = Vector3f(0, 0, 0);
                p.lifetime[i] = p.startLifetime[i] = 1e9f;
                p.randomSeed[i] = UInt32(i * 7 + k);
                p.size[i] = 1.0f;
                p.color[i] = ColorRGBA32(255, 255, 255, 255);
            }
            systems.push_back(ps);
        }
        for (auto _ : state)
        {
            // The two calls belong together: results are read only after EndUpdateAll, once the
            // frame's updates are complete. An iteration moves 8 x 5,000 = 40,000 particles.
            ParticleSystem::BeginUpdateAll(kStep);
            ParticleSystem::EndUpdateAll();
            benchmark::DoNotOptimize(systems[0]->GetRuntime().boundsMax);
        }
        for (ParticleSystem* ps : systems)
            if (ps->GetParticles().Size() != size_t(kFrameParticles))
                state.SkipWithError("particles died");
        state.SetItemsProcessed(state.iterations() * kSystems * kFrameParticles);
        // The effects go first, because they still point to the floor and wall transforms.
        for (GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        DestroyObjectHighLevel(floor, true);
        DestroyObjectHighLevel(wall, true);
        // The scheduler is destroyed when this function returns, so the pointer that
        // ParticleSystem was given has to be cleared before then.
        ParticleSystem::SetJobScheduler(nullptr);
    }
}

BENCHMARK(ParticleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSoAStep)->Unit(benchmark::kMicrosecond);
// Measured in wall-clock time, because by default the library counts the CPU time of the main
// thread, which would leave out the work done by the workers.
BENCHMARK(ParticleFrame)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ParticleFrame)->Arg(AllWorkers())->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Rebuilds the name the library gives the benchmark: the function, its argument and the suffix
    // that UseRealTime adds. With 8 cores it is ParticleFrame/7/real_time. A ratio of 0.25 against
    // the run without workers would mean a fourfold speed-up.
    const std::string all = "ParticleFrame/" + std::to_string(AllWorkers()) + "/real_time";
    std::printf("cores: %u; the all-workers frame runs %d workers beside the main thread\n",
                std::thread::hardware_concurrency(), AllWorkers());
    // The second ratio is the inverse of the speed-up on all cores.
    RatioReporter reporter({{"10,000-particle step vs plain SoA loop", "ParticleStep", "PlainSoAStep", 2.0, 1.0},
                            {"8 x 5,000-particle frame, all workers vs none", all, "ParticleFrame/0/real_time", 0.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
