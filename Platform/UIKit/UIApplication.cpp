#include "Platform/UIKit/UIApplication.h"

#include <SDL.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "Platform/UIKit/IdleTimer.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const UIApplicationLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
const char* const UIApplicationLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

namespace
{
UIApplication* s_Application = nullptr;
const uint64_t kMouseKey = ~0ull;
bool s_ScreenSaverOff = false;
volatile std::sig_atomic_t s_QuitSignal = 0;
bool s_QuitSignalsInstalled = false;
struct sigaction s_FormerInterrupt, s_FormerTerminate;

void OnQuitSignal(int signal)
{
    s_QuitSignal = signal;
}

// Ctrl-C and the system's terminate request end the application as closing its window does.
// Both are installed whatever the process inherited: a player started in the background of a
// shell comes with interrupts ignored, and SDL only takes signals nobody has claimed.
void InstallQuitSignals()
{
    if (s_QuitSignalsInstalled)
        return;
    s_QuitSignalsInstalled = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &s_FormerInterrupt);
    sigaction(SIGTERM, &action, &s_FormerTerminate);
}

// The application object goes: the process's former dispositions come back.
void RemoveQuitSignals()
{
    if (!s_QuitSignalsInstalled)
        return;
    s_QuitSignalsInstalled = false;
    sigaction(SIGINT, &s_FormerInterrupt, nullptr);
    sigaction(SIGTERM, &s_FormerTerminate, nullptr);
    s_QuitSignal = 0;
}

bool IsSet(const char* value)
{
    return value && value[0];
}

void ApplyIdleTimer()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    const bool off = GetIdleTimerDisabled();
    if (off == s_ScreenSaverOff)
        return;
    s_ScreenSaverOff = off;
    if (off)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}
} // namespace

std::string VideoDriverForEnvironment(const char* display, const char* waylandDisplay, const char* explicitDriver)
{
    if (IsSet(explicitDriver))
        return explicitDriver;
    if (!IsSet(display) && !IsSet(waylandDisplay))
        return "offscreen";
    return std::string();
}

bool IsVideoOnVisibleDisplay()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

UIApplication* UIApplication::sharedApplication()
{
    return s_Application;
}

UIApplication* UIApplication::Create(UIApplicationDelegate* delegate)
{
    if (!s_Application)
        s_Application = new UIApplication(delegate);
    return s_Application;
}

void UIApplication::Destroy()
{
    delete s_Application;
    s_Application = nullptr;
}

UIApplication::UIApplication(UIApplicationDelegate* delegate) : m_Delegate(delegate)
{
}

UIApplication::~UIApplication()
{
    RemoveQuitSignals();
    RunLoop::Main().SetEventHandler(nullptr);
    for (UITouch* t : m_Touches)
        delete t;
    if (m_TextInputOn && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

UIWindow* UIApplication::keyWindow() const
{
    return UIWindow::keyWindow();
}

bool UIApplication::isStatusBarHidden() const
{
    if (m_StatusBarHiddenSet)
        return m_StatusBarHidden;
    return NSBundle::mainBundle().infoBoolValue("UIStatusBarHidden", false);
}

CGRect UIApplication::statusBarFrame() const
{
    if (isStatusBarHidden())
        return CGRect();
    return CGRectMake(0, 0, UIScreen::mainScreen()->bounds().size.width, 20.0f);
}

bool UIApplication::isIdleTimerDisabled() const
{
    return GetIdleTimerDisabled();
}

void UIApplication::setIdleTimerDisabled(bool disabled)
{
    SetIdleTimerDisabled(disabled);
    ApplyIdleTimer();
}

bool UIApplication::Launch(const UIApplicationLaunchOptions& options)
{
    if (m_Launched)
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        const std::string driver =
            VideoDriverForEnvironment(getenv("DISPLAY"), getenv("WAYLAND_DISPLAY"), getenv("SDL_VIDEODRIVER"));
        if (!driver.empty())
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        // Touch events are taken as touches; the mouse events SDL makes from them are dropped.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            ErrorString(std::string("Could not start the video: ") + SDL_GetError());
            return false;
        }
        m_VideoStarted = true;
    }
    RunLoop::Main().SetEventHandler([this](const SDL_Event& e) { HandleEvent(e); });
    s_QuitSignal = 0;
    InstallQuitSignals();
    m_Launched = true;
    // SDL starts its video with the screen saver off: the idle timer's state is applied from
    // what SDL has, so a running idle timer turns it on.
    s_ScreenSaverOff = SDL_IsScreenSaverEnabled() == SDL_FALSE;
    ApplyIdleTimer();
    if (m_Delegate)
        m_Delegate->didFinishLaunchingWithOptions(*this, options);
    BecomeActive();
    return true;
}

void UIApplication::Run()
{
    while (!m_Terminating)
    {
        RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 1.0, true);
        ApplyIdleTimer();
        if (s_QuitSignal != 0)
            Terminate();
    }
}

void UIApplication::Terminate()
{
    if (m_Terminating)
        return;
    m_Terminating = true;
    if (m_Delegate)
        m_Delegate->applicationWillTerminate(*this);
    RunLoop::Main().Stop();
}

void UIApplication::ResignActive()
{
    if (m_State != UIApplicationStateActive)
        return;
    // The system cancels the touches of an application that stops being active.
    CancelAllTouches();
    m_State = UIApplicationStateInactive;
    if (m_Delegate)
        m_Delegate->applicationWillResignActive(*this);
}

void UIApplication::BecomeActive()
{
    if (m_State == UIApplicationStateActive || m_Minimized)
        return;
    m_State = UIApplicationStateActive;
    if (m_Delegate)
        m_Delegate->applicationDidBecomeActive(*this);
}

void UIApplication::HandleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ResignActive();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        BecomeActive();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (m_Minimized)
            break;
        ResignActive();
        m_Minimized = true;
        m_State = UIApplicationStateBackground;
        if (m_Delegate)
            m_Delegate->applicationDidEnterBackground(*this);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (!m_Minimized)
            break;
        m_Minimized = false;
        m_State = UIApplicationStateInactive;
        if (m_Delegate)
            m_Delegate->applicationWillEnterForeground(*this);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Terminate();
        break;
    default:
        break;
    }
}

void UIApplication::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        Terminate();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_APP_LOWMEMORY:
        if (m_Delegate)
            m_Delegate->applicationDidReceiveMemoryWarning(*this);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            HandlePointer(WindowForEvent(event.button.windowID), kMouseKey, true, event.type == SDL_MOUSEBUTTONDOWN ? UITouchPhaseBegan : UITouchPhaseEnded,
                          (float)event.button.x, (float)event.button.y, event.button.clicks);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && (event.motion.state & SDL_BUTTON_LMASK))
            HandlePointer(WindowForEvent(event.motion.windowID), kMouseKey, true, UITouchPhaseMoved, (float)event.motion.x, (float)event.motion.y, 0);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const uint64_t fingerKey = ((uint64_t)event.tfinger.touchId << 32) ^ (uint64_t)event.tfinger.fingerId;
        const uint64_t key = fingerKey == kMouseKey ? fingerKey - 1 : fingerKey;
        const int phase = event.type == SDL_FINGERDOWN ? UITouchPhaseBegan
                          : event.type == SDL_FINGERUP ? UITouchPhaseEnded
                                                       : UITouchPhaseMoved;
        // Finger positions are fractions of the window; without one a touch can only end.
        UIWindow* window = WindowForEvent(event.tfinger.windowID);
        if (!window)
        {
            HandlePointer(nullptr, key, false, phase, 0.0f, 0.0f, 1);
            break;
        }
        float w, h;
        int iw = 0, ih = 0;
        if (window->sdlWindow())
            SDL_GetWindowSize(window->sdlWindow(), &iw, &ih);
        if (iw > 0 && ih > 0)
        {
            w = (float)iw;
            h = (float)ih;
        }
        else
        {
            const float s = window->screen() ? window->screen()->scale() : 1.0f;
            w = window->bounds().size.width * s;
            h = window->bounds().size.height * s;
        }
        HandlePointer(window, key, false, phase, event.tfinger.x * w, event.tfinger.y * h, 1);
        break;
    }
    case SDL_TEXTINPUT:
        if (m_TextInputOn && m_TextListener)
            m_TextListener->insertText(event.text.text);
        break;
    case SDL_KEYDOWN:
        if (!m_TextInputOn || !m_TextListener)
            break;
        switch (event.key.keysym.sym)
        {
        case SDLK_BACKSPACE:
            m_TextListener->deleteBackward();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            m_TextListener->returnPressed();
            break;
        case SDLK_ESCAPE:
            m_TextListener->escapePressed();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void UIApplication::setStatusBarOrientation(int orientation)
{
    if (orientation == m_StatusBarOrientation)
        return;
    m_StatusBarOrientation = orientation;
    UIWindow::TurnDesktopWindows();
}

// Events name the desktop window they happened in; events without one go to the key window.
UIWindow* UIApplication::WindowForEvent(uint32_t windowID) const
{
    UIWindow* window = windowID ? UIWindow::WindowForDesktopWindowID(windowID) : nullptr;
    return window ? window : keyWindow();
}

void UIApplication::HandlePointer(UIWindow* window, uint64_t key, bool mouse, int phase, float x, float y, int clicks)
{
    auto it = m_TouchByKey.find(key);
    UITouch* touch = it == m_TouchByKey.end() ? nullptr : it->second;
    // A touch stays with the window it began in; once that window is gone the touch can only
    // end, without a view to tell.
    if (touch && phase != UITouchPhaseBegan)
    {
        window = touch->window;
        if (!window && (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled))
        {
            touch->timestamp = RunLoop::Main().Now();
            Deliver(touch, phase);
            return;
        }
    }
    if (!window)
        return;
    const CGPoint p = window->pointForDesktopPosition(x, y);

    if (phase == UITouchPhaseBegan)
    {
        if (touch) // the end went missing: finish the old touch first
        {
            touch->timestamp = RunLoop::Main().Now();
            Deliver(touch, UITouchPhaseCancelled);
        }
        UIView* view = window->hitTest(p);
        if (!view)
            return;
        if (!view->isMultipleTouchEnabled())
            for (UITouch* other : m_Touches)
                if (other->view == view)
                    return;
        touch = new UITouch();
        touch->view = view;
        touch->window = window;
        touch->tapCount = mouse ? (clicks > 0 ? clicks : 1) : 1;
        touch->windowLocation = p;
        touch->previousWindowLocation = p;
        touch->timestamp = RunLoop::Main().Now();
        m_TouchByKey[key] = touch;
        m_Touches.push_back(touch);
        Deliver(touch, UITouchPhaseBegan);
        return;
    }
    if (!touch)
        return;
    touch->previousWindowLocation = touch->windowLocation;
    touch->windowLocation = p;
    touch->timestamp = RunLoop::Main().Now();
    Deliver(touch, phase);
}

void UIApplication::CancelAllTouches()
{
    const UITouchSet touches = m_Touches;
    const double now = RunLoop::Main().Now();
    for (UITouch* t : touches)
    {
        t->timestamp = now;
        Deliver(t, UITouchPhaseCancelled);
    }
}

// One event per change: the changed touch alone in the set, every touch down in the event;
// touches that did not change in it are stationary. An ended or cancelled touch leaves
// after its delivery.
void UIApplication::Deliver(UITouch* touch, int phase)
{
    for (UITouch* other : m_Touches)
        if (other != touch && (other->phase == UITouchPhaseBegan || other->phase == UITouchPhaseMoved))
            other->phase = UITouchPhaseStationary;
    touch->phase = (UITouchPhase)phase;

    UIEvent event;
    event.timestamp = touch->timestamp;
    event.touches = m_Touches;
    const UITouchSet changed(1, touch);
    UIView* view = touch->view;
    switch (view ? phase : -1)
    {
    case -1: break;
    case UITouchPhaseBegan: view->touchesBegan(changed, event); break;
    case UITouchPhaseMoved: view->touchesMoved(changed, event); break;
    case UITouchPhaseEnded: view->touchesEnded(changed, event); break;
    default: view->touchesCancelled(changed, event); break;
    }

    if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
    {
        m_Touches.erase(std::remove(m_Touches.begin(), m_Touches.end(), touch), m_Touches.end());
        for (auto it = m_TouchByKey.begin(); it != m_TouchByKey.end(); ++it)
        {
            if (it->second == touch)
            {
                m_TouchByKey.erase(it);
                break;
            }
        }
        delete touch;
    }
}

void UIApplication::ViewDestroyed(const UIView* view)
{
    for (UITouch* t : m_Touches)
    {
        if (t->view == view)
            t->view = nullptr;
        if (t->window == view)
            t->window = nullptr;
    }
}

void UIApplication::BeginTextInput()
{
    m_TextInputOn = true;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}

void UIApplication::EndTextInput()
{
    m_TextInputOn = false;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}

int UIApplicationMain(int, char**, UIApplicationDelegate* delegate)
{
    UIApplication* app = UIApplication::Create(delegate);
    if (!app->Launch(UIApplicationLaunchOptions()))
    {
        UIApplication::Destroy();
        return 1;
    }
    app->Run();
    UIApplication::Destroy();
    return 0;
}
