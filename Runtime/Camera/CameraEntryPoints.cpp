// Not built yet: see the header.
#include "Runtime/Camera/CameraEntryPoints.h"

void RendererSceneUpdateVisibilityStates() {}
void RendererSceneRemoveIntermediateRenderers() {}
void RenderManagerRenderOffscreenCameras() {}
void RenderManagerRenderCameras() {}
void RenderManagerSetWindowRect(const Rectf&) {}
void FinishParticleUpdate() {}
void ResetCameraTargetsUsingSurfaces(RenderSurfaceBase*, RenderSurfaceBase*) {}
