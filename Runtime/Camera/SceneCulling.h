#pragma once

#include "Runtime/Utilities/dynamic_array.h"

class BaseRenderer;
struct CullingParameters;

// One visible renderer of a camera, the input of the render loops.
struct CulledRendererNode
{
    BaseRenderer* renderer = nullptr;
    // 0.999 means no fade.
    float lodFade = 0.999f;
};

typedef dynamic_array<CulledRendererNode> VisibleNodes;

// A camera's culling state: where visible nodes go, and who gets "OnWillRenderObject".
struct SceneCullingState
{
    VisibleNodes* output = nullptr;
    dynamic_array<BaseRenderer*> renderCallbackRenderers;
    bool inProgress = false;
};

class IntermediateRenderers;

// Fills visible from the renderer scene for one camera, then lets the collected renderers'
// scripts see "OnWillRenderObject" and refreshes what they moved.
void CullScene(SceneCullingState& state, CullingParameters& parameters, IntermediateRenderers* cameraIntermediate,
               VisibleNodes& visible);
