#include "Platform/UIKit/UIWindow.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
UIWindow* s_KeyWindow = nullptr;
uint32_t s_DesktopFlags = 0;
std::vector<UIWindow*> s_DesktopWindows;
} // namespace

UIWindow::UIWindow(const CGRect& frame) : UIView(frame)
{
    m_Screen = UIScreen::mainScreen();
    setHidden(true);
}

UIWindow::~UIWindow()
{
    if (s_KeyWindow == this)
        s_KeyWindow = nullptr;
    if (m_SDLWindow)
    {
        s_DesktopWindows.erase(std::remove(s_DesktopWindows.begin(), s_DesktopWindows.end(), this),
                               s_DesktopWindows.end());
        SDL_DestroyWindow(m_SDLWindow);
    }
}

UIWindow* UIWindow::WindowForDesktopWindowID(uint32_t windowID)
{
    for (UIWindow* w : s_DesktopWindows)
        if (SDL_GetWindowID(w->m_SDLWindow) == windowID)
            return w;
    return nullptr;
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    m_RootViewController = controller;
}

void UIWindow::makeKeyAndVisible()
{
    s_KeyWindow = this;
    setHidden(false);
    if (!m_SDLWindow && m_Screen == UIScreen::mainScreen() && SDL_WasInit(SDL_INIT_VIDEO))
        OpenDesktopWindow();
}

bool UIWindow::isKeyWindow() const
{
    return s_KeyWindow == this;
}

bool UIWindow::isOnVisibleDisplay() const
{
    if (m_SDLWindow == nullptr)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

UIWindow* UIWindow::keyWindow()
{
    return s_KeyWindow;
}

void UIWindow::SetDesktopWindowFlags(uint32_t flags)
{
    s_DesktopFlags = flags;
}

uint32_t UIWindow::GetDesktopWindowFlags()
{
    return s_DesktopFlags;
}

namespace
{
// The interface orientation (1 to 4; anything else is portrait).
int InterfaceOrientation()
{
    const UIApplication* app = UIApplication::sharedApplication();
    const int o = app != nullptr ? app->statusBarOrientation() : 1;
    return o >= 1 && o <= 4 ? o : 1;
}
} // namespace

CGPoint UIWindow::pointForDesktopPosition(float x, float y) const
{
    const float scale = m_Screen ? m_Screen->scale() : 1.0f;
    const float px = x / scale, py = y / scale;
    const float w = bounds().size.width, h = bounds().size.height;
    // The desktop shows the interface upright: turn its point back into the window, as the
    // root view's rotation for the orientation does (3: a quarter turn, 4: the other way; on a
    // window wider than high neither turns).
    const int orientation = InterfaceOrientation();
    if ((orientation == 3 || orientation == 4) && !InterfaceTurnsAQuarter(orientation, bounds().size))
        return CGPointMake(px, py);
    switch (orientation)
    {
    case 2: return CGPointMake(w - px, h - py);
    case 3: return CGPointMake(w - py, px);
    case 4: return CGPointMake(py, h - px);
    default: return CGPointMake(px, py);
    }
}

void UIWindow::desktopSize(int& width, int& height) const
{
    const float scale = m_Screen ? m_Screen->scale() : 1.0f;
    const CGRect b = bounds();
    width = (int)(b.size.width * scale + 0.5f);
    height = (int)(b.size.height * scale + 0.5f);
    if (InterfaceTurnsAQuarter(InterfaceOrientation(), b.size))
        std::swap(width, height);
}

namespace
{
// Centres the window on the display it is on, and where it is larger than the display's usable
// area, puts its top left corner at that area's: a resize keeps the top left corner, so a
// window opened upright and turned would otherwise hang off the display.
void PlaceOnDisplay(SDL_Window* window)
{
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect area = {};
    if (display < 0 || (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) ||
        area.w <= 0 || area.h <= 0)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const int x = area.x + std::max(0, (area.w - width) / 2);
    const int y = area.y + std::max(0, (area.h - height) / 2);
    int shownX = 0, shownY = 0;
    SDL_GetWindowPosition(window, &shownX, &shownY);
    if (shownX != x || shownY != y)
        SDL_SetWindowPosition(window, x, y);
}
} // namespace

void UIWindow::TurnDesktopWindows()
{
    for (UIWindow* w : s_DesktopWindows)
    {
        int width = 0, height = 0;
        w->desktopSize(width, height);
        int shownWidth = 0, shownHeight = 0;
        SDL_GetWindowSize(w->m_SDLWindow, &shownWidth, &shownHeight);
        if (shownWidth != width || shownHeight != height)
        {
            SDL_SetWindowSize(w->m_SDLWindow, width, height);
            PlaceOnDisplay(w->m_SDLWindow);
        }
    }
}

void UIWindow::OpenDesktopWindow()
{
    int w = 0, h = 0;
    desktopSize(w, h);
    m_SDLWindow = SDL_CreateWindow("Vireo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   s_DesktopFlags | SDL_WINDOW_SHOWN);
    if (!m_SDLWindow)
        ErrorString(std::string("Could not open the window: ") + SDL_GetError());
    else
    {
        PlaceOnDisplay(m_SDLWindow);
        s_DesktopWindows.push_back(this);
    }
}
