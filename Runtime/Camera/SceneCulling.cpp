#include "Runtime/Camera/SceneCulling.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Utilities/LogAssert.h"

bool SceneCullingState::AddVisible(void* userData, const RendererSceneNode& node, const AABB&)
{
    SceneCullingState& state = *static_cast<SceneCullingState*>(userData);
    if (!node.noRenderCallback && node.renderCallback)
        state.renderCallbackRenderers.push_back(node.renderer);
    // Written in place: the list keeps its storage from frame to frame.
    VisibleNodes& out = *state.output;
    const size_t index = out.size();
    out.resize_uninitialized(index + 1);
    CulledRendererNode& visible = out[index];
    visible.renderer = node.renderer;
    const LODGroupManager* lod = node.lodMask != 0 ? GetLODGroupManagerPtr() : nullptr;
    visible.lodFade = lod != nullptr ? lod->CalculateLODFade(node.lodGroupIndex, UInt32(node.lodMask)) : kLODFadeOff;
    visible.transformInfo = node.renderer->GetTransformInfo();
    return true;
}

void CullScene(SceneCullingState& state, CullingParameters& parameters, IntermediateRenderers* cameraIntermediate,
               VisibleNodes& visible)
{
    if (state.inProgress)
    {
        ErrorString("Recursive culling with the same camera is not possible");
        return;
    }
    state.inProgress = true;
    state.output = &visible;
    state.renderCallbackRenderers.resize_uninitialized(0);

    RendererScene* scene = GetRendererScenePtr();
    if (parameters.cullingMask != 0 && scene != nullptr)
    {
        SceneNodeCullParameters nodes;
        nodes.planes = parameters.cullingPlanes;
        nodes.planeCount = parameters.cullingPlaneCount;
        nodes.cullingMask = parameters.cullingMask;
        nodes.layerCullDistances = parameters.layerCullDistances;
        nodes.layerCullMode = parameters.layerCull;
        // Planar distances equal to the far plane's cull nothing the far plane has not culled
        // already: the usual case (no distance set) skips the second plane test per node.
        if (parameters.layerCull == kLayerCullPlanar && parameters.cullingPlaneCount >= 6)
        {
            bool allFar = true;
            for (int i = 0; i < kNumLayers && allFar; ++i)
                allFar = parameters.layerCullDistances[i] == parameters.cullingPlanes[5].d;
            if (allFar)
                nodes.layerCullMode = kLayerCullNone;
        }
        nodes.position = parameters.position;
        nodes.useOcclusion = parameters.useOcclusionCulling;
        nodes.worldToClip = parameters.worldToClipMatrix;
        LODParameters lod;
        lod.position = parameters.lodPosition;
        lod.fieldOfView = parameters.fieldOfView;
        lod.orthoSize = parameters.orthoSize;
        lod.isOrthographic = parameters.isOrthographic;
        scene->Cull(nodes, lod, &SceneCullingState::AddVisible, &state, cameraIntermediate);
        parameters.lodMasks = nullptr;
    }

    // Scripts may move or remove renderers here: removals wait for the end of the camera and
    // destroys for the end of the cull, so no pointer in the visible list dangles.
    if (!state.renderCallbackRenderers.empty())
    {
        BeginDeferredDestroys();
        if (scene != nullptr)
            scene->SetCullingInProgress(true);
        for (size_t i = 0; i < state.renderCallbackRenderers.size(); ++i)
        {
            if (Renderer* renderer = CastToRenderer(state.renderCallbackRenderers[i]))
            {
                MessageData data;
                renderer->SendEngineMessage(kOnWillRenderObject, data);
            }
        }
        if (scene != nullptr)
            scene->SetCullingInProgress(false);
    }

    // Every node got its renderer's transform info when it was collected; only the scripts
    // above can have changed one since.
    if (state.renderCallbackRenderers.empty())
    {
        state.inProgress = false;
        return;
    }
    for (size_t i = 0; i < visible.size(); ++i)
    {
        CulledRendererNode& node = visible[i];
        if (node.renderer->IsTransformDirty() || node.renderer->IsBoundsDirty())
            node.transformInfo = node.renderer->GetTransformInfo();
    }
    state.inProgress = false;
    // Outside a camera pass the destroys happen now: their renderers leave the list.
    dynamic_array<int> ids;
    ids.resize_uninitialized(visible.size());
    for (size_t i = 0; i < visible.size(); ++i)
    {
        Renderer* renderer = CastToRenderer(visible[i].renderer);
        ids[i] = renderer != nullptr ? renderer->GetInstanceID() : 0;
    }
    EndDeferredDestroys();
    size_t kept = 0;
    for (size_t i = 0; i < visible.size(); ++i)
    {
        if (ids[i] == 0 || Object::FindLoadedObject(ids[i]) != nullptr)
            visible[kept++] = visible[i];
    }
    visible.resize_uninitialized(kept);
}
