#pragma once

#include <cstdint>
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class Light;
class MinMaxAABB;
class RenderTexture;

// The split distances of count cascades between near and far, and the same as fractions of
// the range: 1/15, 3/15, 7/15 inside four cascades, 1/3 inside two, none for one.
void ComputeCascadeSplitDistances(float nearClip, float farClip, int count, float* distances, float* fractions);
// Entries count + 1 to 4 of both arrays go on from the last by a factor of 1.1.
void ExtendCascadeSplits(int count, float distances[5], float fractions[5]);
// The quality settings offer 1, 2 and 4 cascades: 3 becomes 2, more than 4 becomes 4, less
// than 1 becomes 1.
int ClampShadowCascadeCount(int count);

// What a light's shadow map is made as, before the memory budget.
struct ShadowMapFormat
{
    int width = 0;
    int height = 0;
    int colorFormat = 1;
    bool cube = false;
};
// The size by light kind: spot and point lights by their screen rectangle (lightRect, 0..1) on
// the viewport, directional lights by the viewport, shifted right by resolutionShift and held
// within the kind's limits (larger with 480 MB of video memory or more). False for a point
// light on a device that cannot render into cube maps.
bool ComputeShadowMapFormat(int lightType, float viewportWidth, float viewportHeight, float lightRectWidth,
                            float lightRectHeight, int cascadeCount, int resolutionShift, ShadowMapFormat& out);
// 30 percent of the video memory the device's textures and render textures leave, in KB.
int ComputeShadowMapBudgetKB(float videoMemoryMB, int64_t usedBytes);
// Halves the map while it does not fit the budget, stopping after the halving that started
// below 10 pixels; false (no map) when a side ends below 5.
bool FitShadowMapToBudget(ShadowMapFormat& format, int budgetKB);

// The 14-bit front-to-back key of a clip-space depth: 0 at or before the near plane (and for
// NaN), 16383 beyond the far plane.
uint32_t ComputeShadowDepthKey(float clipZ);

// The receivers' fade: x = 1 − strength, then the linear fade over the last fifth of the
// shadow distance (y = far / distance, z and w the slope and offset), and the fade centre
// with 1 when it is the stable-fit sphere's. Answers whether the sphere is used.
bool ComputeShadowFadeParams(const Camera& camera, float strength, Vector4f& data, Vector4f& centerAndType);

// The cascade built-ins: _World2Shadow1..3, _LightSplitsNear/Far, the split spheres and their
// squared radii.
void PublishCascadeParams(const Matrix4x4f matrices[4], const float splitDistances[5],
                          const CameraShadowData::SplitSphere spheres[4]);

// Makes the light's shadow map for the camera of data, or answers null (no receivers, no
// caster, no room, no render texture). matrices[i] is cascade i's world-to-shadow matrix
// (index 0 for a spot light; a point light leaves index 0 as passed); the indices past the
// cascade count are zeroed. Lightmapped renderers cast only when excludeLightmapped is false.
// The texture is the caller's until it goes back to the temporary pool.
RenderTexture* RenderLightShadowMap(CameraShadowData& data, const MinMaxAABB& receiverBounds, bool excludeLightmapped,
                                    Light& light, Matrix4x4f matrices[4]);

// The scripting runtime's "CullAllTerrainsShadowCaster" with the light; null when it has none.
// It runs inside caster culling, where destroys stay deferred.
typedef void (*CullAllTerrainsShadowCasterFunction)(Light& light);
void SetCullAllTerrainsShadowCasterFunction(CullAllTerrainsShadowCasterFunction function);
CullAllTerrainsShadowCasterFunction GetCullAllTerrainsShadowCasterFunction();

// The casters the light's map would draw for the camera of data: its culling alone.
int CountShadowCasters(const CameraShadowData& data, Light& light, bool excludeLightmapped);

// The number of caster parts drawn into shadow maps since the last reset (a statistic).
int GetShadowCasterDrawCount();
void ResetShadowCasterDrawCount();
