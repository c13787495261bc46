/*
 * Keeps one main screen, whose size and listing are file-wide settings, and a list of simulated
 * external screens that carry their own values. bounds and scale choose between the two sources,
 * and the mode size in pixels is derived from them. A pointer to an external screen is good only
 * until its disconnect notification has been delivered.
 */
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

#include "Platform/UIKit/NSNotificationCenter.h"
#include "Platform/UIKit/ScreenScale.h"

namespace
{
CGSize s_MainPoints = CGSizeMake(320.0f, 480.0f);
bool s_MainListed = true;
std::vector<UIScreen*> s_External;
} // namespace

UIScreen::UIScreen(bool isMain, CGSize points, float scale, bool hasMode)
    : m_IsMain(isMain), m_Points(points), m_Scale(scale), m_HasMode(hasMode)
{
}

UIScreen* UIScreen::mainScreen()
{
    // The size and scale passed here are never used: for the main screen bounds reads s_MainPoints
    // and scale asks GetMainScreenScale. The object is never deleted, so the pointer stays good.
    static UIScreen* screen = new UIScreen(true, CGSize(), 1.0f, true);
    return screen;
}

std::vector<UIScreen*> UIScreen::screens()
{
    std::vector<UIScreen*> list;
    if (s_MainListed)
        list.push_back(mainScreen());
    list.insert(list.end(), s_External.begin(), s_External.end());
    return list;
}

CGRect UIScreen::bounds() const
{
    const CGSize s = m_IsMain ? s_MainPoints : m_Points;
    return CGRectMake(0.0f, 0.0f, s.width, s.height);
}

float UIScreen::scale() const
{
    return m_IsMain ? GetMainScreenScale() : m_Scale;
}

bool UIScreen::currentModeSize(CGSize& size) const
{
    if (!m_HasMode)
    {
        size = CGSize();
        return false;
    }
    const CGRect b = bounds();
    // 320 x 480 points at scale 2 give 640 x 960 pixels.
    size = CGSizeMake(b.size.width * scale(), b.size.height * scale());
    return true;
}

bool InterfaceTurnsAQuarter(int orientation, CGSize screenSize)
{
    // Orientation 3 on 320 x 480 is turned, on 480 x 320 it is not; a square screen counts as
    // turned.
    return (orientation == 3 || orientation == 4) && screenSize.width <= screenSize.height;
}

void UIScreen::SetMainScreenSize(float widthPoints, float heightPoints)
{
    s_MainPoints = CGSizeMake(widthPoints, heightPoints);
}

void UIScreen::SetMainScreenListed(bool listed)
{
    s_MainListed = listed;
}

UIScreen* UIScreen::ConnectExternalScreen(float widthPixels, float heightPixels, float scale, bool hasMode)
{
    // The scale divides the pixel size below, so zero or less becomes 1 and points equal pixels.
    if (scale <= 0.0f)
        scale = 1.0f;
    UIScreen* screen = new UIScreen(false, CGSizeMake(widthPixels / scale, heightPixels / scale), scale, hasMode);
    // Listed before the notification, so an observer calling screens() already finds it.
    s_External.push_back(screen);
    NSNotificationCenter::defaultCenter().postNotificationName(UIScreenDidConnectNotification, screen);
    return screen;
}

void UIScreen::DisconnectExternalScreen(UIScreen* screen)
{
    // The main screen, null or a screen already disconnected is not in this list and is left
    // alone.
    auto it = std::find(s_External.begin(), s_External.end(), screen);
    if (it == s_External.end())
        return;
    s_External.erase(it);
    // Observers still see the screen during the notification; it goes away afterwards.
    NSNotificationCenter::defaultCenter().postNotificationName(UIScreenDidDisconnectNotification, screen);
    delete screen;
}
