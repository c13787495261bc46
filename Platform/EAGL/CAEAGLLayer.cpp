/*
 * Keeps the most recent frame handed to a drawable and, when there is a visible window to show it
 * in, paints that window with it. ReceiveFrame turns the rows over into m_Pixels and records the
 * size first, because CopyToWindow reads both. Size, scale and window come from the followed view
 * while there is one, and from the layer's own fields otherwise.
 */
#include "Platform/EAGL/CAEAGLLayer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"

CAEAGLLayer::CAEAGLLayer()
    : m_View(nullptr), m_BoundsW(0.0f), m_BoundsH(0.0f), m_Scale(1.0f), m_Opaque(false), m_RetainedBacking(false),
      m_ColorFormat(kEAGLColorFormatRGBA8), m_Window(nullptr), m_PresentedW(0), m_PresentedH(0), m_PresentCount(0)
{
}

float CAEAGLLayer::boundsWidth() const
{
    return m_View != nullptr ? m_View->bounds().size.width : m_BoundsW;
}

float CAEAGLLayer::boundsHeight() const
{
    return m_View != nullptr ? m_View->bounds().size.height : m_BoundsH;
}

float CAEAGLLayer::contentsScale() const
{
    return m_View != nullptr ? m_View->contentScaleFactor() : m_Scale;
}

SDL_Window* CAEAGLLayer::window() const
{
    // A followed view decides alone: while it is in no window the result is null, even if m_Window
    // was set.
    if (m_View == nullptr)
        return m_Window;
    UIWindow* window = m_View->window();
    return window != nullptr ? window->sdlWindow() : nullptr;
}

int CAEAGLLayer::pixelWidth() const
{
    // Rounds to the nearest pixel: 100.3 points at scale 2 give 200.6, so 201.
    return int(std::lround(boundsWidth() * contentsScale()));
}

int CAEAGLLayer::pixelHeight() const
{
    return int(std::lround(boundsHeight() * contentsScale()));
}

void CAEAGLLayer::ReceiveFrame(const uint8_t* bottomUpRGBA, int width, int height)
{
    const size_t rowBytes = size_t(width) * 4;
    m_Pixels.resize(rowBytes * size_t(height));
    // With a height of 3, source row 0 lands in row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&m_Pixels[size_t(height - 1 - y) * rowBytes], bottomUpRGBA + size_t(y) * rowBytes, rowBytes);
    m_PresentedW = width;
    m_PresentedH = height;
    ++m_PresentCount;
    // A view's window on a headless display shows nothing: the frame stays here, for the
    // screenshots.
    UIWindow* viewWindow = m_View != nullptr ? m_View->window() : nullptr;
    if (window() != nullptr && (viewWindow == nullptr || viewWindow->isOnVisibleDisplay()))
        CopyToWindow();
}

void CAEAGLLayer::CopyToWindow()
{
    // The window's own surface, not a renderer: a renderer would put a second GL context on it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* sdlWindow = window();
    SDL_Surface* target = SDL_GetWindowSurface(sdlWindow);
    if (target == nullptr)
        return;
    // The surface borrows m_Pixels without copying, so the vector must not be resized before
    // SDL_FreeSurface.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(m_Pixels.data(), m_PresentedW, m_PresentedH, 32,
                                                            m_PresentedW * 4, SDL_PIXELFORMAT_ABGR8888);
    if (frame == nullptr)
        return;
    // Copies alpha as plain data; blending would let the window's previous content show through.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (frame->w == target->w && frame->h == target->h)
        SDL_BlitSurface(frame, nullptr, target, nullptr);
    else
        SDL_BlitScaled(frame, nullptr, target, nullptr);
    SDL_FreeSurface(frame);
    SDL_UpdateWindowSurface(sdlWindow);
}
