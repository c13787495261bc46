#pragma once

struct Rectf;
struct RenderSurfaceBase;

// What the player and the shell border use of the cameras and the render loop; without a
// render manager it does nothing.

class ICameraModule
{
public:
    // Renderers that became invisible are told so; pending renderer notifications are flushed.
    virtual void RendererSceneUpdateVisibilityStates() = 0;
    // Removes the renderers queued for the current frame only.
    virtual void RendererSceneRemoveIntermediateRenderers() = 0;
    virtual void RenderManagerRenderOffscreenCameras() = 0;
    virtual void RenderManagerRenderCameras() = 0;
    virtual void RenderManagerSetWindowRect(const Rectf& rect) = 0;
    // Waits for the particle jobs and refreshes the particle-system renderers.
    virtual void FinishParticleUpdate() = 0;
    // Every camera rendering into either surface renders into the screen again.
    virtual void ResetCameraTargetsUsingSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;

protected:
    ~ICameraModule() {}
};

// The cameras' own module.
ICameraModule& GetCameraModule();
