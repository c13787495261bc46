#include "Platform/UIKit/UIWindow.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <vector>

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

CGPoint UIWindow::pointForDesktopPosition(float x, float y) const
{
    const float scale = m_Screen ? m_Screen->scale() : 1.0f;
    return CGPointMake(x / scale, y / scale);
}

void UIWindow::OpenDesktopWindow()
{
    const float scale = m_Screen->scale();
    const CGRect b = bounds();
    const int w = (int)(b.size.width * scale + 0.5f);
    const int h = (int)(b.size.height * scale + 0.5f);
    m_SDLWindow = SDL_CreateWindow("Vireo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   s_DesktopFlags | SDL_WINDOW_SHOWN);
    if (!m_SDLWindow)
        ErrorString(std::string("Could not open the window: ") + SDL_GetError());
    else
        s_DesktopWindows.push_back(this);
}
