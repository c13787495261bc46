#pragma once

#include <deque>
#include <vector>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/InputEvent.h"

// How the manager runs a script's GUI; the script component passes its own when it links in.
struct GUIScriptCalls
{
    // Runs the script's OnGUI for the current event (layoutType 1 in the layout pass and for
    // layout-using scripts, 0 for scripts that skip layout); answers whether the event was used.
    bool (*doGUI)(Behaviour& script, int layoutType);
    // The script's use-GUI-layout flag.
    bool (*usesGUILayout)(Behaviour& script);
    // The script's control-ID state, for Tab navigation.
    ScriptGUIState* (*getGUIState)(Behaviour& script);
    // Points the GUI state's current event at the scripts' master event record.
    void (*makeMasterEventCurrent)();
    // Runs a GUI window's function with the window's skin, size and style (handles of the
    // pinned script objects, 0 for none); a GUI exit ends it silently, other errors are logged.
    void (*callWindowFunction)(unsigned function, int id, unsigned skin, bool forceRect, float width, float height,
                               unsigned style);
    // Lets go of a pinned script object.
    void (*releaseHandle)(unsigned handle);
};

// While a user-authorization request is pending, the script of its dialog (null otherwise);
// the player installs the authorization manager's.
typedef Behaviour* (*GUIDialogProvider)();
void SetGUIDialogProvider(GUIDialogProvider provider);

// The dispatcher of immediate-mode GUI events: it queues the input events, runs every script
// with OnGUI in a layout pass and then an input pass (front to back, stopping at the first use)
// or a repaint pass (back to front), and keeps the keyboard focus between events.
class GUIManager
{
public:
    GUIManager();
    ~GUIManager();

    // Appends the script's GUI node to the list of scripts with OnGUI; leaving it is unlinking
    // the node.
    void AddGUIScript(BehaviourListNode& node, const GUIScriptCalls& calls);
    size_t GetGUIScriptCount() const { return m_Scripts.size(); }

    void QueueEvent(const InputEvent& event);
    void ProcessInputEvents();
    void DoRepaint();
    void DoGUIEvent(InputEvent& event, bool inputPass);

    bool GetMouseUsed() const { return m_MouseUsed; }
    float GetLastEventTime() const { return m_LastEventTime; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    size_t GetQueuedEventCount() const { return m_Queue.size(); }
    int GetKeyboardControl() const { return m_KeyboardControl; }
    const GUIScriptCalls* GetScriptCalls() const { return m_Calls; }
    bool GetDidGUIWindowsEatLastEvent() const { return m_WindowsAteLastEvent; }
    void SetDidGUIWindowsEatLastEvent(bool value) { m_WindowsAteLastEvent = value; }

private:
    struct GUIObjectEntry
    {
        int depth;
        Behaviour* script;
    };

    void LendKeyboardState(GUIState& state);
    void TakeKeyboardStateBack(GUIState& state);

    BehaviourList m_Scripts;
    const GUIScriptCalls* m_Calls;
    std::deque<InputEvent> m_Queue;
    bool m_MouseUsed;
    bool m_WindowsAteLastEvent;
    float m_LastEventTime;
    InputEvent m_LastEvent;
    std::vector<GUIObjectEntry> m_Objects;
    std::vector<Behaviour*> m_ScriptList;
    std::vector<Behaviour*> m_LayoutList;
    int m_KeyboardControl;
    bool m_ShowKeyboardFocus;
    NamedControlMap* m_NamedControls;
    GUIWindowList* m_Windows;
};

GUIManager& GetGUIManager();
// Null outside InitGUIManager / CleanupGUIManager.
GUIManager* GetGUIManagerPtr();
