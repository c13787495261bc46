#pragma once

#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/VoxelPlaneCache.h"

class ParticleArrays;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;

// Collision with up to six planes or with the physics world.
class CollisionModule : public ParticleSystemModule
{
public:
    enum { kMaxPlanes = 6 };

    CollisionModule()
        : ParticleSystemModule(false), type(0), dampen(0.0f), bounce(1.0f), energyLossOnCollision(0.0f), minKillSpeed(0.0f),
          particleRadius(0.01f), collidesWith{0xFFFFFFFFu}, quality(0), voxelSize(0.5f), collisionMessages(false) {}

    void CheckConsistency()
    {
        dampen = dampen > 0.0f ? std::min(dampen, 1.0f) : 0.0f;
        bounce = bounce > 0.0f ? std::min(bounce, 2.0f) : 0.0f;
        energyLossOnCollision = energyLossOnCollision > 0.0f ? std::min(energyLossOnCollision, 1.0f) : 0.0f;
        if (!(particleRadius >= 0.01f))
            particleRadius = 0.01f;
    }

    // Main thread, before the update: the set plane slots, in slot order, in simulation space.
    void PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime) const;
    static void FreePlanes(ParticleSystemRuntime& runtime);
    // The collision pass over the particles from first to the end, after a step of dt.
    void Update(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleArrays& particles,
                size_t first, float dt);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlanes[kMaxPlanes] = { "plane0", "plane1", "plane2", "plane3", "plane4", "plane5" };
        TransferEnabled(transfer);
        transfer.TransferWithTypeString(type, "type", "int");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlanes[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Align();
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.TransferWithTypeString(quality, "quality", "int");
        transfer.Align();
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
    }

    // Only the system's own job touches it; filled at quality 1 and 2 from static colliders.
    VoxelPlaneCache planeCache;
    int type;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen;
    float bounce;
    float energyLossOnCollision;
    float minKillSpeed;
    float particleRadius;
    ParticleLayerMask collidesWith;
    int quality;
    float voxelSize;
    bool collisionMessages;
};
