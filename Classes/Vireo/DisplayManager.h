#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "Classes/Vireo/GlesHelper.h"
#include "Platform/UIKit/UIGeometry.h"

class EAGLContext;
class UIScreen;
class UIView;
class UIWindow;
struct NSNotification;
struct RenderSurfaceBase;

// One screen's window, view and GL surface. Owns the window, the view and the surface's GL
// objects; the screen is not owned.
class DisplayConnection
{
public:
    explicit DisplayConnection(UIScreen* screen); // init:
    ~DisplayConnection();                         // dealloc: surface, view, window

    DisplayConnection* createView(bool useGLView);
    DisplayConnection* createView(bool useGLView, bool showRightAway);
    void createContext(EAGLContext* shareContext);

    void recreateSurface(bool use32bitColor);
    void recreateSurface(bool use32bitColor, bool use24bitDepth);
    void recreateSurface(bool use32bitColor, bool use24bitDepth, int msaaSampleCount);
    // Render width and height of 0 or below mean the screen size.
    void recreateSurface(bool use32bitColor, bool use24bitDepth, int msaaSampleCount, int renderW, int renderH);

    void present();
    // Applied after the next present.
    void requestRenderingResolution(CGSize size);

    UIScreen* screen;
    UIWindow* window = nullptr;
    UIView* view = nullptr;
    CGSize screenSize;
    VireoRenderingSurface surface;
    bool needRecreateSurface = false;
    CGSize requestedRenderingSize;

private:
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void measureScreenSize();
};

// Keeps one connection per screen: every screen present at start-up and every screen
// connected later; presents them all. Main thread only.
class DisplayManager
{
public:
    static void Initialize();
    static DisplayManager* Instance();
    // Tests: drops the instance and its connections.
    static void Destroy();

    void registerScreen(UIScreen* screen);
    size_t displayCount() const { return m_Connections.size(); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    DisplayConnection* display(UIScreen* screen) const;
    bool displayAvailable(UIScreen* screen) const { return display(screen) != nullptr; }
    void updateDisplayListInVireo();
    void presentAll();
    void presentAllButMain();

    void screenDidConnect(const NSNotification& notification);
    void screenDidDisconnect(const NSNotification& notification);

private:
    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    // In registration order, so the displays present in a fixed order.
    std::vector<std::pair<UIScreen*, DisplayConnection*>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    int m_ConnectObserver = 0;
    int m_DisconnectObserver = 0;
};

// The engine's side of updateDisplayListInVireo: the script-side display list is rebuilt from
// the system's current screens that have a connection, in the system's order. The scripting
// layer installs it; null (the default) leaves the scripts' list alone.
typedef void (*RecreateDisplaysInScriptsFunction)(const std::vector<UIScreen*>& availableScreens);
void SetRecreateDisplaysInScripts(RecreateDisplaysInScriptsFunction function);

// Makes the main screen's view; the application delegate's initVireoView unless set (tests).
void SetMainDisplayViewFactory(std::function<UIView*()> factory);

// The engine's queries and requests about displays (screens as the script API passes them).
bool IsDisplayAvailable(UIScreen* screen);
void PrepareDisplay(DisplayConnection* connection);
void GetDisplaySystemSize(UIScreen* screen, int* width, int* height);
void GetDisplayEngineSurfaces(UIScreen* screen, RenderSurfaceBase** colorSurface, RenderSurfaceBase** depthSurface);
void SetDisplayRenderingResolution(UIScreen* screen, int width, int height);
VireoRenderingSurface* GetMainRenderingSurface();
[[noreturn]] void AbortProcess();
