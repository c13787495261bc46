#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

struct ForwardObjectRecord
{
    float inverseScale;
    float lodFade;
    int lightSetOffset;
    int subshaderIndex;
};

// passWord: bits 0-7 pass index, 8-15 light mode, 24 first usable pass, 25 two or more passes.
struct ForwardPassRecord
{
    int objectIndex;
    UInt32 passWord;
    UInt32 stateHash;
};

// A pass record with the values its object's place in the draw order is sorted by.
struct ForwardPassSortEntry
{
    UInt64 key;
    float sortDistance;
    int queue;
    ForwardPassRecord pass;
};

// The opaque order's sort values alone, with the record's place: the sort moves half as many
// bytes, and makes the same comparisons with the same answers, so the order is the same.
struct ForwardOpaqueSortEntry
{
    UInt64 key;
    float sortDistance;
    UInt32 record;
};

struct ForwardUsablePass
{
    int passIndex;
    int lightMode;
};

enum
{
    kForwardPassFirst = 1u << 24,
    kForwardPassMulti = 1u << 25
};

// What two consecutive draws must share for the second to draw with the first one's pass
// state, in the batcher's pending run.
struct ForwardStateKey
{
    int rendererKind;
    UInt32 transformType;
    float inverseScale;
    float lodFade;
    const Vireo::Material* material;
    const Shader* shader;
    int subshaderIndex;
    int lightMode;
    int passIndex;
    const ObjectLightSet* lightSet;
    bool receivesShadows;
    int lightmapIndex;
    float lightmapScaleOffset[4];

    // Light sets compare by content: equal main light, counts and lists, the same SH bytes and
    // fades within 1e-6. Inverse scale within 1e-6, LOD fade within 0.0625.
    bool Equals(const ForwardStateKey& other) const;
};

// A point, spot or extra directional light whose shadow some object of the call receives.
struct ForwardShadowLight
{
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
    Light* light;
    RenderTexture* shadowMap;
    // The map is the light's shadow collected in screen space.
    bool screenSpace;
};

// Reused from frame to frame by one render loop.
struct ForwardRenderLoop
{
    RenderLoopContext* context = nullptr;
    RenderObjectList* objects = nullptr;
    dynamic_array<ForwardObjectRecord> objectRecords;
    dynamic_array<UInt8> lightData;
    dynamic_array<LightCandidate> lightCandidates;
    dynamic_array<ForwardPassRecord> passRecords;
    dynamic_array<ForwardPassSortEntry> passSortEntries;
    dynamic_array<ForwardOpaqueSortEntry> opaqueSortEntries;
    dynamic_array<ForwardPassRecord> unsortedPassRecords;
    // The usable passes of the subshader and lighting case of the object last seen.
    dynamic_array<ForwardUsablePass> usablePasses;
    dynamic_array<ForwardShadowLight> shadowLights;
    MinMaxAABB mainReceiverBounds;
    dynamic_array<int> receiverIndices;
    BatchRenderer batcher;
};

ForwardRenderLoop* CreateForwardRenderLoop();
void DeleteForwardRenderLoop(ForwardRenderLoop* loop);

// Draws the list with forward lighting; opaquePass picks the sort order and makes the shadow
// maps, clearFirst clears the camera just before drawing, restrictBatching (the pre-pass
// leftovers) keeps objects of static batch 0 out of dynamic batches. prePassShadowMap is the
// main light's shadow collected in screen space by the pre-pass loop, else null.
void RenderLoopForward(ForwardRenderLoop& loop, RenderLoopContext& context, RenderObjectList& objects,
                       bool opaquePass, bool linear, bool clearFirst, bool restrictBatching = false,
                       RenderTexture* prePassShadowMap = nullptr);

// Makes the light's shadow map for the receiver bounds with the shadow keywords of its casters
// set, and answers it (null when the light casts no shadow); matrix is its world-to-shadow
// matrix. On a device that collects directional shadows in screen space a directional light's
// answer is the collected (and, for soft shadows, blurred) screen texture instead.
RenderTexture* RenderForwardShadowMap(ForwardRenderLoop& loop, CameraShadowData data, Light& light,
                                      Matrix4x4f& matrix, const MinMaxAABB& receiverBounds, bool softShadows,
                                      bool dualLightmapsInForward, bool* screenSpace = nullptr);
// The receivers' view of a shadow map: _ShadowMapTexture, _World2Shadow, the fade values and
// the four half-texel offsets (_LightPositionRange for a point light). dropFade zeroes the
// last two values of _LightShadowData.
void SetupShadowMapSampling(const Camera& camera, const Light& light, RenderTexture* map, const Matrix4x4f& matrix,
                            bool dropFade);

// The two pass orders: true when a is drawn before b.
bool ForwardPassLessOpaque(const ForwardPassRecord& a, const ForwardPassRecord& b, const RenderObjectList& objects);
bool ForwardPassLessTransparent(const ForwardPassRecord& a, const ForwardPassRecord& b, const RenderObjectList& objects);
// Sorts the loop's pass records as std::sort through ForwardPassLessOpaque (opaquePass) or
// ForwardPassLessTransparent would.
void SortForwardPassRecords(ForwardRenderLoop& loop, const RenderObjectList& objects, bool opaquePass);
// ALWAYS and FORWARDBASE are used, FORWARDADD only for an object with pixel lights; in vertex-lit
// fallback ALWAYS, VERTEX for unlightmapped and VERTEXLM for lightmapped objects.
bool IsForwardPassUsable(int lightMode, bool lightmapped, bool fallback, bool hasPixelLights);
