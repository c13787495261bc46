/*
 * Keeps the per-particle arrays in step, so that one index means the same particle in each of
 * them. Rotational speed, axis and emit accumulators are optional: their flags or count decide
 * whether the other operations touch them. Enabling one sizes it to the current particles and
 * fills in a neutral value, whereas Resize leaves new elements for the caller to write. A new
 * per-particle array has to be added to resizing, swapping, both kinds of copying and the external
 * layout.
 */
#include "Runtime/Particles/ParticleArrays.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
    // Writes [at, at + src.size()) without growing dst, so dst must already be that long. The copy
    // is bytewise and suits only plain element types.
    template<class T>
    void CopyRange(dynamic_array<T>& dst, const dynamic_array<T>& src, size_t at)
    {
        if (!src.empty())
            std::memcpy(dst.data() + at, src.data(), src.size() * sizeof(T));
    }

    // The cursor is passed by reference and ends just past this array, where the next call begins.
    template<class T>
    void View(dynamic_array<T>& array, unsigned char*& cursor, size_t count)
    {
        array = dynamic_array<T>(reinterpret_cast<T*>(cursor), count, kMemDynamicArray);
        cursor += count * sizeof(T);
    }
}

ParticleArrays::ParticleArrays()
    : usesAxisOfRotation(false), usesRotationalSpeed(false), usesCollisionEvents(false), numEmitAccumulators(0)
{
}

// An optional array that is switched off is not resized; its enabling method brings it to the
// current length later.
void ParticleArrays::Resize(size_t count)
{
    position.resize_uninitialized(count);
    velocity.resize_uninitialized(count);
    animatedVelocity.resize_uninitialized(count);
    rotation.resize_uninitialized(count);
    if (usesRotationalSpeed)
        rotationalSpeed.resize_uninitialized(count);
    size.resize_uninitialized(count);
    color.resize_uninitialized(count);
    randomSeed.resize_uninitialized(count);
    lifetime.resize_uninitialized(count);
    startLifetime.resize_uninitialized(count);
    if (usesAxisOfRotation)
        axisOfRotation.resize_uninitialized(count);
    for (int i = 0; i < numEmitAccumulators; ++i)
        emitAccumulator[i].resize_uninitialized(count);
}

// Existing particles all get the up axis. A repeated call fills the array again and so overwrites
// axes set in between.
void ParticleArrays::SetUsesAxisOfRotation()
{
    usesAxisOfRotation = true;
    axisOfRotation.resize_uninitialized(Size());
    std::fill(axisOfRotation.begin(), axisOfRotation.end(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleArrays::SetUsesRotationalSpeed()
{
    usesRotationalSpeed = true;
    rotationalSpeed.resize_uninitialized(Size());
    std::fill(rotationalSpeed.begin(), rotationalSpeed.end(), 0.0f);
}

// Setting the current value again returns early and keeps the recorded events; only switching from
// on to off clears them.
void ParticleArrays::SetUsesCollisionEvents(bool on)
{
    if (on == usesCollisionEvents)
        return;
    usesCollisionEvents = on;
    if (!on)
        collisionEvents.Clear();
}

void ParticleArrays::SetNumEmitAccumulators(int count)
{
    count = std::min(count, int(kMaxEmitAccumulators));
    // Starts at the old count so that accumulators already in use keep their fractions: going from
    // 1 to 2 fills only index 1.
    for (int i = numEmitAccumulators; i < count; ++i)
    {
        emitAccumulator[i].resize_uninitialized(Size());
        std::fill(emitAccumulator[i].begin(), emitAccumulator[i].end(), 0.0f);
    }
    if (count > numEmitAccumulators)
        numEmitAccumulators = count;
}

void ParticleArrays::Swap(size_t i, size_t j)
{
    std::swap(position[i], position[j]);
    std::swap(velocity[i], velocity[j]);
    std::swap(animatedVelocity[i], animatedVelocity[j]);
    std::swap(rotation[i], rotation[j]);
    if (usesRotationalSpeed)
        std::swap(rotationalSpeed[i], rotationalSpeed[j]);
    std::swap(size[i], size[j]);
    std::swap(color[i], color[j]);
    std::swap(randomSeed[i], randomSeed[j]);
    std::swap(lifetime[i], lifetime[j]);
    std::swap(startLifetime[i], startLifetime[j]);
    if (usesAxisOfRotation)
        std::swap(axisOfRotation[i], axisOfRotation[j]);
    for (int k = 0; k < numEmitAccumulators; ++k)
        std::swap(emitAccumulator[k][i], emitAccumulator[k][j]);
}

// The source slot keeps its values, so removing a particle takes this copy from the last slot
// followed by a Resize to one less.
void ParticleArrays::CopyParticle(size_t dst, size_t src)
{
    position[dst] = position[src];
    velocity[dst] = velocity[src];
    animatedVelocity[dst] = animatedVelocity[src];
    rotation[dst] = rotation[src];
    if (usesRotationalSpeed)
        rotationalSpeed[dst] = rotationalSpeed[src];
    size[dst] = size[src];
    color[dst] = color[src];
    randomSeed[dst] = randomSeed[src];
    lifetime[dst] = lifetime[src];
    startLifetime[dst] = startLifetime[src];
    if (usesAxisOfRotation)
        axisOfRotation[dst] = axisOfRotation[src];
    for (int k = 0; k < numEmitAccumulators; ++k)
        emitAccumulator[k][dst] = emitAccumulator[k][src];
}

// This object's flags, not the source's, decide which optional arrays are written; where the
// source lacks one, the neutral value is filled in. With at = 10 and a source of 5 particles,
// slots 10 to 14 are written. A range left out through the two bool parameters keeps whatever
// Resize left there, so the caller has to write it.
void ParticleArrays::CopyFrom(const ParticleArrays& source, size_t at, bool withAxisOfRotation, bool withAccumulators)
{
    CopyRange(position, source.position, at);
    CopyRange(velocity, source.velocity, at);
    CopyRange(animatedVelocity, source.animatedVelocity, at);
    CopyRange(rotation, source.rotation, at);
    if (usesRotationalSpeed)
    {
        // A source without the array gives speeds of 0.
        if (source.usesRotationalSpeed)
            CopyRange(rotationalSpeed, source.rotationalSpeed, at);
        else
            std::fill(rotationalSpeed.begin() + at, rotationalSpeed.begin() + at + source.Size(), 0.0f);
    }
    CopyRange(size, source.size, at);
    CopyRange(color, source.color, at);
    CopyRange(randomSeed, source.randomSeed, at);
    CopyRange(lifetime, source.lifetime, at);
    CopyRange(startLifetime, source.startLifetime, at);
    if (withAxisOfRotation && usesAxisOfRotation)
    {
        if (source.usesAxisOfRotation)
            CopyRange(axisOfRotation, source.axisOfRotation, at);
        else
            std::fill(axisOfRotation.begin() + at, axisOfRotation.begin() + at + source.Size(), Vector3f(0.0f, 1.0f, 0.0f));
    }
    if (withAccumulators)
        for (int k = 0; k < numEmitAccumulators; ++k)
        {
            if (k < source.numEmitAccumulators)
                CopyRange(emitAccumulator[k], source.emitAccumulator[k], at);
            else
                std::fill(emitAccumulator[k].begin() + at, emitAccumulator[k].begin() + at + source.Size(), 0.0f);
        }
}

// The order of the calls is the memory layout, and an absent array takes no space, so the flags
// and the accumulator count must be final beforehand. Nothing is copied out of the old arrays: the
// particles become whatever the block holds. With everything present a particle takes four vectors
// of 12 bytes and nine values of 4, which is 84 bytes. Collision events stay outside the block.
void ParticleArrays::AssignExternal(void* block, size_t count)
{
    unsigned char* cursor = static_cast<unsigned char*>(block);
    View(position, cursor, count);
    View(velocity, cursor, count);
    View(animatedVelocity, cursor, count);
    View(rotation, cursor, count);
    if (usesRotationalSpeed)
        View(rotationalSpeed, cursor, count);
    View(size, cursor, count);
    View(color, cursor, count);
    View(randomSeed, cursor, count);
    View(lifetime, cursor, count);
    View(startLifetime, cursor, count);
    if (usesAxisOfRotation)
        View(axisOfRotation, cursor, count);
    for (int k = 0; k < numEmitAccumulators; ++k)
        View(emitAccumulator[k], cursor, count);
}
