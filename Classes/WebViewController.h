#pragma once

#include <string>

// The in-app web page. This desktop has no embedded browser: the page opens in the desktop's
// own browser through its opener, and closing gives the game back its frames. Main thread only.
class WebViewController
{
public:
    // Hands the URL to the desktop's opener; false (reported) when it cannot be started.
    bool load(const char* url);
    // The Close action: resumes the player.
    void action();

    const std::string& url() const { return m_URL; }

private:
    std::string m_URL;
};
