/*
 * Connects the iOS shell to the engine with free functions that the shell calls for start-up,
 * frames, input, screen queries and GL hand-over. Start-up runs as PreInitializePlayer,
 * InitializeEngineClasses, StartEngine and LoadFirstLevelAndMarkReady; after that
 * UpdateSensorsAndTouches and RunPlayerFrame carry the frames. Managers and settings are looked up
 * on each call instead of being kept, and the queries answer 0 or false while the object they need
 * does not exist. The state held here is small: a first-level flag, the screen scale and the
 * latest motion samples. Control goes the other way in CreateGfxDeviceForShell, which asks the
 * shell for a GL context and builds the matching device on it.
 */
#include "Runtime/PlayerLoop/LibEntryPoint.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>
#include <vector>
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"
#include "PlatformDependent/iOSPlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/PlayerLoop/EngineSetup.h"
#include "Runtime/PlayerLoop/FrameTimeReport.h"
#include "Runtime/PlayerLoop/GfxDeviceEntryPoints.h"
#include "Runtime/GfxDevice/opengles11/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles11/RenderSurfaceGLES11.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/ShellServices.h"
#include "Runtime/Utilities/StartupTimes.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

namespace
{
    // Goes from false to true once and is not reset, not even by ShutdownPlayer;
    // MainMSAASampleCount depends on it.
    bool gFirstLevelLoaded = false;
    float gScreenScale = 1.0f;
    // The attitude starts as the identity quaternion (w is 1), so a reader ahead of the first
    // sample gets "no rotation" and not an invalid all-zero quaternion. There is no lock, so the
    // setters and readers must stay on one thread.
    MotionSamples gMotion = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}};

    // Does not return. std::exit runs the static destructors but does not unwind the stack, so a
    // StartupPhaseScope still open in StartEngine is never closed; that is why background work has
    // to be finished by hand first.
    void EndStartUp(const char* line)
    {
        PrintConsole("%s", line);
        FinishScriptAssemblyPrefetch();
        // Nothing of the shell's start-up may still run while the process's statics go.
        GetShellServices().finishStartUpWork();
        std::exit(1);
    }

    // The cast is unchecked and relies on the slot holding an InputManager; an empty slot comes
    // through as null, which callers must test.
    InputManager* GetInput()
    {
        return static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager));
    }

    // The target must have room for three floats; attitude has four and is therefore written
    // separately.
    void Store3(float* target, float x, float y, float z)
    {
        target[0] = x;
        target[1] = y;
        target[2] = z;
    }
}

int PreInitializePlayer(int argc, const char* const* argv)
{
    PlayerPreInitialize();
    SetupArgv(argc, argv);
    return 1;
}

void InitializeEngineClasses()
{
    InitializeEngine();
}

void StartEngine(const char* bundlePath)
{
    // A null path becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    const std::string bundle = bundlePath != nullptr ? bundlePath : "";
    const std::string dataFolder = AppendPathName(bundle, "Data");
    const std::string managedFolder = AppendPathName(dataFolder, "Managed");

    ScriptingBackend& scripting = GetScriptingBackend();
    // The assemblies are read and checked meanwhile, ready for the reload.
    if (scripting.HasManagedRuntime())
        PrefetchScriptAssemblies(managedFolder);
    {
        StartupPhaseScope timed(kStartupManagedRuntime);
        // A backend without a managed runtime short-circuits here and counts as success; only a
        // runtime that exists and fails to start ends the process.
        if (scripting.HasManagedRuntime() &&
            !scripting.StartManagedRuntime(std::vector<std::string>(1, managedFolder), managedFolder))
            EndStartUp("   mono intialization failed\n");
    }
    if (!PlayerInitEngineNoGraphics(dataFolder, bundle))
        EndStartUp("   engine intialization failed\n");

    // Read only after PlayerInitEngineNoGraphics has succeeded: this accessor gives a reference
    // and so cannot report missing settings, unlike GetPlayerSettingsIfLoaded used by the queries
    // further down.
    PlayerSettings& settings = GetPlayerSettings();
    if (ScreenManager* screen = GetScreenManager())
    {
        // The order is portrait, upside down, landscape right, landscape left. Right comes before
        // left, and as all four are plain flags a swap would compile unnoticed.
        SetAllowedAutorotations(*screen, settings.allowedAutorotateToPortrait, settings.allowedAutorotateToPortraitUpsideDown,
                                settings.allowedAutorotateToLandscapeRight, settings.allowedAutorotateToLandscapeLeft);
        screen->SetRequestedOrientation(RequestedOrientationForDefaultOrientation(settings.defaultScreenOrientation));
    }

    // The device waits for the display worker's context; what the graphics start-up needs
    // no context for starts meanwhile.
    {
        StartupPhaseScope timed(kStartupGraphics);
        PrepareEngineGraphics();
        if (!InitializeGfxDevice())
            EndStartUp("   gfx device intialization failed\n");
    }
    // Fetched only now because creating the device passes the native size to the screen manager
    // (see CreateGfxDeviceForShell); an earlier read could hand the shell an outdated size.
    ScreenManager* screen = GetScreenManager();
    GetShellServices().onGfxDeviceCreated(screen != nullptr ? screen->GetWidth() : 0, screen != nullptr ? screen->GetHeight() : 0);
    if (!PlayerInitEngineGraphics())
        EndStartUp("   gfx intialization failed\n");
    GetShellServices().startMotionSensors();
    InitTouchSlots();
}

void LoadFirstLevelAndMarkReady()
{
    {
        StartupPhaseScope timed(kStartupFirstLevel);
        PlayerLoadFirstLevel();
    }
    // Whatever the reload did not take (a folder's other assemblies) goes with the start.
    FinishScriptAssemblyPrefetch();
    GfxDeviceBeginFrameStats();
    // Set last, so the sample count stays 0 for the whole of the level load.
    gFirstLevelLoaded = true;
}

int UpdateSensorsAndTouches()
{
    // While paused the touch slots do not age and the motion values are not refreshed; a result of
    // 0 means both were done.
    const int pause = GetPlayerPause();
    if (pause != 0)
        return pause;
    GetShellServices().updateMotionValues();
    AgeTouchSlots();
    return 0;
}

int RunPlayerFrame()
{
    const int pause = GetPlayerPause();
    if (pause != 0)
        return pause;
    BeginReportedFrame();
    PlayerLoop(false, true);
    // The frame is closed before the quit test, so the summary printed on quitting can include
    // this last frame.
    EndReportedFrame();
    InputManager* input = GetInput();
    // Without an input manager there is no quit request to see, and the loop simply goes on.
    if (input != nullptr && input->GetShouldQuit())
    {
        PrintFrameTimeSummary();
        PlayerCleanup(true, true);
        PlayerStaticCleanup();
        std::exit(0);
    }
    return 0;
}

void PausePlayer(bool pause)
{
    PlayerPause(pause ? kPlayerPaused : kPlayerRunning);
    // Saving comes after the pause call, so preferences changed during it are covered too.
    PlayerPrefs::Sync();
}

// The same clean-up as a script's quit in RunPlayerFrame, in the same order, but it returns to the
// caller instead of ending the process.
void ShutdownPlayer()
{
    PrintFrameTimeSummary();
    PlayerCleanup(true, true);
    PlayerStaticCleanup();
}

// All four events take the same path and the kind of event is not passed on, so
// UpdateTouchesFromEvent has only the two sets to tell a new touch from an ended one.
void TouchesBegan(const SystemTouchSet& touches, const SystemTouchSet& allTouches) { UpdateTouchesFromEvent(touches, allTouches); }
void TouchesMoved(const SystemTouchSet& touches, const SystemTouchSet& allTouches) { UpdateTouchesFromEvent(touches, allTouches); }
void TouchesEnded(const SystemTouchSet& touches, const SystemTouchSet& allTouches) { UpdateTouchesFromEvent(touches, allTouches); }
void TouchesCancelled(const SystemTouchSet& touches, const SystemTouchSet& allTouches) { UpdateTouchesFromEvent(touches, allTouches); }

void QueueAcceleration(float x, float y, float z, double time)
{
    // Lives only for this call. The sample goes straight to the queue and touches none of the
    // statics above, which matters because this runs on the sensor thread.
    const float acceleration[3] = {x, y, z};
    QueueAccelerationEvent(acceleration, time);
}

void SetGyroRotationRate(float x, float y, float z) { Store3(gMotion.gyroRotationRate, x, y, z); }
void SetMotionRotationRate(float x, float y, float z) { Store3(gMotion.motionRotationRate, x, y, z); }
void SetGravity(float x, float y, float z) { Store3(gMotion.gravity, x, y, z); }
void SetUserAcceleration(float x, float y, float z) { Store3(gMotion.userAcceleration, x, y, z); }

void SetAttitude(float x, float y, float z, float w)
{
    gMotion.attitude[0] = x;
    gMotion.attitude[1] = y;
    gMotion.attitude[2] = z;
    gMotion.attitude[3] = w;
}

// Gives a reference to the live samples, so later setter calls show through it; copy the struct to
// keep one moment's values.
const MotionSamples& GetMotionSamples()
{
    return gMotion;
}

void SetScreenScale(float scale) { gScreenScale = scale; }
float GetScreenScale() { return gScreenScale; }

void SetScreenOrientation(int orientation)
{
    if (ScreenManager* screen = GetScreenManager())
        screen->SetScreenOrientation(orientation);
}

int GetRequestedOrientation()
{
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetRequestedOrientation() : 0;
}

bool IsOrientationAllowed(int orientationBit)
{
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr && screen->IsOrientationAllowed(orientationBit);
}

void RequestResolution(unsigned width, unsigned height)
{
    PrintConsole("Requesting Resolution: %ux%u\n", width, height);
    if (ScreenManager* screen = GetScreenManager())
        screen->RequestResolution(int(width), int(height), true, -1);
}

void GetScreenSizeForSurface(int* width, int* height)
{
    ScreenManager* screen = GetScreenManager();
    *width = screen != nullptr ? screen->GetWidth() : 0;
    *height = screen != nullptr ? screen->GetHeight() : 0;
}

int GetScreenDPI()
{
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? int(screen->GetDPI()) : 0;
}

int MainMSAASampleCount()
{
    if (!gFirstLevelLoaded)
        return 0;
    QualitySettings* quality = GetQualitySettingsIfLoaded();
    if (quality == nullptr)
        return 0;
    const int samples = quality->GetCurrent().antiAliasing;
    // Clamped to 0..4: a quality level asking for 8 gives 4, and a negative value gives 0.
    return samples < 0 ? 0 : (samples > 4 ? 4 : samples);
}

int GetTargetFrameRateForDisplayLink()
{
    const int rate = GetTargetFrameRate();
    // Zero and negative rates count as unset and give 30, but there is no lower limit for positive
    // ones: 15 stays 15, while 120 becomes 60.
    if (rate <= 0)
        return 30;
    return rate > 60 ? 60 : rate;
}

void FinishRenderingForShell()
{
    GfxDeviceFinishRendering();
}

int GetDeviceGeneration()
{
    return detectDeviceGeneration();
}

bool ShellHasGLExtension(const char* extension)
{
    return HasGLExtension(extension);
}

// Exactly one API matches: setting 0 allows only API 1 and setting 1 only API 2. Any other setting
// or API number, or settings not yet loaded, allows none.
bool IsGLESVersionAllowed(int api)
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    if (settings == nullptr)
        return false;
    if (api == 1)
        return settings->targetGlesGraphics == 0;
    if (api == 2)
        return settings->targetGlesGraphics == 1;
    return false;
}

// Before the settings are loaded this and the getters below answer 0 or false, which a caller
// cannot tell from a real setting of that value.
int GetTargetResolution()
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr ? settings->targetResolution : 0;
}

bool GetUse32BitDisplayBuffer()
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr && settings->use32BitDisplayBuffer;
}

bool GetUse24BitDepthBuffer()
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr && settings->use24BitDepthBuffer;
}

bool GetUseOSAutorotation()
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr && settings->useOSAutorotation;
}

int GetAccelerometerFrequency()
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

void ScreenDisconnected(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface)
{
    // Rendering is finished first, so no submitted work is still drawing into the surfaces when
    // the cameras are moved off them.
    GfxDeviceFinishRendering();
    GetCameraModule().ResetCameraTargetsUsingSurfaces(colorSurface, depthSurface);
}

// Any API other than 1 takes the ES 2.0 path. The destroy functions choose the same way, so a
// surface must be destroyed with the API number it was created with.
RenderSurfaceBase* CreateColorSurfaceForDisplay(int api, RenderSurfaceBase* surface, unsigned texture,
                                                unsigned renderBuffer, int width, int height, bool use32Bit)
{
    return api == 1 ? CreateRenderColorSurfaceGLES11(surface, texture, renderBuffer, width, height, use32Bit)
                    : CreateRenderColorSurfaceGLES20(surface, texture, renderBuffer, width, height, use32Bit);
}

RenderSurfaceBase* CreateDepthSurfaceForDisplay(int api, RenderSurfaceBase* surface, unsigned texture,
                                                unsigned renderBuffer, int width, int height, bool use24Bit)
{
    return api == 1 ? CreateRenderDepthSurfaceGLES11(surface, texture, renderBuffer, width, height, use24Bit)
                    : CreateRenderDepthSurfaceGLES20(surface, texture, renderBuffer, width, height, use24Bit);
}

void DestroyColorSurfaceForDisplay(int api, RenderSurfaceBase* surface)
{
    if (api == 1)
        DestroyRenderColorSurfaceGLES11(surface);
    else
        DestroyRenderColorSurfaceGLES20(surface);
}

void DestroyDepthSurfaceForDisplay(int api, RenderSurfaceBase* surface)
{
    if (api == 1)
        DestroyRenderDepthSurfaceGLES11(surface);
    else
        DestroyRenderDepthSurfaceGLES20(surface);
}

namespace
{
    // The renderer check is what makes the static_cast valid, and HasGfxDevice must come first
    // because GetGfxDevice returns a reference. Null means no device or one of the other API, so
    // at most one of these two helpers answers non-null.
    GfxDeviceGLES20* GetGLES20Device()
    {
        if (!HasGfxDevice() || GetGfxDevice().GetRenderer() != kGfxRendererOpenGLES20)
            return nullptr;
        return static_cast<GfxDeviceGLES20*>(&GetGfxDevice());
    }

    GfxDeviceGLES* GetGLES11Device()
    {
        if (!HasGfxDevice() || GetGfxDevice().GetRenderer() != kGfxRendererOpenGLES)
            return nullptr;
        return static_cast<GfxDeviceGLES*>(&GetGfxDevice());
    }
}

int CreateTextureIDForShell()
{
    return GfxDevice::CreateTextureID();
}

void SetShellTextureName(int textureID, unsigned glName)
{
    // A GL name of 0 removes the entry rather than registering texture 0.
    if (glName != 0)
        GfxDevice::RegisterNativeTexture(textureID, glName);
    else
        GfxDevice::UnregisterNativeTexture(textureID);
}

unsigned GetShellTextureName(int textureID)
{
    return GfxDevice::GetNativeTexture(textureID);
}

// For ES 1.1 the device pointer serves only as a test, since the setter is a free function. With
// no device the call has no effect, so the shell has to name the framebuffer again once one
// exists.
void SetDeviceDefaultFramebuffer(unsigned framebuffer)
{
    if (GfxDeviceGLES20* device = GetGLES20Device())
        device->SetDefaultFramebuffer(framebuffer);
    else if (GetGLES11Device() != nullptr)
        SetDefaultFramebufferGLES11(framebuffer);
}

void ClearColorForShell(float r, float g, float b, float a)
{
    const float color[4] = {r, g, b, a};
    if (GfxDeviceGLES20* device = GetGLES20Device())
    {
        // Clearing through the device keeps its own record of GL state in step, which a direct
        // glClearColor would not.
        device->Clear(kGfxClearColor, color, 1.0f, 0);
        return;
    }
    if (GfxDeviceGLES* device = GetGLES11Device())
    {
        device->Clear(kGfxClearColor, color, 1.0f, 0);
        return;
    }
    // No device yet, so GL is called directly and the clear colour is put back afterwards. glClear
    // still obeys whatever scissor and colour mask are current.
    GLfloat previous[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

// Only the ES 2.0 device learns of this change. With an ES 1.1 device GL is switched directly, so
// its cached state is stale until ShellChangedGLState is called.
void DisableDepthTestForShellDraw()
{
    if (GfxDeviceGLES20* device = GetGLES20Device())
        device->DisableDepthTestForShell();
    else
        glDisable(GL_DEPTH_TEST);
}

void ShellChangedGLState()
{
    if (GfxDeviceGLES20* device = GetGLES20Device())
        device->InvalidateState();
    // The ES 1.1 blit draws with the fixed pipeline behind the device's back.
    else if (GfxDeviceGLES* device = GetGLES11Device())
        device->InvalidateState();
}

GfxDevice* CreateGfxDeviceForShell()
{
    void* window = nullptr;
    int width = 0;
    int height = 0;
    int api = 0;
    // The context comes first: it supplies the size and API number used below, and the device is
    // built on it.
    if (!GetShellServices().createMainGLContext(&window, &width, &height, &api))
        return nullptr;
    // The cast assumes that the screen manager in this build is the iPhone one. Size and window
    // rectangle are set before the device is created; a 960 by 640 context gives the rectangle 0,
    // 0, 960, 640.
    if (ScreenManager* screen = GetScreenManager())
        static_cast<ScreenManagerIPhone*>(screen)->SetNativeScreenSize(width, height);
    GetCameraModule().RenderManagerSetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    if (api == 2)
        return CreateGLES20Device();
    if (api == 1)
        return CreateGLES11Device();
    // An API number other than 1 or 2 yields no device, though the screen size has already been
    // set by then.
    return nullptr;
}
