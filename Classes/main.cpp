// The player program. Its bundle is the folder that holds Data/; with a display it opens a
// window, without one it runs on the offscreen video driver.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Classes/DisplayOpening.h"
#include "Classes/RegisterManagedModules.h"
#include "Classes/ScriptedRun.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/ShellServicesInstall.h"
#include "Classes/VireoAppController.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/SimulatedDevice.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"

// Binds a library the program loads on first use (cmake/LazyLibraries.c).
extern "C" int vireo_lazy_bind_all(const char* soname) __attribute__((weak, visibility("hidden")));

int main(int argc, char** argv)
{
    // VIREO_DEVICE names the device the stand-in reports (scripts/play --device NAME).
    const char* device = std::getenv("VIREO_DEVICE");
    if (!ApplySimulatedDevice(device != nullptr ? device : ""))
    {
        std::fprintf(stderr, "Vireo: no simulated device '%s'\n", device);
        return 2;
    }
    std::string scriptError;
    if (!ParseScriptedRunOptions(argc, argv, scriptError))
    {
        std::fprintf(stderr, "Vireo: %s\n", scriptError.c_str());
        return 2;
    }
    ApplyScriptedRunSetup();
    InstallScriptedFrames();
    // Each game keeps its files in a folder of its own, named by the bundle's identifier.
    SetApplicationFolderName(ApplicationFolderNameForIdentifier(NSBundle::mainBundle().infoString("CFBundleIdentifier")));
    // Ready by the time the graphics device is made, after Mono and the engine's set-up.
    BeginOpeningDisplay();
    // The window library is opened here rather than from the start-up list, where its backends'
    // libraries (sound servers, X11, Wayland) would be searched by every symbol the GL driver
    // binds. Its functions are all bound at once: the loader is shared with the display worker,
    // which holds it while the driver loads, and a look-up at each first call could wait for it.
    if (vireo_lazy_bind_all != nullptr)
        vireo_lazy_bind_all("libSDL2-2.0.so.0");
    initShellEnvironment();
    InstallShellServices();
    if (PreInitializePlayer(argc, argv) != 1)
    {
        FinishOpeningDisplay();
        return -1;
    }

    const void* modules = registerManagedModules();
    ShellLog("-> registered mono modules %p\n", modules);
    // The scripting bridge goes behind the player before the engine starts.
    InstallMonoPlayerHooks();
    // While the display worker loads the GL driver, which holds the dynamic loader until it is
    // done, the video start-up below could only wait for it: the engine's classes and the
    // system font table are made meanwhile instead.
    InitializeEngineClasses();
    // The screen manager tells the controller when an allowed orientation changes.
    ScreenManagerServices services = GetScreenManagerServices();
    services.autorotationChanged = &markAutorotationChanged;
    SetScreenManagerServices(services);

    VireoAppController controller;
    // 0 once the application has terminated; a video system that cannot start is a failure.
    return UIApplicationMain(argc, argv, &controller);
}
