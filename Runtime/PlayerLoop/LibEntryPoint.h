#pragma once

struct SystemTouchSet;
class GfxDevice;
struct RenderSurfaceBase;

// The engine's entry points for the shell's classes. Everything runs on the main thread except QueueAcceleration.

// ---- Shell to engine ----

// Always 1.
int PreInitializePlayer(int argc, const char* const* argv);
// The engine's class set-up ahead of StartEngine, which then skips it: it needs neither Mono
// nor the data folder, opens no library and starts no thread, so the player runs it while
// the display worker holds the dynamic loader, when the video start-up could only wait.
// After PreInitializePlayer and the scripting hooks.
void InitializeEngineClasses();
// Brings the engine up from the bundle's "Data" folder; a failure prints one line and ends
// the process with status 1.
void StartEngine(const char* bundlePath);
void LoadFirstLevelAndMarkReady();
// Each answers the player's pause state and does nothing while it is not 0.
int UpdateSensorsAndTouches();
// After a frame in which a script asked to quit, cleans the player up and ends the process
// with status 0.
int RunPlayerFrame();
// Pauses (2) or resumes (0) the player; the preferences are saved either way.
void PausePlayer(bool pause);
void ShutdownPlayer();

// The changed touches of one event and the event's whole set.
void TouchesBegan(const SystemTouchSet& touches, const SystemTouchSet& allTouches);
void TouchesMoved(const SystemTouchSet& touches, const SystemTouchSet& allTouches);
void TouchesEnded(const SystemTouchSet& touches, const SystemTouchSet& allTouches);
void TouchesCancelled(const SystemTouchSet& touches, const SystemTouchSet& allTouches);

// The sensor queue's thread.
void QueueAcceleration(float x, float y, float z, double time);

// The latest motion samples the shell writes each frame; nothing in the engine reads them.
struct MotionSamples
{
    float gyroRotationRate[3];
    float motionRotationRate[3];
    float gravity[3];
    float userAcceleration[3];
    float attitude[4];  // x, y, z, w
};
void SetGyroRotationRate(float x, float y, float z);
void SetMotionRotationRate(float x, float y, float z);
void SetGravity(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
const MotionSamples& GetMotionSamples();

void SetScreenScale(float scale);
float GetScreenScale();
// Orientation 1 to 4.
void SetScreenOrientation(int orientation);
// 1 to 4, 5 automatic, 0 none.
int GetRequestedOrientation();
// Bit 1, 2, 4 or 8.
bool IsOrientationAllowed(int orientationBit);
void RequestResolution(unsigned width, unsigned height);
// 0 and 0 without a screen manager.
void GetScreenSizeForSurface(int* width, int* height);
int GetScreenDPI();
// 0 until the first level has loaded; then the quality level's anti-aliasing, 0 to 4.
int MainMSAASampleCount();
// The scripts' target frame rate limited to 30 (unset or not positive) .. 60.
int GetTargetFrameRateForDisplayLink();
void FinishRenderingForShell();
int GetDeviceGeneration();
bool ShellHasGLExtension(const char* extension);
// API 1 is OpenGL ES 1.1, API 2 OpenGL ES 2.0.
bool IsGLESVersionAllowed(int api);
int GetTargetResolution();
bool GetUse32BitDisplayBuffer();
bool GetUse24BitDepthBuffer();
bool GetUseOSAutorotation();
int GetAccelerometerFrequency();

// A display went away: every camera drawing into its surfaces draws into the screen again.
void ScreenDisconnected(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface);
// Surfaces of external displays over the shell's GL objects, by the context's API.
RenderSurfaceBase* CreateColorSurfaceForDisplay(int api, RenderSurfaceBase* surface, unsigned texture,
                                                unsigned renderBuffer, int width, int height, bool use32Bit);
RenderSurfaceBase* CreateDepthSurfaceForDisplay(int api, RenderSurfaceBase* surface, unsigned texture,
                                                unsigned renderBuffer, int width, int height, bool use24Bit);
void DestroyColorSurfaceForDisplay(int api, RenderSurfaceBase* surface);
void DestroyDepthSurfaceForDisplay(int api, RenderSurfaceBase* surface);

// ---- Between the graphics device and the shell ----

// Texture identifiers of the device for the shell's own GL textures; the name is 0 when the
// identifier has none.
int CreateTextureIDForShell();
void SetShellTextureName(int textureID, unsigned glName);
unsigned GetShellTextureName(int textureID);
// The shell names the framebuffer that stands for the screen each time it binds a display's
// framebuffer in the main context; the device returns to it from render textures.
void SetDeviceDefaultFramebuffer(unsigned framebuffer);
// The shell's clear and depth-test switch before its full-screen copy, through the device when
// one exists; after its own GL draws the shell tells the device its cached state is stale.
void ClearColorForShell(float r, float g, float b, float a);
void DisableDepthTestForShellDraw();
void ShellChangedGLState();

// The device of the shell's main GL context, or null; the graphics device's creator.
GfxDevice* CreateGfxDeviceForShell();

// The engine's calls into the shell go through Runtime/Utilities/ShellServices.h.
