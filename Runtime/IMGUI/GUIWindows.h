#pragma once
#include <memory>
#include <vector>
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptGUIState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

struct GUIState;
struct GUIScriptCalls;
class GUIWindowList;
struct InputEvent;

// One floating GUI window as its script declared it in the current events.
struct GUIWindow
{
    explicit GUIWindow(int windowID) : id(windowID) {}

    int id;
    ScriptGUIState controlIDs;
    Rectf rect;
    int depth = -1;
    GUIContent title;
    bool used = false;
    bool moved = false;
    // The rect the script passed in its last declaration: a moved window keeps its own rect
    // for as long as the script keeps passing this one.
    Rectf declaredRect;
    bool forceRect = false;
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    Matrix4x4f matrix;
    bool enabled = true;
    // Pinned script objects of the declaration (0 none), valid until the end of the event; the
    // native style lives as long as its pinned script style.
    unsigned function = 0;
    unsigned skin = 0;
    unsigned style = 0;
    const GUIStyle* nativeStyle = nullptr;

    // Runs the window's function inside its rect, on its own control IDs.
    void CallFunction(GUIState& state, GUIWindowList& list);
    void ReleaseScriptReferences(const GUIScriptCalls* calls);
};

// The windows of the GUI, kept between events in depth order (front first); at most one more
// window is modal and lies outside the ordered list.
class GUIWindowList
{
public:
    // How window functions run and pinned objects are released (set by the GUI manager).
    void SetScriptCalls(const GUIScriptCalls* calls) { m_Calls = calls; }
    const GUIScriptCalls* GetScriptCalls() const { return m_Calls; }

    // The window pass around the scripts: input goes first to the window it targets, painting
    // and the windows' own layout come after the scripts behind them.
    void BeginWindows(GUIState& state, bool beginClip, bool modalOff);
    void EndWindows(GUIState& state, bool modalOff);
    void PaintModalWindow(GUIState& state);
    void ReleaseScriptReferences();
    // Inside a window function: a press in dragRect (local) starts dragging the window.
    void DragWindow(GUIState& state, const Rectf& dragRect);

    // Records the declaration of window id for this event and answers its rectangle: the one
    // given, unless the window was dragged or moved and the script still passes the rect it
    // passed before (a script that ignores the answer keeps passing its old one).
    // The list takes over the handles of the pinned function, skin and style (released at the
    // end of the event, or at once when the declaration is refused).
    Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, const GUIContent& title, bool forceRect, bool modal,
                   unsigned function = 0, unsigned skin = 0, unsigned style = 0, const GUIStyle* nativeStyle = nullptr);

    void BringToFront(int id);
    void BringToBack(int id);
    // Refused while another window is modal; -1 unfocuses.
    void FocusWindow(int id);
    void MoveWindow(int id, const Rectf& rect);
    // (0, 0, 0, 0) for an ID without a window.
    Rectf GetWindowRect(int id) const;

    // Orders the windows by depth and renumbers the depths from 0 (front).
    void Sort();
    // The modal window if the mouse lies in it, else the frontmost window under the mouse
    // (each tested in its own GUI matrix); null when none.
    GUIWindow* WindowUnderMouse(GUIState& state);
    GUIWindow* FindWindow(int id);
    GUIWindow* GetFocusedWindow();

    // The start of a layout pass: no window is declared yet.
    void BeginLayoutPass(bool modalOff);
    // The end of a layout pass: windows not declared in it go, with their control IDs.
    void EndLayoutPass(bool modalOff);

    bool HasModalWindow() const { return m_ModalWindow != nullptr; }
    GUIWindow* GetModalWindow() const { return m_ModalWindow.get(); }
    int GetFocusedWindowID() const { return m_FocusedWindowID; }
    size_t GetWindowCount() const { return m_Windows.size(); }
    GUIWindow& GetWindow(size_t index) { return *m_Windows[index]; }

    GUIWindow* currentWindow = nullptr;

private:
    std::vector<std::unique_ptr<GUIWindow>> m_Windows;
    std::unique_ptr<GUIWindow> m_ModalWindow;
    int m_FocusedWindowID = -1;
    bool m_NeedsSort = false;
    const GUIScriptCalls* m_Calls = nullptr;
};

// The state's window list, made on first use.
GUIWindowList& GetOrCreateWindowList(GUIState& state);
