/*
 * Hands a page's URL to the desktop's opener with the status bar shown, keeps an error page when
 * that fails, and on closing hides the bar and resumes the player.
 */
#include "Classes/WebViewController.h"

#include "Classes/ShellEngine.h"
#include "Platform/UIKit/UIApplication.h"
#include "PlatformDependent/iOSPlayer/SystemURL.h"

namespace
{
    void SetStatusBarHidden(bool hidden)
    {
        // Without a shared application there is no bar to change, and the call does nothing.
        if (UIApplication* application = UIApplication::sharedApplication())
            application->setStatusBarHidden(hidden);
    }
}

bool WebViewController::load(const char* url)
{
    m_URL = url != nullptr ? url : "";
    m_HTML.clear();
    SetStatusBarHidden(false);
    if (OpenSystemURL(m_URL.c_str()))
        return true;
    webViewDidFailLoadWithError("The page " + m_URL + " could not be opened.");
    return false;
}

void WebViewController::action()
{
    SetStatusBarHidden(true);
    GetShellEngine().pausePlayer(false);
}

void WebViewController::webViewDidFailLoadWithError(const std::string& localizedDescription)
{
    m_HTML = "<html><center><font size=+5 color='red'>An error occurred:<br>" + localizedDescription +
             "</font></center></html>";
}
