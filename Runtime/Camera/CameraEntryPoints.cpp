// The null form: see the header.
#include "Runtime/Camera/CameraEntryPoints.h"

namespace
{
    class NullCameraModule : public ICameraModule
    {
    public:
        void RendererSceneUpdateVisibilityStates() override {}
        void RendererSceneRemoveIntermediateRenderers() override {}
        void RenderManagerRenderOffscreenCameras() override {}
        void RenderManagerRenderCameras() override {}
        void RenderManagerSetWindowRect(const Rectf&) override {}
        void FinishParticleUpdate() override {}
        void ResetCameraTargetsUsingSurfaces(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    };

    NullCameraModule gNullCameraModule;
    ICameraModule* gCameraModule = &gNullCameraModule;
}

ICameraModule& GetCameraModule()
{
    return *gCameraModule;
}

void SetCameraModule(ICameraModule* module)
{
    gCameraModule = module != nullptr ? module : &gNullCameraModule;
}
