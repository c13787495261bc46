#include "PlatformDependent/iOSPlayer/ScreenManagerIPhone.h"

#include <algorithm>
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/LogAssert.h"

ScreenManager* CreatePlatformScreenManager()
{
    return new ScreenManagerIPhone();
}

ScreenManagerIPhone::ScreenManagerIPhone()
    : m_NativeWidth(0)
    , m_NativeHeight(0)
{
}

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool, int)
{
    const ScreenManagerServices& services = GetScreenManagerServices();
    // The native surface turned on its side is still the native surface: without this a
    // device lacking such render targets could not rotate back from landscape to portrait,
    // since the rotation re-applies the current, landscape-ordered size.
    const bool isNative = (width == m_NativeWidth && height == m_NativeHeight) ||
                          (width == m_NativeHeight && height == m_NativeWidth);
    const bool npotSupported = services.npotRenderTexturesSupported == nullptr || services.npotRenderTexturesSupported();
    if (!isNative && !npotSupported)
    {
        PrintConsole("NPOT RTs are not supported: ignoring SetResolution\n");
        return false;
    }

    // The request names a size; the orientation decides which side is the width. Unknown and
    // automatic orientations give no side, so the size stays.
    switch (m_CurrentOrientation)
    {
        case kLandscapeLeft:
        case kLandscapeRight:
            m_Width = std::max(width, height);
            m_Height = std::min(width, height);
            break;
        case kPortrait:
        case kPortraitUpsideDown:
            m_Width = std::min(width, height);
            m_Height = std::max(width, height);
            break;
        default:
            break;
    }

    if (services.setWindowRect != nullptr)
        services.setWindowRect(Rectf(0.0f, 0.0f, float(GetWidth()), float(GetHeight())));
    return true;
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    Resolution r = {GetWidth(), GetHeight(), 60};
    return r;
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return IsIdleTimerEnabled() ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    SetIdleTimerEnabled(timeout != -1);
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetDeviceDPI();
}

void ScreenManagerIPhone::SetCurrentOrientation(int orientation)
{
    // Codes outside 0..5 name no orientation; storing one would leave the size rules with an
    // orientation they cannot read.
    if (orientation == m_CurrentOrientation || orientation > kAutoRotation || orientation < 0)
        return;
    m_CurrentOrientation = orientation;
    const int width = GetRequestedWidth() != -1 ? GetRequestedWidth() : GetWidth();
    const int height = GetRequestedHeight() != -1 ? GetRequestedHeight() : GetHeight();
    SetResolutionImmediate(width, height, true, 60);
}

void ScreenManagerIPhone::SetNativeScreenSize(int width, int height)
{
    m_NativeWidth = width;
    m_NativeHeight = height;
    m_Width = width;
    m_Height = height;
}

int RequestedOrientationForDefaultOrientation(int defaultOrientation)
{
    switch (defaultOrientation)
    {
        case 0: return kPortrait;
        case 1: return kPortraitUpsideDown;
        case 2: return kLandscapeRight;
        case 3: return kLandscapeLeft;
        case 4: return kAutoRotation;
        default: return kScreenOrientationUnknown;
    }
}

void SetAllowedAutorotations(ScreenManager& screen, bool portrait, bool portraitUpsideDown,
                             bool landscapeRight, bool landscapeLeft)
{
    screen.SetAllowedOrientation(kAutorotateToPortrait, portrait);
    screen.SetAllowedOrientation(kAutorotateToPortraitUpsideDown, portraitUpsideDown);
    screen.SetAllowedOrientation(kAutorotateToLandscapeRight, landscapeRight);
    screen.SetAllowedOrientation(kAutorotateToLandscapeLeft, landscapeLeft);
}
