#pragma once

#include <cstdint>
#include <vector>
#include "Platform/UIKit/UIApplication.h"

class CADisplayLink;
class DisplayConnection;
class NotificationValue;
class UIView;
class UIViewController;
class UIWindow;
class VireoView;
struct LocalNotification;
struct NotificationError;

// The application delegate: builds the window and view hierarchy at launch, starts the engine
// on the next turn of the run loop, owns the display link whose tick runs one engine frame,
// answers the lifecycle callbacks and applies screen orientations. Main thread only.
class VireoAppController : public UIApplicationDelegate
{
public:
    VireoAppController();
    ~VireoAppController() override;

    // Launch; answers false, as the system's launch does when the options were not consumed.
    bool didFinishLaunchingWithOptions(UIApplication& application, const UIApplicationLaunchOptions& options) override;
    // Engine start, first frame and display link.
    void startVireo(UIApplication& application);
    // One display-link tick.
    void repaintDisplayLink();

    // The engine view of the main screen; the display connection owns it once made.
    virtual VireoView* initVireoViewImpl();
    VireoView* initVireoView();
    // Must assign _rootView and _rootController: the default makes the engine view the root.
    virtual void createViewHierarchyImpl();
    void createViewHierarchy();
    void showGameUI(UIWindow* window);
    void onForcedOrientation(int orientation);

    void applicationWillResignActive(UIApplication& application) override;
    void applicationDidBecomeActive(UIApplication& application) override;
    void applicationDidEnterBackground(UIApplication& application) override;
    void applicationWillEnterForeground(UIApplication& application) override;
    void applicationDidReceiveMemoryWarning(UIApplication& application) override;
    void applicationWillTerminate(UIApplication& application) override;
    // Portrait, upside down and both landscape orientations.
    unsigned supportedInterfaceOrientationsForWindow(UIApplication& application, UIWindow* window) override;

    void didReceiveLocalNotification(const LocalNotification& notification);
    void didReceiveRemoteNotification(const NotificationValue& userInfo);
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(const NotificationError& error);

    UIWindow* window() const;
    VireoView* vireoView() const { return _vireoView; }
    UIView* rootView() const { return _rootView; }
    UIViewController* rootViewController() const { return _rootController; }

protected:
    VireoView* _vireoView = nullptr;
    UIView* _rootView = nullptr;
    UIViewController* _rootController = nullptr;  // owned

private:
    VireoAppController(const VireoAppController&) = delete;
    VireoAppController& operator=(const VireoAppController&) = delete;
};

// The shared application's delegate, or null.
VireoAppController* GetAppController();

// Plain functions of the controller's module for the rest of the shell.
UIWindow* mainDisplayWindow();
UIViewController* appRootViewController();
VireoView* appVireoView();
int currentContentOrientation();
void finishLaunchingViews();
void hideLoadingScreens();
void adoptControllerOrientation(UIViewController* controller);
void applySplashOrientation();
void finishStartup();
// The screen manager changed an allowed-autorotation flag.
void markAutorotationChanged();
void applyOrientation(int orientation);
// Applied at the next tick (the full-screen movie's controller after it rotated).
void requestForcedOrientation(int orientation);
void checkOrientationRequest();
float mainScreenScale();
void applyMainScreenScale(UIView* view);

// The frame interval the display link starts with: 60 / the display-link rate, truncated (the
// rate is the scripts' target frame rate, 30 when unset, at most 60). Below 1 stops the process.
int StartupFrameInterval();

// The controller's process-wide state.
CADisplayLink* GetDisplayLink();
DisplayConnection* GetMainDisplay();
bool IsAppPaused();
bool IsEngineStarted();
int GetPendingForcedOrientation();
bool IsAutorotationChanged();
