/*
 * Carries the application from launch to shutdown: it builds the views and splash screen, starts
 * the engine one run-loop turn later, then runs a frame for each display-link tick that is neither
 * paused nor terminating. A tick first drains UI events, due notifications and media completions,
 * then draws either the current movie or an engine frame. Orientation changes from the splash, the
 * root controller, the scripts and the movie player meet in applyOrientation, which rotates the
 * view and lets it rebuild its surface. The state lives in file-scope variables rather than in the
 * controller, so the free functions at the end can hand it to the rest of the shell.
 */
#include "Classes/VireoAppController.h"
#include "Classes/ScriptedRun.h"

#include "Platform/MediaKit/MainQueue.h"

#include <cstdio>
#include "Classes/MoviePlayer.h"
#include "Classes/MotionSensors.h"
#include "Classes/Notifications.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/Keyboard/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ViewControllers.h"
#include "Classes/Vireo/DisplayManager.h"
#include "Classes/VireoView.h"
#include "Platform/UIKit/CADisplayLink.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"

namespace
{
    const int kFlexibleWidthAndHeight = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;  // 18

    // Null until the last step of startVireo and again after the destructor, so users of
    // GetDisplayLink must check it.
    CADisplayLink* gDisplayLink = nullptr;
    // Set while the application is inactive. Ticks keep coming then, but return before drawing.
    bool gAppPaused = false;
    // Turns true after the first level has loaded and before finishStartup. Until then
    // applyOrientation does not ask the engine to finish rendering, and a rebuilt surface gets no
    // frame.
    bool gEngineStarted = false;
    DisplayConnection* gMainDisplay = nullptr;
    int gCurrentOrientation = 0;
    // 0 means that nothing is pending; checkOrientationRequest clears it once served.
    int gPendingForcedOrientation = 0;
    bool gAutorotationChanged = false;
    bool gRotationMethodsAdded = false;

    // The one place that writes gCurrentOrientation, which keeps the sensor code's copy in step
    // with it.
    void SetCurrentOrientation(int orientation)
    {
        gCurrentOrientation = orientation;
        // The accelerometer's thread turns samples by it and must not call into the controller.
        SetSensorContentOrientation(orientation);
    }
}

VireoAppController::VireoAppController() = default;

VireoAppController::~VireoAppController()
{
    // The handler installed at launch captures this, so an empty one replaces it before the object
    // goes away.
    GetLocalNotificationScheduler().SetDeliveryHandler(LocalNotificationScheduler::DeliveryHandler());
    StopMotionSensors();
    HideActivityIndicator();
    HideSplashScreen();
    if (gDisplayLink != nullptr)
    {
        // The link's callback captures this as well, so the link must not outlive the controller.
        delete gDisplayLink;
        gDisplayLink = nullptr;
    }
    // The engine view is not deleted here, because the display connection owns it.
    delete _rootController;
    _rootController = nullptr;
}

bool VireoAppController::didFinishLaunchingWithOptions(UIApplication& application, const UIApplicationLaunchOptions& options)
{
    std::puts("-> applicationDidFinishLaunching()");

    // The notification that launched the application reaches the engine before any view exists.
    UIApplicationLaunchOptions::const_iterator local = options.find(UIApplicationLaunchOptionsLocalNotificationKey);
    // The key alone tells which type the pointer has, so the cast is right only for the value
    // found under this key.
    if (local != options.end() && local->second != nullptr)
        HandleLocalNotification(*static_cast<const LocalNotification*>(local->second));
    UIApplicationLaunchOptions::const_iterator remote = options.find(UIApplicationLaunchOptionsRemoteNotificationKey);
    if (remote != options.end() && remote->second != nullptr)
        HandleRemoteNotification(*static_cast<const NotificationValue*>(remote->second));
    // Local notifications that fall due while the application runs come the same way.
    GetLocalNotificationScheduler().SetDeliveryHandler([this](const LocalNotification& notification) {
        didReceiveLocalNotification(notification);
    });

    UIDevice& device = UIDevice::currentDevice();
    if (!device.isGeneratingDeviceOrientationNotifications())
        device.beginGeneratingDeviceOrientationNotifications();

    // The display manager must exist before Instance() is used, and the main display's view before
    // finishLaunchingViews builds the hierarchy around it.
    DisplayManager::Initialize();
    gMainDisplay = DisplayManager::Instance()->mainDisplay();
    gMainDisplay->createView(true, false);

    KeyboardDelegate::Initialize();
    finishLaunchingViews();

    // The engine starts on the next turn of the run loop, once the splash is on screen.
    UIApplication* launched = &application;
    RunLoop::Main().PerformOnNextTurn([this, launched]() { startVireo(*launched); });
    return false;
}

void VireoAppController::startVireo(UIApplication&)
{
    const ShellEngine& engine = GetShellEngine();
    engine.startEngine(NSBundle::mainBundle().bundlePath().c_str());
    DisplayManager::Instance()->updateDisplayListInVireo();
    // The engine learns the splash's orientation before the first level loads. gEngineStarted is
    // still false here, so no rendering is finished for this change.
    applySplashOrientation();
    engine.setScreenScale(mainScreenScale());
    engine.loadFirstLevelAndMarkReady();

    // Must precede finishStartup: the surface rebuilt there gets its first frame only when this
    // flag is set.
    gEngineStarted = true;
    finishStartup();

    // Sets just the starting pace; SetDisplayLinkFrameRate changes it once the link exists.
    const int interval = StartupFrameInterval();
    gDisplayLink = new CADisplayLink([this]() { repaintDisplayLink(); });
    gDisplayLink->setFrameInterval(interval);
    // The common modes include the tracking mode, so frames go on while the user drags a control.
    gDisplayLink->addToRunLoop(RunLoop::Main(), NSRunLoopCommonModes);
}

void VireoAppController::repaintDisplayLink()
{
    // UI events queued during the frame are handled before the next one, in 1 ms slices.
    gDisplayLink->setPaused(true);
    // The link also fires in this mode, so it stays paused while the nested run loop turns;
    // otherwise a tick could start inside a tick. The loop ends with the first slice that handles
    // no source.
    while (CFRunLoopRunInMode(UITrackingRunLoopMode, 0.001, true) == kCFRunLoopRunHandledSource)
    {
    }
    gDisplayLink->setPaused(false);
    // A close or quit among those events has already shut the player down.
    UIApplication* application = UIApplication::sharedApplication();
    if (application != nullptr && application->IsTerminating())
        return;
    // Notifications and media completions come before the pause test, so they are still delivered
    // while the application is inactive.
    GetLocalNotificationScheduler().FireDueNotifications();
    // Movie and camera completions come back to the main thread here.
    MKRunMainQueue();

    if (gAppPaused)
        return;

    const ShellEngine& engine = GetShellEngine();
    bindMainFramebuffer(gMainDisplay->surface);
    // A full-screen movie covers the game: its frame takes the place of the engine's.
    VireoRenderingSurface& surface = gMainDisplay->surface;
    // Both sizes are taken from the same pair: if either target dimension is 0, the movie gets the
    // system size. With a target of 0 x 0 and a system size of 640 x 960 it draws at 640 x 960.
    const bool target = surface.targetW != 0 && surface.targetH != 0;
    if (DrawCurrentMovie(int(target ? surface.targetW : surface.systemW), int(target ? surface.targetH : surface.systemH)))
    {
        // No engine frame runs on this path, so the movie's picture has to be presented here.
        // Orientation requests and touches also wait until a tick without a movie.
        gMainDisplay->present();
        DisplayManager::Instance()->presentAllButMain();
        return;
    }
    // Rotation and surface changes are settled before the frame, so that the engine draws into a
    // surface of the right size.
    checkOrientationRequest();
    if (_vireoView != nullptr)
        _vireoView->recreateGLESSurfaceIfNeeded();
    // Scripted touches go in before the engine updates its input, and that update comes before the
    // frame that reads it.
    SendScriptedTouches();
    engine.updateSensorsAndTouches();
    engine.runPlayerFrame();
    // The main display presents inside the frame.
    DisplayManager::Instance()->presentAllButMain();
    bindMainFramebuffer(gMainDisplay->surface);
}

VireoView* VireoAppController::initVireoViewImpl()
{
    return new VireoView(UIScreen::mainScreen()->bounds());
}

VireoView* VireoAppController::initVireoView()
{
    _vireoView = initVireoViewImpl();
    // Scale and mask are set here and not in initVireoViewImpl, so a view made by an override gets
    // them too.
    _vireoView->setContentScaleFactor(mainScreenScale());
    _vireoView->setAutoresizingMask(kFlexibleWidthAndHeight);
    return _vireoView;
}

void VireoAppController::createViewHierarchyImpl()
{
    // Takes the view made by initVireoView, which must therefore have run before.
    _rootView = _vireoView;
    _rootController = new VireoDefaultViewController();
}

void VireoAppController::createViewHierarchy()
{
    createViewHierarchyImpl();
    ShellAssert(_rootView != nullptr, "createViewHierarchyImpl must assign _rootView");
    ShellAssert(_rootController != nullptr, "createViewHierarchyImpl must assign _rootController");

    // With the default hierarchy this repeats what initVireoView did to the same view; it matters
    // when an override puts another view at the root.
    _rootView->setContentScaleFactor(mainScreenScale());
    _rootView->setAutoresizingMask(kFlexibleWidthAndHeight);
    _rootController->setWantsFullScreenLayout(true);
    _rootController->setView(_rootView);
    // A root controller of another class is accepted, but is not given the engine view.
    if (VireoViewControllerBase* base = dynamic_cast<VireoViewControllerBase*>(_rootController))
        base->assignVireoView(_vireoView);
}

void VireoAppController::showGameUI(UIWindow* window)
{
    if (window == nullptr)
        return;
    window->addSubview(_rootView);
    window->setRootViewController(_rootController);
    window->bringSubviewToFront(_rootView);
}

// The order matters. willRotateTo tells the engine the new orientation, then the root view is
// turned. layoutSubviews is called directly, without waiting for a layout pass, because an engine
// view at the root notes a changed size there, and didRotate rebuilds the surface only if that was
// noted.
void VireoAppController::onForcedOrientation(int orientation)
{
    if (_vireoView != nullptr)
        _vireoView->willRotateTo(orientation);
    ApplyOrientationToView(_rootView, orientation);
    if (_rootView != nullptr)
        _rootView->layoutSubviews();
    if (_vireoView != nullptr)
        _vireoView->didRotate();
}

void VireoAppController::applicationWillResignActive(UIApplication&)
{
    std::puts("-> applicationWillResignActive()");
    // The movie first: its end resumes the player, which must stay paused while inactive.
    StopCurrentMovie();
    GetShellEngine().pausePlayer(true);
    gAppPaused = true;
}

void VireoAppController::applicationDidBecomeActive(UIApplication&)
{
    std::puts("-> applicationDidBecomeActive()");
    // The first activation after launch finds the flag false, so the engine is not told to leave a
    // pause it never entered.
    if (gAppPaused)
        GetShellEngine().pausePlayer(false);
    gAppPaused = false;
}

void VireoAppController::applicationDidEnterBackground(UIApplication&)
{
    std::puts("-> applicationDidEnterBackground()");
}

void VireoAppController::applicationWillEnterForeground(UIApplication&)
{
    std::puts("-> applicationWillEnterForeground()");
    if (_vireoView != nullptr)
        _vireoView->recreateGLESSurfaceIfNeeded();
}

void VireoAppController::applicationDidReceiveMemoryWarning(UIApplication&)
{
    std::puts("WARNING -> applicationDidReceiveMemoryWarning()");
}

void VireoAppController::applicationWillTerminate(UIApplication&)
{
    std::puts("-> applicationWillTerminate()");
    GetShellEngine().shutdownPlayer();
}

unsigned VireoAppController::supportedInterfaceOrientationsForWindow(UIApplication&, UIWindow*)
{
    // 30 is 2 + 4 + 8 + 16, one bit for each of the interface orientations 1 to 4.
    return 30;
}

void VireoAppController::didReceiveLocalNotification(const LocalNotification& notification)
{
    HandleLocalNotification(notification);
}

void VireoAppController::didReceiveRemoteNotification(const NotificationValue& userInfo)
{
    HandleRemoteNotification(userInfo);
}

void VireoAppController::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token)
{
    HandleDeviceToken(token);
}

void VireoAppController::didFailToRegisterForRemoteNotificationsWithError(const NotificationError& error)
{
    HandleRemoteRegistrationError(error);
}

UIWindow* VireoAppController::window() const
{
    UIApplication* application = UIApplication::sharedApplication();
    return application != nullptr ? application->keyWindow() : nullptr;
}

// The cast gives null for a delegate of another class, so callers must handle null even while an
// application exists.
VireoAppController* GetAppController()
{
    UIApplication* application = UIApplication::sharedApplication();
    return application != nullptr ? dynamic_cast<VireoAppController*>(application->delegate()) : nullptr;
}

UIWindow* mainDisplayWindow()
{
    return gMainDisplay != nullptr ? gMainDisplay->window : nullptr;
}

UIViewController* appRootViewController()
{
    VireoAppController* controller = GetAppController();
    return controller != nullptr ? controller->rootViewController() : nullptr;
}

VireoView* appVireoView()
{
    VireoAppController* controller = GetAppController();
    return controller != nullptr ? controller->vireoView() : nullptr;
}

int currentContentOrientation()
{
    return gCurrentOrientation;
}

void finishLaunchingViews()
{
    // The methods are added to a class, not to an object, so once per process is enough.
    if (!gRotationMethodsAdded)
    {
        AddRotationMethods(VireoDefaultViewController::ClassRotationMethods());
        gRotationMethodsAdded = true;
    }
    if (VireoAppController* controller = GetAppController())
        controller->createViewHierarchy();

    gMainDisplay = DisplayManager::Instance()->mainDisplay();
    UIWindow* window = gMainDisplay->window;
    window->makeKeyAndVisible();
    // Animations stay off until the end of finishStartup, so the change from splash to game is
    // immediate.
    UIView::setAnimationsEnabled(false);

    ShowSplashScreen(window);
    // A missing key gives -1, which is passed on unchanged.
    const int style = NSBundle::mainBundle().infoIntValue("Vireo_LoadingActivityIndicatorStyle", -1);
    ShowActivityIndicator(SplashScreen::Instance(), style);
}

void hideLoadingScreens()
{
    // The indicator was shown on the splash screen, so it goes first.
    HideActivityIndicator();
    HideSplashScreen();
}

void adoptControllerOrientation(UIViewController* controller)
{
    if (controller == nullptr)
        return;
    const int orientation = ConvertInterfaceOrientation(controller->interfaceOrientation());
    SetCurrentOrientation(orientation);
    // applyOrientation reaches the engine only through an existing engine view; this direct call
    // also covers the case where there is none.
    GetShellEngine().setScreenOrientation(orientation);
    applyOrientation(orientation);
}

void applySplashOrientation()
{
    adoptControllerOrientation(SplashScreenController::Instance());
}

void finishStartup()
{
    hideLoadingScreens();
    adoptControllerOrientation(appRootViewController());
    VireoAppController* controller = GetAppController();
    if (controller != nullptr)
    {
        controller->showGameUI(mainDisplayWindow());
        if (controller->vireoView() != nullptr)
            controller->vireoView()->recreateGLESSurface();
    }
    // The surface rebuild above draws its frame with presenting held back; this is the first
    // startup frame that may reach the screen.
    GetShellEngine().runPlayerFrame();
    UIView::setAnimationsEnabled(true);
}

void markAutorotationChanged()
{
    gAutorotationChanged = true;
}

void applyOrientation(int orientation)
{
    // Pending rendering is finished before the view and its surface change underneath it.
    if (gEngineStarted)
        GetShellEngine().finishRenderingForShell();

    CATransaction::begin();
    KeyboardDelegate::StartReorientation();
    if (VireoAppController* controller = GetAppController())
        controller->onForcedOrientation(orientation);
    // Values outside 1 to 4 fall back to 1: 3 stays 3, while 5 becomes 1.
    if (UIApplication* application = UIApplication::sharedApplication())
        application->setStatusBarOrientation(orientation >= 1 && orientation <= 4 ? orientation : 1);
    CATransaction::commit();

    // The keyboard finishes in a second transaction, after the rotated layout has been committed.
    CATransaction::begin();
    KeyboardDelegate::FinishReorientation();
    CATransaction::commit();

    SetCurrentOrientation(orientation);
}

void requestForcedOrientation(int orientation)
{
    // A later request replaces one that has not been served yet.
    gPendingForcedOrientation = orientation;
}

void checkOrientationRequest()
{
    const int requested = GetShellEngine().getRequestedOrientation();
    if (requested == kOrientationAutoRotation)
    {
        // The flag is cleared under automatic rotation even where the system call is unavailable.
        // Under a fixed orientation it is kept until automatic rotation returns.
        if (ios50OrLater && gAutorotationChanged)
            UIViewController::attemptRotationToDeviceOrientation();
        gAutorotationChanged = false;
    }

    // A pending orientation wins over the scripts' request and uses up this check. With 3 pending,
    // 1 current and 1 requested, 3 is applied now; if the scripts still ask for 1 at the next
    // check, the view turns back.
    if (gPendingForcedOrientation != 0)
    {
        if (gPendingForcedOrientation != gCurrentOrientation)
            applyOrientation(gPendingForcedOrientation);
        gPendingForcedOrientation = 0;
        return;
    }
    // Under automatic rotation the view controllers rotate themselves; 0 is no request.
    if (requested != 0 && requested != kOrientationAutoRotation && requested != gCurrentOrientation)
        applyOrientation(requested);
}

float mainScreenScale()
{
    return UIScreen::mainScreen()->scale();
}

void applyMainScreenScale(UIView* view)
{
    if (view != nullptr)
        view->setContentScaleFactor(mainScreenScale());
}

int StartupFrameInterval()
{
    const int rate = GetShellEngine().getTargetFrameRateForDisplayLink();
    // A rate of 0 is caught before the division and gives 0, which fails the assertion. 60 gives
    // 1, 30 gives 2 and 25 gives 2 (from 2.4). DisplayLinkFrameInterval instead raises low results
    // to 1.
    const int interval = rate != 0 ? int(60.0 / rate) : 0;
    ShellAssert(interval >= 1, "animationFrameInterval >= 1");
    return interval;
}

CADisplayLink* GetDisplayLink()
{
    return gDisplayLink;
}

DisplayConnection* GetMainDisplay()
{
    return gMainDisplay;
}

bool IsAppPaused()
{
    return gAppPaused;
}

bool IsEngineStarted()
{
    return gEngineStarted;
}

int GetPendingForcedOrientation()
{
    return gPendingForcedOrientation;
}

bool IsAutorotationChanged()
{
    return gAutorotationChanged;
}
