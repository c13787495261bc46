#pragma once

#include <cstdint>
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

enum { kMaxCullingPlanes = 10 };

// The input of one cull: what a camera (or a shadow caster pass) asks the renderer scene for.
// A point p is inside a plane when normal·p + d >= 0; planes are left, right, bottom, top,
// near, far, then any extra ones.
struct CullingParameters
{
    Vector3f lodPosition;
    float fieldOfView = 0.0f;
    float orthoSize = 0.0f;
    float cameraPixelHeight = 0.0f;
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    // Far distance per layer (planar) or radius (spherical, 0 = no limit).
    float layerCullDistances[kNumLayers] = {};
    int layerCull = kLayerCullNone;
    bool isOrthographic = false;
    bool useOcclusionCulling = false;
    // One mask byte per LOD group, set by the renderer scene during its cull.
    const uint8_t* lodMasks = nullptr;
    // The occlusion kit's work memory during a cull.
    void* occlusionBuffer = nullptr;
    Matrix4x4f worldToClipMatrix;
    Vector3f position;
};
