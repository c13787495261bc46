#pragma once

struct Rectf;
struct RenderSurfaceBase;

// What the player and the shell border use of the cameras and the render loop.
//
// Not built yet: the camera issue replaces this pair of files. Until then there are no
// cameras and no renderers.

// Renderers that became invisible are told so; pending renderer notifications are flushed.
void RendererSceneUpdateVisibilityStates();
// Removes the renderers queued for the current frame only.
void RendererSceneRemoveIntermediateRenderers();

void RenderManagerRenderOffscreenCameras();
void RenderManagerRenderCameras();
void RenderManagerSetWindowRect(const Rectf& rect);

// Waits for the particle jobs and refreshes the particle-system renderers.
void FinishParticleUpdate();

// Every camera rendering into either surface renders into the screen again.
void ResetCameraTargetsUsingSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
