#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

struct AABB;
struct CullingParameters;
struct RendererSceneNode;

// One visible renderer of a camera, the input of the render loops: its placement as of the
// end of the cull.
struct CulledRendererNode
{
    TransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    // kLODFadeOff means no fade.
    float lodFade = kLODFadeOff;
};

typedef dynamic_array<CulledRendererNode> VisibleNodes;

// A camera's culling state: where visible nodes go, and who gets "OnWillRenderObject".
struct SceneCullingState
{
    VisibleNodes* output = nullptr;
    dynamic_array<BaseRenderer*> renderCallbackRenderers;
    bool inProgress = false;

    // The renderer scene's per-node callback: collects the node and accepts it.
    static bool AddVisible(void* state, const RendererSceneNode& node, const AABB& bounds);
};

class IntermediateRenderers;

// Fills visible from the renderer scene for one camera, then lets the collected renderers'
// scripts see "OnWillRenderObject" and refreshes what they moved.
void CullScene(SceneCullingState& state, CullingParameters& parameters, IntermediateRenderers* cameraIntermediate,
               VisibleNodes& visible);
