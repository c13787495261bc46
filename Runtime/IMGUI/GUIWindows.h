#pragma once
#include <memory>
#include <vector>
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptGUIState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

struct GUIState;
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
    bool forceRect = false;
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    Matrix4x4f matrix;
    bool enabled = true;
};

// The windows of the GUI, kept between events in depth order (front first); at most one more
// window is modal and lies outside the ordered list.
class GUIWindowList
{
public:
    // Records the declaration of window id for this event and answers its rectangle: the one
    // given, unless the window was dragged or moved since its last declaration.
    Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, const GUIContent& title, bool forceRect, bool modal);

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
};
