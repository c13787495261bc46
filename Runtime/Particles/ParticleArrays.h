#pragma once

#include <cstdint>
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/CollisionEventBuffer.h"
#include "Runtime/Utilities/dynamic_array.h"

// The particles of one system as a structure of arrays, all of one length. A particle is an
// index: killing one moves the last particle into its place.
class ParticleArrays
{
public:
    enum { kMaxEmitAccumulators = 2 };

    ParticleArrays();

    size_t Size() const { return position.size(); }
    // New elements are not initialised; every path that adds particles writes them.
    void Resize(size_t count);

    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUsesCollisionEvents(bool on);
    bool GetUsesCollisionEvents() const { return usesCollisionEvents; }
    // Only raises the count.
    void SetNumEmitAccumulators(int count);

    void Swap(size_t i, size_t j);
    void CopyParticle(size_t dst, size_t src);
    // Copies every particle of source to [at, at + source.Size()); this one is resized first.
    void CopyFrom(const ParticleArrays& source, size_t at, bool withAxisOfRotation, bool withAccumulators);
    // Makes every present array a view of consecutive ranges of one block of count particles
    // (at most GetMaxBytesPerParticle each), freeing what the arrays owned.
    void AssignExternal(void* block, size_t count);

    static int GetMaxBytesPerParticle() { return 84; }

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<std::uint32_t> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];
    CollisionEventBuffer collisionEvents;
    bool usesAxisOfRotation;
    bool usesRotationalSpeed;
    bool usesCollisionEvents;
    int numEmitAccumulators;
};
