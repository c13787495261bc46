#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Platform/UIKit/UIGeometry.h"
#include "Platform/UIKit/UIView.h"

union SDL_Event;
class UIApplication;
class UIWindow;

// Launch options by key; the values are the objects the keys name.
typedef std::map<std::string, const void*> UIApplicationLaunchOptions;
extern const char* const UIApplicationLaunchOptionsLocalNotificationKey;
extern const char* const UIApplicationLaunchOptionsRemoteNotificationKey;

// What the application object tells its delegate. Window events map onto the lifecycle:
// focus lost = will resign active, focus gained = did become active (each only on a change
// of state), minimised = resign active then did enter background, restored = will enter
// foreground, the window closed, the quit request, an interrupt (Ctrl-C) or a terminate signal
// = will terminate. The system's low-memory signal is the memory warning.
class UIApplicationDelegate
{
public:
    virtual ~UIApplicationDelegate() = default;

    // Runs once the video is up, before the first run-loop turn.
    virtual bool didFinishLaunchingWithOptions(UIApplication& application,
                                               const UIApplicationLaunchOptions& options) = 0;
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    virtual unsigned supportedInterfaceOrientationsForWindow(UIApplication&, UIWindow*) { return 30; }
};

// Text typed while text input is on: the one listener (the on-screen keyboard) gets it.
class UITextInputListener
{
public:
    virtual ~UITextInputListener() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    virtual void returnPressed() = 0; // Return or keypad Enter
    virtual void escapePressed() {}
};

enum UIApplicationState
{
    UIApplicationStateActive = 0,
    UIApplicationStateInactive = 1,
    UIApplicationStateBackground = 2
};

// The one application object: owns the lifecycle state, turns window-system events into
// delegate calls and touches, and runs the main run loop. Main thread only.
class UIApplication
{
public:
    // Null before UIApplicationMain (or Create) and after it returns.
    static UIApplication* sharedApplication();

    // The application object without starting anything (tests drive it directly).
    static UIApplication* Create(UIApplicationDelegate* delegate);
    static void Destroy();

    UIApplicationDelegate* delegate() const { return m_Delegate; }
    UIWindow* keyWindow() const;
    UIApplicationState applicationState() const { return m_State; }

    int statusBarOrientation() const { return m_StatusBarOrientation; }
    // The interface orientation; the desktop windows turn with it (UIWindow).
    void setStatusBarOrientation(int orientation);
    // Hidden when the bundle's "UIStatusBarHidden" says so, until the application sets it; a
    // shown bar is 20 points high.
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden)
    {
        m_StatusBarHiddenSet = true;
        m_StatusBarHidden = hidden;
    }
    CGRect statusBarFrame() const;

    bool isIdleTimerDisabled() const;
    void setIdleTimerDisabled(bool disabled);

    // The video subsystem with the driver for the environment, then the delegate's launch
    // and the first activation. False when the video cannot start (reported).
    bool Launch(const UIApplicationLaunchOptions& options);
    // Turns the main run loop in the default mode until the application terminates; SIGINT and
    // SIGTERM (handled from the launch until the object goes) terminate it after the current turn.
    void Run();
    bool IsTerminating() const { return m_Terminating; }
    // Will terminate (once), then the run loop ends.
    void Terminate();

    // One window-system event (the run loop's handler).
    void HandleEvent(const SDL_Event& event);

    // Text input goes to the listener while on (not owned; null drops it).
    void SetTextInputListener(UITextInputListener* listener) { m_TextListener = listener; }
    void BeginTextInput();
    void EndTextInput();
    bool IsTextInputOn() const { return m_TextInputOn; }

    // A view is going away: its touches are delivered nowhere from now on.
    void ViewDestroyed(const UIView* view);

    // The touches down now (delivery order is event order).
    const UITouchSet& activeTouches() const { return m_Touches; }

private:
    explicit UIApplication(UIApplicationDelegate* delegate);
    ~UIApplication();

    void ResignActive();
    void BecomeActive();
    void HandleWindowEvent(const SDL_Event& event);
    UIWindow* WindowForEvent(uint32_t windowID) const;
    void HandlePointer(UIWindow* window, uint64_t key, bool mouse, int phase, float x, float y, int clicks);
    void CancelAllTouches();
    void Deliver(UITouch* touch, int phase);

    UIApplicationDelegate* m_Delegate;
    UIApplicationState m_State = UIApplicationStateInactive;
    int m_StatusBarOrientation = 1;
    bool m_StatusBarHiddenSet = false;
    bool m_StatusBarHidden = false;
    bool m_Launched = false;
    bool m_Terminating = false;
    bool m_Minimized = false;
    bool m_TextInputOn = false;
    bool m_VideoStarted = false;
    UITextInputListener* m_TextListener = nullptr;
    std::map<uint64_t, UITouch*> m_TouchByKey;
    UITouchSet m_Touches;
};

// Creates the application object with the delegate (not owned), launches it, runs it until
// it terminates, then shuts the video down. Answers 0; 1 when the video could not start.
int UIApplicationMain(int argc, char** argv, UIApplicationDelegate* delegate);

// The SDL video driver to ask for: "offscreen" when neither an X display nor a Wayland
// display is named, else empty (SDL's own choice). An explicit SDL_VIDEODRIVER wins.
std::string VideoDriverForEnvironment(const char* display, const char* waylandDisplay,
                                      const char* explicitDriver);

// True when the video is up on a display someone sees: started, and on neither the offscreen
// nor the dummy driver. A run without one is headless.
bool IsVideoOnVisibleDisplay();
