// The physics step and ray queries through the engine against Bullet driven directly: 1,000
// boxes falling onto a plane for 300 fixed steps (the engine's write-back and report dispatch
// included), and 10,000 rays against 1,000 static boxes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>
#include <btBulletDynamicsCommon.h>

#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/RatioReporter.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // A thousand boxes fill the ten by ten by ten grid of GridPoint exactly; index 1000 would land
    // on the place of index 0 again.
    const int kBoxes = 1000;
    const int kSteps = 300;
    const int kRays = 10000;
    // Both sides must step by this same length: the engine reads it from its time manager, Bullet
    // gets it as an argument. 300 steps make 6 simulated seconds.
    const float kStep = 0.02f;

    // Several benchmarks call this, and the library may run one function more than once, so the
    // flag lets only the first call in the process do the work.
    void StartEngine()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        StartBenchmarkEngine([] {},
                             [] {
                                 Rigidbody::InitializeClass();
                                 Collider::InitializeClass();
                             });
        PhysicsManager::InitializeClass();
        TimeManager* time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
        // FixedUpdate is called without a step length, so the engine's step is set here.
        time->SetFixedDeltaTime(kStep);
        SetManagerInTable(ManagerContext::kTimeManager, time);
        PhysicsManager* physics = static_cast<PhysicsManager*>(
            Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
        SetManagerInTable(ManagerContext::kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

    // The units of i choose x, the tens z and the hundreds the layer. With i = 234 and height 2
    // the point is (6, 5, 4.5). The spacing of 1.5 leaves gaps of 0.5 between unit boxes, and
    // layers stand straight above each other.
    Vector3f GridPoint(int i, float height)
    {
        return Vector3f(float(i % 10) * 1.5f, height + float((i / 100) % 10) * 1.5f, float((i / 10) % 10) * 1.5f);
    }

    // Makes a box with a collider, and with a rigidbody only if it is to move. The position is set
    // before the components are added, so they join an object already in place. The caller must
    // destroy the result.
    GameObject& MakeBox(const Vector3f& position, bool dynamic)
    {
        GameObject* go = CreateGameObject("Box", "Transform", nullptr);
        go->QueryComponent<Transform>()->SetPosition(position);
        if (dynamic)
            AddComponent(*go, ClassID_Rigidbody);
        AddComponent(*go, ClassID_BoxCollider);
        return *go;
    }

    void EngineBoxesFalling(benchmark::State& state)
    {
        StartEngine();
        for (auto _ : state)
        {
            state.PauseTiming();
            std::vector<GameObject*> objects;
            // One unit thick and centred at -0.5, the floor has its top at y = 0. It spans -43 to
            // 57 in x and z, well around the grid's 0 to 13.5.
            GameObject& floor = MakeBox(Vector3f(7, -0.5f, 7), false);
            floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(100, 1, 100));
            objects.push_back(&floor);
            for (int i = 0; i < kBoxes; ++i)
                objects.push_back(&MakeBox(GridPoint(i, 2), true));
            state.ResumeTiming();
            for (int s = 0; s < kSteps; ++s)
                GetPhysicsManager().FixedUpdate();
            state.PauseTiming();
            // The engine's physics scene outlives the iteration, so boxes left behind would add to
            // the next one's load and to later benchmarks.
            for (GameObject* go : objects)
                DestroyObjectHighLevel(go, true);
            state.ResumeTiming();
        }
    }

    // Member order matters: the world holds pointers to the four members before it, so they must
    // be built earlier and destroyed later. The two shapes are shared by the objects that use
    // them.
    struct BulletWorld
    {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher{&config};
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
        btBoxShape unit{btVector3(0.5f, 0.5f, 0.5f)};
        btBoxShape floor{btVector3(50, 0.5f, 50)};
        // Owns everything added to the world, static or moving.
        std::vector<std::unique_ptr<btCollisionObject>> objects;

        // Non-owning pointers to the moving bodies alone, for the tick callback to walk.
        std::vector<btRigidBody*> bodies;

        BulletWorld()
        {
            world.setGravity(btVector3(0, -9.81f, 0));
            // The engine's bodies spin no faster than the scene's default of 7 radians a second:
            // before each internal step their angular velocity is scaled down to it, which keeps
            // more of them awake. The same cap here makes this the engine's scene.
            world.setInternalTickCallback(
                [](btDynamicsWorld* dynamics, btScalar) {
                    // The callback is a plain function pointer and cannot capture, so the world
                    // carries this object's address as its user info. A BulletWorld must therefore
                    // stay where it was built.
                    const BulletWorld* self = static_cast<const BulletWorld*>(dynamics->getWorldUserInfo());
                    const float kMaxAngularVelocity = 7.0f;
                    for (btRigidBody* body : self->bodies)
                    {
                        const btVector3 w = body->getAngularVelocity();
                        const float speed = float(w.length());
                        // A spin of (0, 14, 0) is scaled by 7 / 14 to (0, 7, 0): the axis is kept.
                        // A body at rest never reaches the division.
                        if (speed > kMaxAngularVelocity)
                            body->setAngularVelocity(w * (kMaxAngularVelocity / speed));
                    }
                },
                this, true);
        }
        ~BulletWorld()
        {
            // The objects vector is destroyed before the world, whose own destructor still visits
            // the objects it lists, so they must be taken out first.
            for (auto& o : objects)
                world.removeCollisionObject(o.get());
        }
        // The engine's scene as the kit sets it up: its default material (friction 0.6, no
        // bounce) and its sleep velocities 0.15 and 0.14; the deactivation time and friction
        // averaging are the kit's process-wide settings, shared with this world.
        void AddStatic(btCollisionShape* shape, const btVector3& at)
        {
            btCollisionObject* o = new btCollisionObject();
            o->setFriction(0.6f);
            o->setCollisionShape(shape);
            // Must come before the object is added, because Bullet computes its broadphase bounds
            // from this transform at that moment.
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            world.addCollisionObject(o);
            objects.emplace_back(o);
        }
        void AddBox(const btVector3& at)
        {
            btVector3 inertia;
            // For mass 1 and sides of 1 this gives 1/12 * (1 + 1), about 0.167, on each axis.
            unit.calculateLocalInertia(1, inertia);
            btRigidBody* body = new btRigidBody(1, nullptr, &unit, inertia);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            body->setDamping(0, 0.05f);
            body->setFriction(0.6f);
            body->setSleepingThresholds(0.15f, 0.14f);
            world.addRigidBody(body);
            objects.emplace_back(body);
            bodies.push_back(body);
        }
    };

    btVector3 ToBt(const Vector3f& v) { return btVector3(v.x, v.y, v.z); }

    void BulletBoxesFalling(benchmark::State& state)
    {
        // The deactivation time and friction averaging this world shares are set when the kit
        // starts. Run before the engine's benchmark without it, Bullet's own defaults hold (2 s
        // to fall asleep, friction multiplied) and the floor steps another, slower scene.
        StartEngine();
        for (auto _ : state)
        {
            state.PauseTiming();
            // Held on the heap so that reset can tear the world down while the timer is paused.
            std::unique_ptr<BulletWorld> w(new BulletWorld());
            w->AddStatic(&w->floor, btVector3(7, -0.5f, 7));
            for (int i = 0; i < kBoxes; ++i)
                w->AddBox(ToBt(GridPoint(i, 2)));
            state.ResumeTiming();
            // Zero substeps makes Bullet take exactly one step of kStep rather than split the time
            // into its default fixed steps.
            for (int s = 0; s < kSteps; ++s)
                w->world.stepSimulation(kStep, 0);
            state.PauseTiming();
            w.reset();
            state.ResumeTiming();
        }
    }

    // Indices past the last box wrap round: i = 1234 aims at box 234 and starts at (6.1, 40, 4.4).
    // The 0.1 offsets keep the ray off the box's centre but inside its face. Whatever the target's
    // layer, the ray meets the top box of the column first, at y = 14.
    Ray RayAt(int i)
    {
        const Vector3f target = GridPoint(i % kBoxes, 0);
        return Ray(Vector3f(target.x + 0.1f, 40, target.z - 0.1f), Vector3f(0, -1, 0));
    }

    void EngineRaycasts(benchmark::State& state)
    {
        StartEngine();
        // Rays move nothing, so one set of boxes serves all iterations and is built outside the
        // timed loop.
        std::vector<GameObject*> objects;
        for (int i = 0; i < kBoxes; ++i)
            objects.push_back(&MakeBox(GridPoint(i, 0), false));
        int hits = 0;
        for (auto _ : state)
        {
            for (int i = 0; i < kRays; ++i)
            {
                RaycastHit hit;
                hits += GetPhysicsManager().Raycast(RayAt(i), 100, hit, -1) ? 1 : 0;
            }
        }
        // Using the count keeps the compiler from dropping the queries as dead code.
        benchmark::DoNotOptimize(hits);
        for (GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
    }

    void BulletRaycasts(benchmark::State& state)
    {
        BulletWorld w;
        for (int i = 0; i < kBoxes; ++i)
            w.AddStatic(&w.unit, ToBt(GridPoint(i, 0)));
        // Rays find candidates through the broadphase bounds, and no simulation step runs here to
        // refresh them.
        w.world.updateAabbs();
        int hits = 0;
        for (auto _ : state)
        {
            for (int i = 0; i < kRays; ++i)
            {
                const Ray ray = RayAt(i);
                const btVector3 from = ToBt(ray.GetOrigin());
                // Bullet wants two end points where the engine takes a direction and a length;
                // from y = 40 the ray ends at y = -60.
                const btVector3 to = from + ToBt(ray.GetDirection()) * 100.0f;
                // Made anew for each ray, since it keeps the closest hit so far and an old one
                // would cut the next ray short.
                btCollisionWorld::ClosestRayResultCallback callback(from, to);
                w.world.rayTest(from, to, callback);
                hits += callback.hasHit() ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}

// A fixed iteration count becomes part of the benchmark's name as "/iterations:3", and the
// reporter's entries in main must spell it the same way.
BENCHMARK(EngineBoxesFalling)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BulletBoxesFalling)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EngineRaycasts)->Unit(benchmark::kMillisecond);
BENCHMARK(BulletRaycasts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so anything left over ends the run before
    // measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Engine step / Bullet step", "EngineBoxesFalling/iterations:3", "BulletBoxesFalling/iterations:3", 1.1, 1.0},
                            {"Engine raycasts / Bullet rayTest", "EngineRaycasts", "BulletRaycasts", 1.3, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
