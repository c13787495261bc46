// The cameras' module: see the header.
#include "Runtime/Camera/CameraEntryPoints.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"

namespace
{
    // Appends to out the cameras of one list that render into either surface. The list itself is
    // left alone, so the caller can change camera targets once both lists have been walked.
    void ResetTargets(const RenderManager::CameraContainer& list, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                      std::vector<Camera*>& out)
    {
        for (const PPtr<Camera>& p : list)
        {
            Camera* camera = p.Get();
            if (camera == nullptr)
                continue;
            // A null argument matches nothing. Without the null tests, a null colour surface would
            // match every camera that has no colour buffer of its own. One combined test also
            // keeps a camera that uses both surfaces from being added twice.
            if ((color != nullptr && camera->GetTargetColorBuffer() == color) ||
                (depth != nullptr && camera->GetTargetDepthBuffer() == depth))
                out.push_back(camera);
        }
    }

    class CameraModule : public ICameraModule
    {
    public:
        void RendererSceneUpdateVisibilityStates() override
        {
            if (RendererScene* scene = GetRendererScenePtr())
                scene->UpdateVisibilityStates();
        }
        void RendererSceneRemoveIntermediateRenderers() override
        {
            // This empties the scene's shared queue. Renderers queued for a single camera sit in
            // that camera's own IntermediateRenderers and are not touched here.
            GetSceneIntermediateRenderers().Clear(0);
        }
        void RenderManagerRenderOffscreenCameras() override
        {
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->RenderOffscreenCameras();
        }
        void RenderManagerRenderCameras() override
        {
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->RenderCameras();
        }
        void RenderManagerSetWindowRect(const Rectf& rect) override
        {
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->SetWindowRect(rect);
        }
        void FinishParticleUpdate() override
        {
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->UpdateAllRenderers();
        }
        void ResetCameraTargetsUsingSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
        {
            RenderManager* manager = GetRenderManagerPtr();
            if (manager == nullptr)
                return;
            // Re-filing changes the lists, so the cameras are collected first.
            std::vector<Camera*> cameras;
            ResetTargets(manager->GetOnscreenCameras(), color, depth, cameras);
            ResetTargets(manager->GetOffscreenCameras(), color, depth, cameras);
            // Null buffers and a null owner take the camera off both surfaces, colour and depth
            // together, even when only one of them matched.
            for (Camera* camera : cameras)
                camera->SetTargetBuffers(nullptr, nullptr, nullptr, nullptr);
        }
    };

    CameraModule gCameraModule;
}

ICameraModule& GetCameraModule()
{
    return gCameraModule;
}
