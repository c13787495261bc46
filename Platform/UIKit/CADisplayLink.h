#pragma once

#include <functional>

// A timer in step with the display's refresh (60 Hz): fires its callback every frameInterval
// refreshes. Refreshes fall on multiples of 1/60 s of the run loop's clock; a link that is
// late skips the refreshes it missed rather than firing for each. Main thread only.
class CADisplayLink
{
public:
    static constexpr double kRefreshPeriod = 1.0 / 60.0;

    explicit CADisplayLink(std::function<void()> callback);
    ~CADisplayLink(); // invalidates

    // Adds the link to the run loop in a mode (NSRunLoopCommonModes: default and tracking).
    void addToRunLoop(class RunLoop& runLoop, const char* mode);
    void invalidate();

    int frameInterval() const { return m_FrameInterval; }
    void setFrameInterval(int interval); // values below 1 are taken as 1
    bool isPaused() const { return m_Paused; }
    void setPaused(bool paused);
    double timestamp() const { return m_Timestamp; } // the refresh time of the last firing
    double duration() const { return kRefreshPeriod; }

    // The run loop's side: the next fire time, and firing when now has reached it. A link
    // fires at the refresh it is due, or at the first one after when late; the next firing
    // is frameInterval refreshes after that.
    double NextFireTime() const;
    bool FireIfDue(double now);

private:

    std::function<void()> m_Callback;
    class RunLoop* m_RunLoop = nullptr;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    double m_Timestamp = 0.0;
    long long m_NextRefresh = 0; // index of the refresh the link fires at next
};
