#pragma once

#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

// passWord: bits 0-7 pass index, 16 the object's first usable pass, 17 two or more usable passes.
struct VertexLitPassRecord
{
    int objectIndex;
    UInt32 passWord;
    UInt32 stateHash;
};

enum
{
    kVertexLitPassFirst = 1u << 16,
    kVertexLitPassMulti = 1u << 17
};

// What two consecutive draws must share for the second to draw with the first one's pass state.
struct VertexLitStateKey
{
    int rendererKind;
    UInt32 transformType;
    float inverseScale;
    float lodFade;
    const Vireo::Material* material;
    const Shader* shader;
    int subshaderIndex;
    int passIndex;
    const VertexLitLightList* lights;
    int lightmapIndex;
    float lightmapScaleOffset[4];

    // Equal lists of lights, inverse scale within 1e-6, LOD fade within 0.0625, the scale-offset
    // bit for bit.
    bool Equals(const VertexLitStateKey& other) const;
};

// Reused from frame to frame by one render loop.
struct VertexLitRenderLoop
{
    RenderLoopContext* context = nullptr;
    RenderObjectList* objects = nullptr;
    dynamic_array<ForwardObjectRecord> objectRecords;
    dynamic_array<UInt8> lightData;
    dynamic_array<LightCandidate> lightCandidates;
    dynamic_array<VertexLitPassRecord> passRecords;
    BatchRenderer batcher;
};

VertexLitRenderLoop* CreateVertexLitRenderLoop();
void DeleteVertexLitRenderLoop(VertexLitRenderLoop* loop);

// Draws the list with per-vertex lights (up to eight per object and no more than the device
// takes) and the shaders' vertex-lit subshaders; opaquePass picks the sort order, clearFirst
// clears the camera just before drawing.
void RenderLoopVertexLit(VertexLitRenderLoop& loop, RenderLoopContext& context, RenderObjectList& objects,
                         bool opaquePass, bool linear, bool clearFirst);

// The two pass orders: true when a is drawn before b.
bool VertexLitPassLessOpaque(const VertexLitPassRecord& a, const VertexLitPassRecord& b, const RenderObjectList& objects);
bool VertexLitPassLessTransparent(const VertexLitPassRecord& a, const VertexLitPassRecord& b,
                                  const RenderObjectList& objects);
// ALWAYS passes, VERTEX for unlightmapped and VERTEXLM for lightmapped objects (RGBM lightmaps,
// which neither GLES device reports, would take VERTEXLMRGBM instead).
bool IsVertexLitPassUsable(int lightMode, bool lightmapped, bool useRGBM);
