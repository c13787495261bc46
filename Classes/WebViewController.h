#pragma once

#include <string>

// The in-app web page. This desktop has no embedded browser: the page opens in the desktop's
// own browser through its opener, and closing gives the game back its frames. A page that
// cannot be opened leaves the view with the error page in its place. Main thread only.
class WebViewController
{
public:
    // Hands the URL to the desktop's opener; false (reported, and the error page loaded) when
    // it cannot be started.
    bool load(const char* url);
    // The Close action: resumes the player.
    void action();
    // A failed load: the view's page becomes the error page with the description.
    void webViewDidFailLoadWithError(const std::string& localizedDescription);

    const std::string& url() const { return m_URL; }
    // The HTML the view holds when it was loaded from text (no base URL); empty otherwise.
    const std::string& html() const { return m_HTML; }

private:
    std::string m_URL;
    std::string m_HTML;
};
