#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/XorShiftRandom.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ParticleArrays;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;

// Acceleration per axis over the particle's age, in local or world space.
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false) {}

    // Adds dt times the force of each particle's age to its velocity.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleArrays& particles,
                size_t first, size_t end, float dt);
    // Closed form: the effect of the force from birth to each particle's age.
    void IntegrateLifetime(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                           ParticleArrays& particles) const;
    // The extreme displacements over a life of longest seconds, in local space.
    void GetBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& localToWorld, float longest) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    MinMaxCurve x, y, z;
    bool inWorldSpace;
    bool randomizePerFrame;
    // For randomizePerFrame; never reseeded.
    XorShiftRandom random;
};

// The scene's wind, scaled.
namespace Vireo { class Component; }
using Vireo::Component;
struct ParticleSystemSettings;
struct ParticleSystemRuntime;

// A wind component as the particle systems read it: the component (its transform places and
// points the wind), mode 0 directional or 1 spherical, radius, strength and pulse. The list
// is the scene's; no class of the engine adds to it, so in the player it stays empty.
struct ParticleWindZone
{
    ParticleWindZone() : node(this), component(nullptr), mode(0), radius(0), mainStrength(0), turbulence(0), pulseMagnitude(0), pulseFrequency(0) {}
    IntrusiveListNode<ParticleWindZone> node;
    Component* component;
    int mode;
    float radius;
    float mainStrength;
    float turbulence;
    float pulseMagnitude;
    float pulseFrequency;
};
IntrusiveList<ParticleWindZone>& GetParticleWindZones();

// One wind component prepared for an update: world position and direction, mode, radius and
// the strength with its pulse.
struct WindForceRecord
{
    Vector3f position;
    Vector3f direction;
    int mode;
    float radius;
    float strength;
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f) {}

    // Main thread, around the update job: the scene's wind into the runtime's records, and
    // their release.
    static void PrepareWind(ParticleSystemRuntime& runtime, double timeSinceLevelLoad);
    static void ReleaseWind(ParticleSystemRuntime& runtime);
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleArrays& particles,
                size_t first, size_t end, float dt) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    float multiplier;
};
