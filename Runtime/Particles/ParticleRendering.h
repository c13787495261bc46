#pragma once

#include <cstddef>
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

class ParticleArrays;
class ParticleSystem;
class ParticleSystemRenderer;
class VertexChannelMap;

// The colour, size and (with a texture sheet) sheet position each drawn particle gets from
// the modules, parallel to the particle arrays. Temporary, owned by one draw.
struct ParticleRenderValues
{
    ParticleRenderValues();
    // Sizes color and size for count particles; sheetFrame stays absent.
    void Allocate(size_t count);
    bool HasSheetFrames() const { return !sheetFrame.empty(); }
    void Swap(size_t i, size_t j);

    dynamic_array<ColorRGBA32> color;
    dynamic_array<float> size;
    dynamic_array<float> sheetFrame;
    UInt32 count;
};

// What the quad and mesh writers read, set up once per draw from the view matrix.
struct ParticleRenderContext
{
    Vector3f cameraVelocity;
    const UInt16* meshIndices[4];
    int meshIndexCounts[4];
    int tilesX;
    int tilesY;
    float maxSizeSlope;
    float maxSizeOffset;
    float tileCount;
    float tileWidth;
    float tileHeight;
    Vector3f axisX;
    Vector3f axisY;
    bool hasSheetFrames;
    float cornerWeight;
    Vector3f facingNormal;
};

// One corner of a particle quad: vertex, normal, colour, uv and, in the tangent channel, the
// uv of the next sheet frame and the blend towards it.
struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    float nextU, nextV, blend, unused;
};
static_assert(sizeof(ParticleQuadVertex) == 52, "the layout of channel mask 47");

enum
{
    kParticleQuadChannels = 47,
    kParticlesPerChunk = 5333
};

// The context of a draw of the renderer: size limit from the current camera, axes, normal
// blend and sheet tiles.
void SetupParticleRenderContext(ParticleRenderContext& context, const ParticleSystemRenderer& renderer,
                                ParticleSystem& system, const Matrix4x4f& view, const Matrix4x4f& inverseView,
                                bool hasSheetFrames);
// Writes four vertices (208 bytes) for each of the particles first to end - 1 in render mode
// 0 to 3; any other mode writes nothing. M carries particle space into camera space.
void GenerateParticleQuads(const ParticleRenderContext& context, const ParticleSystemRenderer& renderer,
                           const Matrix4x4f& M, const Matrix4x4f& inverseView, const ParticleArrays& particles,
                           const ParticleRenderValues& values, ParticleQuadVertex* output, size_t first, size_t end,
                           int renderMode);

// Reorders the particles (and, with values, their render values) by the sort mode: 1 farthest
// first along the third row of m's rotation, 2 youngest first, 3 oldest first; other modes
// leave the order.
void SortParticles(const Matrix4x4f& m, ParticleArrays& particles, int sortMode, ParticleRenderValues* values);
// The depth or age key of the sort, saturated at the 32-bit limits (not a number gives 0).
int ParticleSortKey(float value);

// Draws the particles of the renderer's hierarchy, or, with an output, writes their quads
// there and draws nothing. total is the hierarchy's particle count.
void RenderParticleSystem(ParticleSystem& system, ParticleSystemRenderer& renderer, const VertexChannelMap& channels,
                          ParticleQuadVertex* output, size_t total);
// A run of renderers that are not in mesh mode, drawn in shared chunks of up to 5333 particles.
void RenderBatchedParticleRenderers(ParticleSystemRenderer* const* renderers, int count, const VertexChannelMap& channels);

// The vertex layout of mesh particles for the channels a pass reads: 13, 15 or 47.
UInt32 MeshParticleChannelMask(UInt32 passSourceChannels);
// The mesh slot a particle takes among n usable meshes.
int ChooseParticleMesh(UInt32 randomSeed, int meshCount);
