#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// The fraction of a particle carried between emission steps, and the spacing of the last
// step's particles (1 / particles owed).
struct EmissionState
{
    float interval;
    float accumulator;

    EmissionState() : interval(0.0f), accumulator(0.0f) {}
    void Clear() { interval = accumulator = 0.0f; }
};

struct SubEmitterSnapshot;

// One emission step recorded by a closed-form update in place of its particles.
struct ProceduralEmitBatch
{
    float emissionTime; // time in the loop at the end of the step
    float age;          // since the step ended
    float accumulator;
    float spacing;      // age difference between two rate particles
    int count;
    int rateCount;
};

// One emission into a sub-emitter target, written by a job and replayed on the main thread.
struct SubEmitterEmitRecord
{
    float interval;
    float accumulator;
    Vector3f position; // world
    Vector3f velocity; // world
    int kind;          // 0 birth, 1 collision, 2 death
    int index;         // slot of that kind
    int count;
    int rateCount;
    float stepLength;
    float startTime;
    // Grown by every later step of the emitting system; the new particles catch up by it.
    float preSimulationTime;
};

// The serialized header of a particle system.
struct ParticleSystemSettings
{
    float lengthInSec;
    float startDelay;
    float speed;
    UInt32 randomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    // Particles live in the system's local space and move with its transform.
    bool moveWithTransform;

    ParticleSystemSettings()
        : lengthInSec(5.0f), startDelay(0.0f), speed(1.0f), randomSeed(0), looping(true), prewarm(false),
          playOnAwake(true), moveWithTransform(true) {}

    void CheckConsistency()
    {
        if (!(lengthInSec >= 0.1f))
            lengthInSec = 0.1f;
        if (!(startDelay >= 0.0f))
            startDelay = 0.0f;
        if (!(speed >= 0.0f))
            speed = 0.0f;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
};

// Playback and simulation state; never serialized.
struct ParticleSystemRuntime
{
    float accumulatedTime;
    float delayRemaining;
    bool playing;
    bool stopped;
    bool stopEmitting;
    int collisionBudget;
    // First particle of the next world-collision raycast window.
    unsigned raycastWindowStart;
    // The collision planes of one update, dense in slot order.
    Plane* collisionPlanes;
    int collisionPlaneCount;
    // The scene's wind for one update.
    struct WindForceRecord* windRecords;
    int windRecordCount;
    bool isSubEmitter;
    bool threadedUpdate;
    bool proceduralCapable;
    bool proceduralInvalid;
    bool culled;
    // An emission of the last update was cut to the per-step bound.
    bool emissionCut;
    // The system was reported once for asking past the particle bounds.
    bool overLimitReported;
    double cullTime;
    int loopCount;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity;
    Vector3f emitterScale;
    Vector3f boundsMin;
    Vector3f boundsMax;
    float sizeMarginFloor;
    float time;
    // Per kind (birth, collision, death): copies of the targets, for one update.
    SubEmitterSnapshot* subEmitters[3];
    int subEmitterCount[3];
    SubEmitterEmitRecord* pendingSubEmits;
    int pendingSubEmitCount;
    int pendingSubEmitCapacity;
    EmissionState emissionState;
    dynamic_array<ProceduralEmitBatch> proceduralBatches;

    ParticleSystemRuntime()
        : accumulatedTime(0.0f), delayRemaining(0.0f), playing(false), stopped(true), stopEmitting(false),
          collisionBudget(0), raycastWindowStart(0), collisionPlanes(nullptr), collisionPlaneCount(0), windRecords(nullptr), windRecordCount(0), isSubEmitter(false), threadedUpdate(false), proceduralCapable(true),
          proceduralInvalid(false), culled(false), emissionCut(false), overLimitReported(false), cullTime(0.0), loopCount(0), emitterVelocity(0.0f, 0.0f, 0.0f),
          emitterScale(1.0f, 1.0f, 1.0f), boundsMin(0.0f, 0.0f, 0.0f), boundsMax(0.0f, 0.0f, 0.0f), sizeMarginFloor(0.0f),
          time(0.0f), subEmitters{nullptr, nullptr, nullptr}, subEmitterCount{0, 0, 0}, pendingSubEmits(nullptr),
          pendingSubEmitCount(0), pendingSubEmitCapacity(0), proceduralBatches(kMemDynamicArray)
    {
        localToWorld.SetIdentity();
        worldToLocal.SetIdentity();
    }

    // One step of the timeline: wraps once when looping, else stops at the duration.
    void AdvanceTime(const ParticleSystemSettings& settings, float step)
    {
        time += step;
        for (int i = 0; i < pendingSubEmitCount; ++i)
            pendingSubEmits[i].preSimulationTime += step;
        if (settings.looping)
        {
            if (time > settings.lengthInSec)
            {
                time -= settings.lengthInSec;
                loopCount += 1;
            }
        }
        else if (time > settings.lengthInSec)
            time = settings.lengthInSec;
    }
};
