/*
 * Keeps a window, a view and a GL surface for each registered screen and answers the engine's
 * questions about them. The single manager registers the screens present when it is made, then
 * follows connect and disconnect notifications. A connection is filled in steps, the view first
 * and then the context, the measured size and the GL objects; PrepareDisplay runs these steps on
 * demand for the engine's queries. A frame ends in present, which is also where a requested
 * resolution takes effect. The main display's surface is known to the GL helpers as well, and its
 * context is the one that other displays' contexts share.
 */
#include "Classes/Vireo/DisplayManager.h"

#include <GLES3/gl3.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Classes/DisplayOpening.h"
#include "Classes/VireoAppController.h"
#include "Classes/VireoView.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/UIKit/NSNotificationCenter.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
DisplayManager* s_Instance = nullptr;
RecreateDisplaysInScriptsFunction s_RecreateDisplays = nullptr;
std::function<UIView*()> s_MainViewFactory;

// Assertions keep the file and line of the shell's own source.
void ReportShellAssertion(const char* message, int line)
{
    ReportMessage(message, 0, "Classes/Vireo/DisplayManager", line, kReportAssert);
}

// A factory that was set wins over the application controller. With neither the result is null,
// which createView also reports, since a dynamic_cast of null gives null.
UIView* MakeMainDisplayView()
{
    if (s_MainViewFactory)
        return s_MainViewFactory();
    VireoAppController* controller = GetAppController();
    return controller ? controller->initVireoView() : nullptr;
}
} // namespace

void SetRecreateDisplaysInScripts(RecreateDisplaysInScriptsFunction function)
{
    s_RecreateDisplays = function;
}

void SetMainDisplayViewFactory(std::function<UIView*()> factory)
{
    s_MainViewFactory = std::move(factory);
}

// ---- DisplayConnection ----

DisplayConnection::DisplayConnection(UIScreen* s) : screen(s)
{
    // All zero means nothing is built yet: the GL helpers take a null context, a zero object name
    // or a null buffer as absent.
    std::memset(&surface, 0, sizeof(surface));
    CGSize mode;
    screenSize = (screen && screen->currentModeSize(mode)) ? mode : CGSize();
    // A negative size stands for the screen's own size once it reaches RecreateSurfaceObjects.
    requestedRenderingSize = CGSizeMake(-1.0f, -1.0f);
}

DisplayConnection::~DisplayConnection()
{
    // The surface goes first: its release detaches the storage of a layer that comes from the view
    // deleted below.
    DestroyRenderingSurface(surface);
    // DestroyRenderingSurface returns early for a surface that never had a context and then leaves
    // the main pointer set, so it is cleared here too.
    if (GetMainDisplaySurface() == &surface)
        SetMainDisplaySurface(nullptr);
    delete view;
    delete window;
}

DisplayConnection* DisplayConnection::createView(bool useGLView)
{
    return createView(useGLView, true);
}

DisplayConnection* DisplayConnection::createView(bool useGLView, bool showRightAway)
{
    if (view)
        return this;

    const CGRect bounds = screen->bounds();
    window = new UIWindow(bounds);
    window->setScreen(screen);

    if (screen == UIScreen::mainScreen())
    {
        view = MakeMainDisplayView();
        if (!dynamic_cast<VireoView*>(view))
            ReportShellAssertion("You MUST use VireoView subclass as vireo view", 56);
    }
    else
    {
        view = useGLView ? new GLView(bounds) : new UIView(bounds);
        view->setContentScaleFactor(screen->scale());
    }

    // Without showRightAway the view is still made and measured, but it is not put into the window
    // and the window stays hidden.
    if (showRightAway && view)
    {
        window->addSubview(view);
        window->makeKeyAndVisible();
    }
    measureScreenSize();
    return this;
}

void DisplayConnection::measureScreenSize()
{
    if (!view)
        return;
    // The layer's size in points is rounded before it is scaled.
    const CGRect b = view->layer()->bounds();
    // A layer 375.4 points wide at scale 2 gives 375 * 2 = 750 pixels, not 750.8.
    const float scale = screen->scale();
    screenSize = CGSizeMake(std::round(b.size.width) * scale, std::round(b.size.height) * scale);
}

// Runs once per connection; later calls keep the context. A view that is not a GLView leaves the
// layer null, and recreateSurface then stops before building anything.
void DisplayConnection::createContext(EAGLContext* shareContext)
{
    if (surface.context)
        return;
    GLView* glView = dynamic_cast<GLView*>(view);
    surface.layer = glView ? glView->eaglLayer() : nullptr;
    FinishOpeningDisplay();
    surface.context = CreateGLContext(shareContext);
}

// The shorter forms fill in the rest: no 24-bit depth, 0 samples and a render size of -1 by -1.
void DisplayConnection::recreateSurface(bool use32bitColor)
{
    recreateSurface(use32bitColor, false);
}

void DisplayConnection::recreateSurface(bool use32bitColor, bool use24bitDepth)
{
    recreateSurface(use32bitColor, use24bitDepth, 0);
}

void DisplayConnection::recreateSurface(bool use32bitColor, bool use24bitDepth, int msaaSampleCount)
{
    recreateSurface(use32bitColor, use24bitDepth, msaaSampleCount, -1, -1);
}

void DisplayConnection::recreateSurface(bool use32bitColor, bool use24bitDepth, int msaaSampleCount, int renderW,
                                        int renderH)
{
    DisplayManager* manager = DisplayManager::Instance();
    // For the main display's first surface the share context is its own, still null, so a fresh
    // context is made. A display prepared after that joins the main context's share group.
    DisplayConnection* main = manager->mainDisplay();
    createContext(main ? main->surface.context : nullptr);
    measureScreenSize();
    // Without a context or a drawable there is nothing to build; the display stays dark.
    if (!surface.context || !surface.layer)
        return;
    RecreateSurfaceObjects(surface, screenSize.width, screenSize.height, use32bitColor, use24bitDepth,
                           msaaSampleCount, renderW, renderH);
}

void DisplayConnection::present()
{
    if (!surface.context)
        return;
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    FinishFrameForPresent(surface, main ? main->surface.context : surface.context);
    {
        ScopedCurrentContext current(surface.context);
        // presentRenderbuffer shows whichever renderbuffer is bound, and finishing the frame may
        // have changed the bindings.
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRB));
        surface.context->presentRenderbuffer(GL_RENDERBUFFER);
    }
    // The rebuild waits until the finished frame is shown, because it replaces the objects that
    // hold it. Colour, depth and samples are passed back unchanged, so only the render size
    // differs.
    if (needRecreateSurface)
    {
        recreateSurface(surface.use32bitColor, surface.use24bitDepth, surface.msaaSamples,
                        (int)requestedRenderingSize.width, (int)requestedRenderingSize.height);
        needRecreateSurface = false;
        // Stores the size in use rather than the one asked for: a request of 0 by 0 on a 1920 by
        // 1080 screen becomes 1920 by 1080.
        requestedRenderingSize = CGSizeMake((float)surface.targetW, (float)surface.targetH);
    }
}

// Touches no GL state, so it can be called in the middle of a frame. A second request before the
// next present replaces the first.
void DisplayConnection::requestRenderingResolution(CGSize size)
{
    requestedRenderingSize = size;
    needRecreateSurface = true;
}

// ---- DisplayManager ----

void DisplayManager::Initialize()
{
    if (s_Instance)
    {
        ReportShellAssertion("[DisplayManager Initialize] called after creating handler", 332);
        return;
    }
    s_Instance = new DisplayManager();
}

DisplayManager* DisplayManager::Instance()
{
    if (!s_Instance)
        s_Instance = new DisplayManager();
    // s_Instance is set only after the constructor returns, so nothing the constructor runs may
    // call Instance; that would construct a second manager.
    return s_Instance;
}

void DisplayManager::Destroy()
{
    delete s_Instance;
    s_Instance = nullptr;
}

DisplayManager::DisplayManager()
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    m_ConnectObserver = center.addObserver(UIScreenDidConnectNotification, nullptr,
                                           [this](const NSNotification& n) { screenDidConnect(n); });
    m_DisconnectObserver = center.addObserver(UIScreenDidDisconnectNotification, nullptr,
                                              [this](const NSNotification& n) { screenDidDisconnect(n); });
    m_Connections.reserve(1);
    for (UIScreen* screen : UIScreen::screens())
        registerScreen(screen);
    if (m_Connections.empty())
        registerScreen(UIScreen::mainScreen());
    m_MainDisplay = display(UIScreen::mainScreen());
    if (m_MainDisplay)
        SetMainDisplaySurface(&m_MainDisplay->surface);
}

DisplayManager::~DisplayManager()
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // The observers' callbacks capture this, so they are removed before any connection goes.
    center.removeObserver(m_ConnectObserver);
    center.removeObserver(m_DisconnectObserver);
    // The main display goes last: the others' contexts share its group.
    for (auto it = m_Connections.rbegin(); it != m_Connections.rend(); ++it)
        if (it->second != m_MainDisplay)
            delete it->second;
    delete m_MainDisplay;
    m_Connections.clear();
    m_MainDisplay = nullptr;
}

void DisplayManager::registerScreen(UIScreen* screen)
{
    if (!screen)
        return;
    // A screen registered twice keeps its first connection rather than leaking it.
    if (display(screen))
        return;
    m_Connections.push_back(std::make_pair(screen, new DisplayConnection(screen)));
}

DisplayConnection* DisplayManager::display(UIScreen* screen) const
{
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second;
    return nullptr;
}

void DisplayManager::updateDisplayListInVireo()
{
    if (!s_RecreateDisplays)
        return;
    std::vector<UIScreen*> available;
    for (UIScreen* screen : UIScreen::screens())
        if (IsDisplayAvailable(screen))
            available.push_back(screen);
    s_RecreateDisplays(available);
}

void DisplayManager::presentAll()
{
    for (const auto& entry : m_Connections)
        entry.second->present();
}

void DisplayManager::presentAllButMain()
{
    // Once the main screen has disconnected m_MainDisplay is null, and every remaining display is
    // presented.
    for (const auto& entry : m_Connections)
        if (entry.second != m_MainDisplay)
            entry.second->present();
}

void DisplayManager::screenDidConnect(const NSNotification& notification)
{
    registerScreen(static_cast<UIScreen*>(const_cast<void*>(notification.object)));
    updateDisplayListInVireo();
}

void DisplayManager::screenDidDisconnect(const NSNotification& notification)
{
    UIScreen* screen = static_cast<UIScreen*>(const_cast<void*>(notification.object));
    DisplayConnection* connection = display(screen);
    // The engine is told while its colour and depth buffers still exist; deleting the connection
    // destroys them. Without a screen framebuffer no surface was built and there is nothing to
    // report.
    if (connection && connection->surface.systemFB)
        ScreenDisconnected(connection->surface.vireoColorBuffer, connection->surface.vireoDepthBuffer);
    for (auto it = m_Connections.begin(); it != m_Connections.end(); ++it)
    {
        if (it->first == screen)
        {
            // Cleared before the delete so that mainDisplay never returns a dead connection. The
            // GL helpers' own pointer is cleared by the connection's destructor.
            if (it->second == m_MainDisplay)
                m_MainDisplay = nullptr;
            delete it->second;
            m_Connections.erase(it);
            break;
        }
    }
    updateDisplayListInVireo();
}

// ---- Plain functions for the engine ----

bool IsDisplayAvailable(UIScreen* screen)
{
    return DisplayManager::Instance()->displayAvailable(screen);
}

// Brings a connection to the point where its surface can be queried. The screen framebuffer marks
// a finished build, so repeated calls cost almost nothing.
void PrepareDisplay(DisplayConnection* connection)
{
    if (!connection)
        return;
    if (!connection->view)
        connection->createView(true);
    if (connection->surface.systemFB)
        return;
    connection->recreateSurface(GetUse32BitDisplayBuffer(), GetUse24BitDepthBuffer());
    // Building a surface makes its framebuffer the default one through bindMainFramebuffer. This
    // puts the main display's context and framebuffer back for the engine.
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    if (main && main->surface.context)
    {
        EAGLContext::setCurrentContext(main->surface.context);
        bindMainFramebuffer(main->surface);
    }
}

void GetDisplaySystemSize(UIScreen* screen, int* width, int* height)
{
    DisplayConnection* connection = DisplayManager::Instance()->display(screen);
    // The surface's sizes are zero until it has been built, so preparing comes before reading.
    PrepareDisplay(connection);
    // A screen without a connection (already gone) has no size.
    if (width)
        *width = connection ? (int)connection->surface.systemW : 0;
    if (height)
        *height = connection ? (int)connection->surface.systemH : 0;
}

void GetDisplayEngineSurfaces(UIScreen* screen, RenderSurfaceBase** colorSurface, RenderSurfaceBase** depthSurface)
{
    DisplayConnection* connection = DisplayManager::Instance()->display(screen);
    PrepareDisplay(connection);
    if (colorSurface)
        *colorSurface = connection ? connection->surface.vireoColorBuffer : nullptr;
    if (depthSurface)
        *depthSurface = connection ? connection->surface.vireoDepthBuffer : nullptr;
}

void SetDisplayRenderingResolution(UIScreen* screen, int width, int height)
{
    DisplayConnection* connection = DisplayManager::Instance()->display(screen);
    if (!connection)
        return;
    PrepareDisplay(connection);
    // The main screen's size goes through the engine's own resolution request; another display
    // keeps the request until its next present.
    if (screen == UIScreen::mainScreen())
        RequestResolution((unsigned)width, (unsigned)height);
    else
        connection->requestRenderingResolution(CGSizeMake((float)width, (float)height));
}

// The pointer leads into the main connection and is valid only as long as that connection lives.
VireoRenderingSurface* GetMainRenderingSurface()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    return main ? &main->surface : nullptr;
}

void AbortProcess()
{
    std::abort();
}
