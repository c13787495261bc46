#pragma once

#include <map>
#include <string>
#include <vector>
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// One clip area of the GUI clip stack, in absolute GUI coordinates (origin top left, y down).
struct GUIClipEntry
{
    Rectf physicalRect;          // the area, cut to the parent's area
    Rectf screenRect;            // as pushed, relative to the parent's content
    Vector2f scrollOffset;       // pushed offset plus what the parent's left and top edges cut off
    Vector2f globalScrollOffset;
    Vector2f globalRenderOffset;
};

// Nested clip areas with scroll offsets and the GUI matrix. It makes the event's mouse local to
// the innermost area and keeps the visible rectangle drawing is culled against. Every call takes
// the event being dispatched.
class GUIClipStack
{
public:
    GUIClipStack();

    // Before a script's GUI call or a window pass: the root area, identity matrix.
    void BeginFrame(InputEvent& event);
    // After it: pops the root area (reporting unbalanced pushes) and gives the event back its
    // absolute mouse position.
    void EndFrame(InputEvent& event);
    void Clear() { m_Stack.clear(); }
    void Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset, const Vector2f& renderOffset, bool resetOffset);
    void Pop(InputEvent& event);

    Vector2f Unclip(const Vector2f& point) const;
    Rectf Unclip(const Rectf& rect) const;
    Vector2f Clip(const Vector2f& point) const;

    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    // An invertible matrix replaces the current one; a singular one is reported and ignored.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);

    bool IsEmpty() const { return m_Stack.empty(); }
    size_t GetDepth() const { return m_Stack.size(); }
    const GUIClipEntry* GetTop() const { return m_Stack.empty() ? nullptr : &m_Stack.back(); }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInside() const { return m_MouseInside; }
    // The event's mouse position before any clip or matrix.
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

private:
    void Apply(InputEvent& event);
    void ClipEventMouse(InputEvent& event);
    // Repaint only: viewport, projection and clip-texture matrix for the entry.
    void LoadDeviceState(const GUIClipEntry& entry);

    std::vector<GUIClipEntry> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    Rectf m_VisibleRect;
    bool m_MouseInside;
};

// The process-wide part of the GUI state that never resets between scripts.
struct GUIGlobalState
{
    int nextControlID = 1;
    int hotControl = 0;
    bool hoverAllowed = true;
};

class ScriptGUIState;
class GUIWindowList;

// A named control: its ID and the window it lies in (-1 none).
struct NamedControl
{
    int id;
    int windowID;
};
typedef std::map<std::string, NamedControl> NamedControlMap;

// Focus types of control IDs: only kKeyboard takes keyboard focus; a passive ID also neither
// takes a pending control name nor records its rectangle.
enum FocusType
{
    kFocusNative = 0,
    kFocusKeyboard = 1,
    kFocusPassive = 2
};

// What every GUI operation reads and writes while one event is dispatched.
struct GUIState
{
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // The record the state starts with, current again when the scripts' record goes.
    InputEvent* GetOwnEvent() { return &m_OwnEvent; }
    // Copies the event into the current event record.
    void SetEvent(const InputEvent& event);
    // Around a script's GUI call: the per-script values start fresh; answers the new call depth.
    int BeginScriptGUI(ScriptGUIState* state);
    void EndScriptGUI();

    // The next control ID of the running script (a fresh one outside any script); -1 while the
    // event is used. A rectangle, when given, is recorded for keyboard-focusable IDs.
    int GetControlID(int hint, int focusType, const Rectf* rect = nullptr);
    // The name of the control with keyboard focus, "" when none.
    std::string GetNameOfFocusedControl() const;
    void FocusControl(const std::string& name);
    void SetNextControlName(const char* name);

    // The event's type as controls see it: mouse presses outside the clip and everything but
    // repaint, layout and used with the GUI disabled read as ignore.
    int GetEventType(const InputEvent& event) const;
    int GetEventTypeForControl(const InputEvent& event, int controlID) const;

    void SetMouseTooltip(const UTF16String& text);
    void SetKeyboardTooltip(const UTF16String& text);
    // Mouse tooltip if set, else keyboard tooltip, else null.
    const UTF16String* GetTooltip() const;
    const UTF16String* GetMouseTooltip() const { return hasMouseTooltip ? &mouseTooltip : nullptr; }

    int keyboardControl = 0;
    NamedControlMap* namedControls = nullptr;
    // The GUI windows, lent by the manager for one event; null before the first window.
    GUIWindowList* windows = nullptr;
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    bool enabled = true;
    bool changed = false;
    int depth = 0;
    bool showKeyboardFocus = true;
    bool hasNextControlName = false;
    std::string nextControlName;
    bool hasMouseTooltip = false;
    UTF16String mouseTooltip;
    bool hasKeyboardTooltip = false;
    UTF16String keyboardTooltip;
    ScriptGUIState* objectState = nullptr;
    GUIClipStack clip;
    bool mouseUsed = false;
    GUIGlobalState* global = nullptr;
    InputEvent* currentEvent = nullptr;
    int callDepth = 0;

private:
    InputEvent m_OwnEvent;
};

void InitGUIState();
void CleanupGUIState();
GUIState& GetGUIState();
GUIState* GetGUIStatePtr();
