#pragma once

#include <string>
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class AABB;
class Camera;
class Light;
class Shader;

// The current quality level's lighting and shadow values, as the light and shadow code reads
// them. The quality settings live in a later library, which installs the source at start-up;
// without one the values are those of a default-made quality level.
struct LightingQuality
{
    int pixelLightCount = 0;
    int shadows = 0;            // 0 none, 1 hard only, 2 hard and soft
    int shadowResolution = 0;   // 0 to 3
    int shadowProjection = 1;   // 0 close fit, 1 stable fit
    int shadowCascades = 1;     // 1, 2 or 4
    float shadowDistance = 15.0f;
};
typedef LightingQuality (*LightingQualitySource)();
void SetLightingQualitySource(LightingQualitySource source);
LightingQuality GetLightingQuality();

// The device can render shadow maps at all.
bool DeviceSupportsShadows();

// What a camera's render fills once before it draws, read by light culling and the shadow
// code. Fields past the shadow distance are written by the shadow-map code.
struct CameraShadowData
{
    const Camera* camera = nullptr;
    Matrix4x4f cullClipToWorld;
    Matrix4x4f cullWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f position;
    Vector3f viewDir;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float baseFarDistance = 0.0f;
    Plane cameraPlanes[6];
    Plane shadowPlanes[6];
    Vector3f sphereCenter;
    float sphereRadius = 1e15f;
    float sphereRadiusSqr = 1e30f;
    bool useSphere = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float distanceRatio = 0.0f;
    const Shader* replacementShader = nullptr;
    std::string replacementTag;
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    struct SplitSphere
    {
        Vector3f center;
        float radiusSqr;
    } splitSpheres[4] = {};
    int resolutionShift = 0;
};

// The camera values PrepareCameraShadowData reads; the camera fills them in from its own
// state (the camera class belongs to the culling code).
struct CameraShadowInput
{
    const Camera* camera = nullptr;
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToCamera;
    Matrix4x4f worldToClip;
    // The inverse of worldToClip when the caller has it at hand; null to have it worked out.
    const Matrix4x4f* clipToWorld = nullptr;
    // The camera's implicit projection for its near and far distances: used in place of the
    // projection when that is not a plain perspective about the camera position.
    Matrix4x4f implicitProjection;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float projectionNear = 0.3f;
    float projectionFar = 1000.0f;
    float fieldOfView = 60.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
};

void PrepareCameraShadowData(const CameraShadowInput& camera, const Vector3f& cameraPosition, CameraShadowData& out);

// The quality level's shadow distance, at most the camera's far distance.
float GetCameraShadowDistance(float farClip);
// 0.4 × (1 − fov / 180), 0 below, 0.4 above.
float GetShadowSphereOffset(float fieldOfView);
// False (outputs untouched) for close fit; the stable-fit sphere otherwise. viewDir is the
// negated third camera-to-world column, not normalised.
bool CalculateShadowRangeSphere(const Vector3f& cameraPosition, const Vector3f& viewDir, float fieldOfView,
                                float farClip, Vector3f& center, float& radius);
bool IsWithinShadowRange(const CameraShadowData& data, const AABB& bounds);

// Apex, then the far quad's corners, from the light's local-to-world matrix without scale.
void CalculateSpotLightCorners(const Light& light, const Matrix4x4f& lightMatrix, Vector3f out[5]);
// Normalized screen rectangle of the light's volume; reads only the data and the light, so
// light culling may run it off the main thread.
void CalculateLightScreenRect(const CameraShadowData& data, const Light& light, const Matrix4x4f& lightMatrix,
                              Rectf& out);

// Six planes (left, right, bottom, top, near, far, normals inwards) of a projection matrix,
// each divided by the length of its normal.
void ExtractShadowProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);

// Culling planes for shadow casters, at most ten: the frustum planes that face the light and
// the silhouette planes through the edges between a facing and a non-facing plane, so that
// the volume holds everything that can throw a shadow into the frustum. Light kind 1
// (directional) takes lightVector as the direction the light travels, any other kind as the
// light's position. End points of edges are scaled from the camera position by nearFactor
// (clip z below 0) or farFactor.
struct ShadowCasterPlanes
{
    Plane planes[10];
    int count = 0;
};
void BuildShadowCasterPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                             float nearFactor, float farFactor, int lightKind, const Vector3f& lightVector,
                             ShadowCasterPlanes& out, const bool excluded[6]);
// The same with the light's transform: a directional light's local +Z in world space, else
// its position; no plane excluded.
void BuildShadowCasterPlanesForLight(const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                     const Vector3f& cameraPosition, float nearFactor, float farFactor,
                                     const Light& light, ShadowCasterPlanes& out);
