#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class ParticleArrays;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;
struct SubEmitterSnapshot;
struct EmissionState;

// Operations the particle system and its modules share.

// The process-wide counter for unseeded generators: incremented, then answered (first 4920).
std::uint32_t NextParticleSeed();
// For tests and restarts of the process-wide state.
void SetParticleSeedCounter(std::uint32_t value);

// offset + scale · v maps min to 0 and max to 1.
void ScaleOffsetForRange(float min, float max, float& scale, float& offset);

// The matrix carrying a module's vectors into simulation space when the two spaces differ:
// the local-to-world matrix for a world-space simulation, its inverse for a local one.
// Identity and false when they agree.
bool GetSpaceConversion(bool simulationInWorldSpace, bool moduleInWorldSpace, const Matrix4x4f& localToWorld,
                        Matrix4x4f& out);
// The same pair both ways: first into simulation space, second back.
bool GetSpaceConversionPair(bool simulationInWorldSpace, bool moduleInWorldSpace, const Matrix4x4f& localToWorld,
                            Matrix4x4f& first, Matrix4x4f& second);

// The particle's position and total velocity in world space.
void GetParticleWorldState(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                           const ParticleArrays& particles, size_t index, Vector3f& position, Vector3f& velocity);

// Removes particle index by moving the last particle into its place; the caller resizes the
// arrays once its sweep ends.
void KillParticle(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleArrays& particles,
                  size_t index, size_t& count);

// Counts the target's emission for one particle and hands it over: at once when the update
// runs on the calling thread, else as a record for the main thread (dropped when the buffer
// is full).
void EmitSubEmitter(EmissionState& state, const SubEmitterSnapshot& snapshot, const ParticleSystemSettings& settings,
                    ParticleSystemRuntime& runtime, const ParticleArrays& particles, int kind, int index, size_t particle,
                    float t0, float dt, float duration);
