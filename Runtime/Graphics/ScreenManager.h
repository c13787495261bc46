#pragma once

struct Rectf;

// Interface orientations as the shell and the engine exchange them.
enum ScreenOrientation
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5
};

// Bits of the allowed auto-rotation set: orientation n has bit 1 << (n - 1).
enum AutorotationBit
{
    kAutorotateToPortrait = 1 << (kPortrait - 1),
    kAutorotateToPortraitUpsideDown = 1 << (kPortraitUpsideDown - 1),
    kAutorotateToLandscapeLeft = 1 << (kLandscapeLeft - 1),
    kAutorotateToLandscapeRight = 1 << (kLandscapeRight - 1)
};

inline int AutorotationBitForOrientation(int orientation) { return 1 << (orientation - 1); }

struct Resolution
{
    int width;
    int height;
    int refreshRate;
};

// What the screen manager needs of its neighbours: the graphics device's capabilities, the
// render manager's window rectangle and the shell's orientation re-evaluation. Their owners
// install them at start-up; a null entry means the neighbour is not there, which reads as a
// device that renders any size and cannot switch to full screen, and nobody to tell.
struct ScreenManagerServices
{
    bool (*npotRenderTexturesSupported)();
    bool (*deviceSupportsFullscreen)();
    void (*setWindowRect)(const Rectf& rect);
    void (*autorotationChanged)();
};
void SetScreenManagerServices(const ScreenManagerServices& services);
const ScreenManagerServices& GetScreenManagerServices();

// The engine's view of the screen. Size and full-screen requests made during a frame are kept
// and applied once by Update, at the end of the player loop, so the size never changes in the
// middle of rendering. Main thread only.
class ScreenManager
{
public:
    ScreenManager();
    virtual ~ScreenManager() {}

    virtual void Update();
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    virtual Resolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool GetCursorInWindow() const { return m_CursorInWindow; }
    virtual void SetCursorInWindow(bool inside);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual int GetRequestedWidth() const { return m_RequestedWidth; }
    virtual int GetRequestedHeight() const { return m_RequestedHeight; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_IsFullscreen; }
    virtual int GetCurrentOrientation() const { return m_CurrentOrientation; }
    virtual void SetCurrentOrientation(int orientation) { m_CurrentOrientation = orientation; }
    virtual void SetWidthAndHeight(int width, int height);

    // The shell's names for the same operations.
    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) { return SetResolutionImmediate(width, height, fullscreen, refreshRate); }
    int GetScreenOrientation() const { return GetCurrentOrientation(); }
    void SetScreenOrientation(int orientation) { SetCurrentOrientation(orientation); }
    void SetScreenSize(int width, int height) { SetWidthAndHeight(width, height); }
    bool GetCursorInsideWindow() const { return GetCursorInWindow(); }
    void SetCursorInsideWindow(bool inside) { SetCursorInWindow(inside); }

    // Kept for the next Update; a later request in the same frame replaces it.
    void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    // Kept for the next Update: 0 windowed, 1 full screen.
    void RequestSetFullscreen(bool fullscreen) { m_RequestedFullscreenSwitch = fullscreen ? 1 : 0; }
    void SetIsFullScreenImmediate(bool fullscreen);

    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    void SetAllowCursorLock(bool allow);

    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    bool IsOrientationAllowed(int bit) const { return (m_AllowedOrientations & bit) != 0; }
    void SetAllowedOrientation(int bit, bool enabled);

    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }
    // A script's request (1 to 5; others are ignored): stored as the requested orientation;
    // automatic rotation also has the shell re-evaluate the interface orientation.
    void RequestOrientation(int orientation);

protected:
    int m_RequestedWidth;
    int m_RequestedHeight;
    int m_RequestedFullscreenSwitch;
    int m_RequestedRefreshRate;
    bool m_RequestedFullscreen;
    bool m_AllowCursorLock;
    bool m_CursorInWindow;
    bool m_IsFullscreen;
    int m_Width;
    int m_Height;
    int m_AllowedOrientations;
    int m_CurrentOrientation;
    int m_RequestedOrientation;

private:
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;
};

// The process-wide screen manager; null before InitScreenManager and after ReleaseScreenManager.
ScreenManager* GetScreenManager();
// Takes the platform's screen manager (CreatePlatformScreenManager of the platform layer).
void InitScreenManager(ScreenManager* screen);
void ReleaseScreenManager();
