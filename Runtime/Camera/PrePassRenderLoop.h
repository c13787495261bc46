#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

class Light;
class MinMaxAABB;
class RenderTexture;
struct DeviceStencilState;

struct PrePassOrderRecord
{
    int objectIndex;
    UInt32 stateHash;
};

// Reused from frame to frame by one render loop.
struct PrePassRenderLoop
{
    RenderLoopContext* context = nullptr;
    RenderObjectList* objects = nullptr;
    BatchRenderer batcher;
    dynamic_array<PrePassOrderRecord> order;
};

PrePassRenderLoop* CreatePrePassRenderLoop();
void DeletePrePassRenderLoop(PrePassRenderLoop* loop);

// [0] the layers some light leaves out; [1 + layer] the stencil bit that marks the layer, or
// -1; [33] how many layers have one. The first four left-out layers get bits 4, 3, 2 and 1.
struct LayerStencilBits
{
    int values[34];
    UInt32 GetExcludedLayers() const { return UInt32(values[0]); }
    int GetBit(int layer) const { return values[1 + layer]; }
    int GetCount() const { return values[33]; }
};
// From the lights' culling masks; a mask of 0 counts as all layers.
void BuildLayerStencilBits(const UInt32* cullingMasks, int count, LayerStencilBits& out);

// The pre-pass subshader of the shader, -1 when it has none.
int GetPrePassSubShader(Shader* shader);

// What the light pass reads once the base pass has filled the normals texture and the camera
// target's depth and stencil. The light buffer is made by the first light drawn when it is null
// (a 16x16 texture meaning no light when none is); receiverBounds bounds the shadow receivers.
struct PrePassLightsInput
{
    RenderTexture* target;
    RenderTexture* baseTexture;
    RenderTexture** lightBuffer;
    Vector4f fade;
    const LayerStencilBits* bits;
    const MinMaxAABB* receiverBounds;
    CameraShadowData shadowData;
    int qualityShadows;
    int lightmapsMode;
    // Left to the pass.
    DeviceStencilState* disabledStencil;
};

// The light pass of RenderLoopPrePass: every visible light into the light buffer, the main
// light last; its screen-space shadow comes back when one was made. The loop's context is the
// camera's current one.
void RenderPrePassLights(PrePassRenderLoop& loop, const PrePassLightsInput& input, RenderTexture*& mainShadow);

// Draws the opaque list with deferred lighting: a base pass into a normals texture (and the
// camera target's depth and stencil), the visible lights into a light buffer, and a final pass
// reading it. Records whose shader has no pre-pass subshader come back in leftovers, for the
// forward loop; the main light's screen-space shadow comes back when one was made. The base
// and depth-normals textures (null when not made) live until the camera's temporary textures
// are released.
void RenderLoopPrePass(PrePassRenderLoop& loop, RenderLoopContext& context, RenderObjectList& objects,
                       RenderObjectList& leftovers, RenderTexture*& baseTexture, RenderTexture*& depthNormalsTexture,
                       RenderTexture*& mainShadowTexture, bool linear);

// After the pre-pass: the depth texture (on later calls) and the depth-normals texture get the
// list drawn into them with the camera's depth shaders; nothing without a base texture.
void RenderDepthTexturesAfterPrePass(Camera& camera, RenderTexture* baseTexture, RenderTexture* depthNormalsTexture,
                                     RenderObjectList& list, bool firstCall);
