#pragma once

#include <string>
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class Shader;
class RenderTexture;
struct ForwardRenderLoop;
struct PrePassRenderLoop;
struct VertexLitRenderLoop;
namespace Vireo { class Material; }

// What the path loops read of a camera's frame.
struct RenderLoopContext
{
    Camera* camera = nullptr;
    CameraShadowData* shadowData = nullptr;
    Matrix4x4f worldToCamera;
    Rectf renderRect;
    Vector3f cameraPosition;
    bool sortOrthographic = false;
    bool noQueueCallbacks = false;
    bool hasReplacementShader = false;
    int queueStart = 0;
    int queueEnd = 0;
    struct RenderLoop* renderLoop = nullptr;
};

// One material slot of one visible renderer.
struct RenderObjectRecord
{
    Vireo::Material* material;
    SInt16 queue;
    SInt16 subsetIndex;
    SInt16 subshaderIndex;
    SInt16 materialIndex;
    SInt16 lightmapIndex;
    UInt32 staticBatchIndex;
    // Larger is nearer.
    float sortDistance;
    float viewDepth;
    const CulledRendererNode* node;
    Shader* shader;
};
typedef dynamic_array<RenderObjectRecord> RenderObjectList;

enum
{
    kQueueSplit = 2500,
    kOpaqueQueueEnd = 2501,
    kTransparentQueueEnd = 5000,
    kMaxTemporaryTextures = 8
};

// One per camera; its lists and the path loops' buffers are reused frame after frame.
struct RenderLoop
{
    RenderLoopContext context;
    CameraShadowData shadowData;
    Shader* replacementShader = nullptr;
    std::string replacementTag;
    RenderObjectList opaqueObjects;
    RenderObjectList transparentObjects;
    ForwardRenderLoop* forwardLoop = nullptr;
    PrePassRenderLoop* prePassLoop = nullptr;
    // The opaque records the pre-pass loop hands back for the forward loop.
    RenderObjectList prePassLeftovers;
    VertexLitRenderLoop* vertexLitLoop = nullptr;
    RenderTexture* temporaryTextures[kMaxTemporaryTextures] = {};
    int temporaryTextureCount = 0;

    void PrepareForCamera(bool noQueueCallbacks, bool hasReplacementShader);
    // Runs the camera's after-opaque or final filter chain into the target texture (null: the
    // back buffer), starting from a copy of the back buffer when the camera draws there.
    void RunImageFilters(RenderTexture* targetTexture, bool afterOpaque);
    // False, keeping nothing, when all eight places are taken.
    bool AddTemporaryTexture(RenderTexture* texture);
};

// What the frame's shadow data is made from: the camera's kept matrices and its settings.
CameraShadowInput MakeCameraShadowInput(Camera& camera);
RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
void ReleaseTemporaryTextures(RenderLoop& loop);

// Paths: 0 vertex-lit, 1 forward, 2 deferred; other values draw as 0. With a replacement shader
// every slot draws with the replacement subshader its shader's tag value matches (subshader 0
// for an empty tag); slots without a match are left out.
void DoRenderLoop(RenderLoop& loop, int renderingPath, const VisibleNodes& nodes, bool noQueueCallbacks,
                  Shader* replacementShader, const std::string& replacementTag);

// Files every visible node's material slots into the opaque and transparent lists, matched to
// the loop's replacement shader and tag when it has one.
void BuildRenderObjects(RenderLoop& loop, const VisibleNodes& nodes);
