#include "Classes/WebViewController.h"

#include "Classes/ShellEngine.h"
#include "PlatformDependent/iOSPlayer/SystemURL.h"

bool WebViewController::load(const char* url)
{
    m_URL = url != nullptr ? url : "";
    return OpenSystemURL(m_URL.c_str());
}

void WebViewController::action()
{
    GetShellEngine().pausePlayer(false);
}
