/*
 * Holds the process-wide screen manager and the base behaviour that a platform's own manager can
 * override. Requests for a size or a full-screen switch wait in fields where -1 means none, and
 * Update applies and clears them. Neighbours are reached through the installed service table,
 * whose entries are tested for null before a call.
 */
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
    ScreenManagerServices gServices = {nullptr, nullptr, nullptr, nullptr};
    ScreenManager* gScreenManager = nullptr;
}

void SetScreenManagerServices(const ScreenManagerServices& services)
{
    gServices = services;
}

const ScreenManagerServices& GetScreenManagerServices()
{
    return gServices;
}

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1)
    , m_RequestedHeight(-1)
    , m_RequestedFullscreenSwitch(-1)
    , m_RequestedRefreshRate(-1)
    , m_RequestedFullscreen(false)
    , m_AllowCursorLock(true)
    , m_CursorInWindow(false)
    , m_IsFullscreen(false)
    , m_Width(0)
    , m_Height(0)
    , m_AllowedOrientations(0)
    , m_CurrentOrientation(kPortrait)
    , m_RequestedOrientation(kScreenOrientationUnknown)
{
}

void ScreenManager::Update()
{
    // A request with only one side set stays pending until the other side comes.
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        // The size goes before the full-screen switch, so with both pending the switch below
        // compares against the state this call leaves.
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen, m_RequestedRefreshRate);
        m_RequestedWidth = -1;
        m_RequestedHeight = -1;
    }
    if (m_RequestedFullscreenSwitch != -1)
    {
        SetIsFullScreenImmediate(m_RequestedFullscreenSwitch != 0);
        m_RequestedFullscreenSwitch = -1;
    }
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

Resolution ScreenManager::GetCurrentResolution() const
{
    Resolution r = {GetWidth(), GetHeight(), 0};
    return r;
}

void ScreenManager::SetCursorInWindow(bool inside)
{
    m_CursorInWindow = inside;
    // Sets the cursor's visibility to its present value again, so an override of SetShowCursor can
    // act on the new inside state.
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetWidthAndHeight(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::SetIsFullScreenImmediate(bool fullscreen)
{
    // Without the service, or when it answers no, a request for full screen becomes one for
    // windowed mode. SetResolutionImmediate then runs only if that differs from the current mode,
    // and keeps the current size.
    const bool canRunFullscreen = gServices.deviceSupportsFullscreen != nullptr && gServices.deviceSupportsFullscreen();
    if (!canRunFullscreen)
        fullscreen = false;
    if (fullscreen != IsFullScreen())
        SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, 0);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    // Forbidding the lock also ends one that is held; allowing it again does not restore it.
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::SetAllowedOrientation(int bit, bool enabled)
{
    if (enabled)
        m_AllowedOrientations |= bit;
    else
        m_AllowedOrientations &= ~bit;
    if (gServices.autorotationChanged != nullptr)
        gServices.autorotationChanged();
}

void ScreenManager::RequestOrientation(int orientation)
{
    if (orientation < kPortrait || orientation > kAutoRotation)
        return;
    m_RequestedOrientation = orientation;
    if (orientation == kAutoRotation && gServices.autorotationChanged != nullptr)
        gServices.autorotationChanged();
}

ScreenManager* GetScreenManager()
{
    return gScreenManager;
}

void InitScreenManager(ScreenManager* screen)
{
    // The manager is owned here: installing another deletes the previous one, so pointers from
    // GetScreenManager must not be kept across this call.
    delete gScreenManager;
    gScreenManager = screen;
}

void ReleaseScreenManager()
{
    delete gScreenManager;
    gScreenManager = nullptr;
}
