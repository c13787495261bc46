#include "Classes/WebViewController.h"

#include "Classes/ShellEngine.h"
#include "PlatformDependent/iOSPlayer/SystemURL.h"

bool WebViewController::load(const char* url)
{
    m_URL = url != nullptr ? url : "";
    m_HTML.clear();
    if (OpenSystemURL(m_URL.c_str()))
        return true;
    webViewDidFailLoadWithError("The page " + m_URL + " could not be opened.");
    return false;
}

void WebViewController::action()
{
    GetShellEngine().pausePlayer(false);
}

void WebViewController::webViewDidFailLoadWithError(const std::string& localizedDescription)
{
    m_HTML = "<html><center><font size=+5 color='red'>An error occurred:<br>" + localizedDescription +
             "</font></center></html>";
}
