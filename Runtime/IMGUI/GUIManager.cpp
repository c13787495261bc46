/*
 * Dispatches input and repaint events to the GUI scripts. QueueEvent stores input,
 * ProcessInputEvents drains the queue, and DoRepaint builds a repaint from the last event; both of
 * these end in DoGUIEvent. There the event is copied into the shared GUIState, a layout pass
 * collects the depth of the scripts that use layout, and those scripts then run in depth order
 * until one uses the input, or in reverse order to paint. Keyboard focus, named controls and
 * windows live in the manager between events and are lent to the state during one.
 */
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"

#include <algorithm>
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/ScriptGUIState.h"
#include "Runtime/Utilities/StartupClock.h"

namespace
{
    GUIManager* gGUIManager = nullptr;
    GUIDialogProvider gDialogProvider = nullptr;
}

void SetGUIDialogProvider(GUIDialogProvider provider)
{
    gDialogProvider = provider;
}

GUIManager::GUIManager()
    : m_Calls(nullptr), m_MouseUsed(false), m_WindowsAteLastEvent(false), m_LastEventTime(0.0F),
      m_KeyboardControl(0), m_ShowKeyboardFocus(true), m_NamedControls(nullptr), m_Windows(nullptr)
{
    m_LastEvent.type = InputEvent::kMouseMove;
}

GUIManager::~GUIManager()
{
    m_Scripts.clear();
    delete m_NamedControls;
    delete m_Windows;
}

// Named controls and windows move by pointer, with the source set to null, so exactly one side
// owns them. Each loan needs TakeKeyboardStateBack on the way out, since the state may have
// created the named-control map meanwhile.
void GUIManager::LendKeyboardState(GUIState& state)
{
    state.keyboardControl = m_KeyboardControl;
    state.showKeyboardFocus = m_ShowKeyboardFocus;
    state.namedControls = m_NamedControls;
    m_NamedControls = nullptr;
    state.windows = m_Windows;
    m_Windows = nullptr;
}

void GUIManager::TakeKeyboardStateBack(GUIState& state)
{
    m_KeyboardControl = state.keyboardControl;
    m_ShowKeyboardFocus = state.showKeyboardFocus;
    m_NamedControls = state.namedControls;
    state.namedControls = nullptr;
    m_Windows = state.windows;
    state.windows = nullptr;
}

void GUIManager::AddGUIScript(BehaviourListNode& node, const GUIScriptCalls& calls)
{
    // Only the table's address is kept, and the latest one serves every script, so the table must
    // outlive its use here.
    m_Calls = &calls;
    m_Scripts.push_back(node);
}

void GUIManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kMouseMove)
    {
        // The next repaint copies this record, so it still sees the newest mouse position without
        // a queued event.
        m_LastEvent = event;
        return;
    }
    if (event.type == InputEvent::kIgnore)
        return;
    if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp || event.type == InputEvent::kKeyDown)
        m_LastEventTime = static_cast<float>(GetTimeSinceStartup());
    m_LastEvent = event;
    m_Queue.push_back(event);
}

void GUIManager::ProcessInputEvents()
{
    while (!m_Queue.empty())
    {
        // The copy is what gets dispatched; the original stays at the front until the call
        // returns. Events queued meanwhile are handled by the same loop.
        InputEvent event = m_Queue.front();
        DoGUIEvent(event, true);
        m_Queue.pop_front();
    }
}

void GUIManager::DoRepaint()
{
    InputEvent event(m_LastEvent);
    event.type = InputEvent::kRepaint;
    DoGUIEvent(event, false);
}

void GUIManager::DoGUIEvent(InputEvent& source, bool inputPass)
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr)
        return;
    // Asked first: a dialog made now may be the first GUI script, which brings the script
    // calls that make the event current for it.
    Behaviour* dialog = gDialogProvider != nullptr ? gDialogProvider() : nullptr;
    if (m_Calls != nullptr && m_Calls->makeMasterEventCurrent != nullptr)
        m_Calls->makeMasterEventCurrent();
    // SetEvent copies into the record currentEvent points at, so it has to follow the switch to
    // the master event above.
    state->SetEvent(source);
    InputEvent& event = *state->currentEvent;
    LendKeyboardState(*state);

    if ((m_Scripts.empty() && dialog == nullptr) || m_Calls == nullptr)
    {
        m_MouseUsed = false;
        TakeKeyboardStateBack(*state);
        return;
    }

    // Scripts can turn the event into kUsed and the layout pass overwrites its type, so later
    // steps test this saved value.
    const int enteredType = event.type;
    const GUIScriptCalls& calls = *m_Calls;
    int tabDirection = 0;
    if (event.type == InputEvent::kKeyDown && (event.keyCode == 9 || event.keyCode == 25))
        tabDirection = (event.modifiers & InputEvent::kShift) != 0 ? -1 : 1;

    // Scripts that skip layout run at once, in list order, until one uses the event; the
    // others are collected for the layout pass. The list is copied so a script may leave it.
    std::vector<Behaviour*> scripts;
    std::vector<Behaviour*> layoutList;
    scripts.swap(m_ScriptList);
    layoutList.swap(m_LayoutList);
    scripts.clear();
    layoutList.clear();
    bool used = false;
    if (dialog != nullptr)
    {
        // A pending authorization request: only its dialog sees the event.
        layoutList.push_back(dialog);
    }
    else
    {
        for (Behaviour& script : m_Scripts)
            scripts.push_back(&script);
        for (Behaviour* script : scripts)
        {
            if (calls.usesGUILayout(*script))
                layoutList.push_back(script);
            else if (!used)
                used = calls.doGUI(*script, 0);
        }
    }

    // The window pass: windows are given the event right before the scripts above them, and
    // painted between the scripts behind them and those in front.
    if (state->windows != nullptr)
        state->windows->SetScriptCalls(m_Calls);
    const bool hasModal = state->windows != nullptr && state->windows->HasModalWindow();
    auto beginWindows = [&]() {
        if (state->windows != nullptr)
            state->windows->BeginWindows(*state, true, !hasModal);
    };
    auto endWindows = [&]() {
        if (state->windows == nullptr)
            return;
        state->clip.BeginFrame(*state->currentEvent);
        state->windows->EndWindows(*state, !hasModal);
        state->clip.EndFrame(*state->currentEvent);
    };

    m_Objects.clear();
    if (!layoutList.empty())
    {
        event.type = InputEvent::kLayout;
        beginWindows();
        for (Behaviour* script : layoutList)
        {
            calls.doGUI(*script, 1);
            m_Objects.push_back(GUIObjectEntry{state->depth, script});
        }
        endWindows();
        // Lower depth means nearer the front. The stable sort keeps list order among equal depths,
        // for input and, reversed, for painting.
        std::stable_sort(m_Objects.begin(), m_Objects.end(),
                         [](const GUIObjectEntry& a, const GUIObjectEntry& b) { return a.depth < b.depth; });
        event.type = enteredType;
    }

    if (inputPass)
    {
        state->mouseUsed = m_MouseUsed;
        // Picks the script around whose call the windows run: the first with depth 1 or more, else
        // the last. Depths -1, 0, 1, 2 give index 2; a modal window moves it to index 0, so the
        // windows begin ahead of these scripts.
        size_t wrapped = m_Objects.empty() ? 0 : m_Objects.size() - 1;
        if (hasModal)
            wrapped = 0;
        else
            for (size_t i = 0; i < m_Objects.size(); ++i)
                if (m_Objects[i].depth >= 1)
                {
                    wrapped = i;
                    break;
                }
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (used)
                break;
            if (i == wrapped)
                beginWindows();
            used = calls.doGUI(*m_Objects[i].script, 1);
            if (i == wrapped)
                endWindows();
        }
        // A press that no script used takes keyboard focus away.
        if (enteredType == InputEvent::kMouseDown && !used)
            state->keyboardControl = 0;
        // The flag carries over from earlier input events until a repaint clears it, so one used
        // press is not forgotten when a later release goes unused.
        if (enteredType == InputEvent::kMouseDown || enteredType == InputEvent::kMouseUp)
            state->mouseUsed = state->mouseUsed || used;
    }
    else
    {
        state->mouseUsed = false;
        m_MouseUsed = false;
        beginWindows();
        bool painted = false;
        for (size_t i = m_Objects.size(); i-- > 0;)
        {
            calls.doGUI(*m_Objects[i].script, 1);
            // Windows are painted once, as soon as the next script in front has depth 0 or less,
            // or no script remains. With depths -1, 0, 1, 2 that is after index 2, so indices 1
            // and 0 draw over them.
            if (!painted && (i == 0 || m_Objects[i - 1].depth <= 0))
            {
                endWindows();
                painted = true;
            }
        }
        if (hasModal && state->windows != nullptr)
        {
            state->clip.BeginFrame(*state->currentEvent);
            state->windows->PaintModalWindow(*state);
            state->clip.EndFrame(*state->currentEvent);
        }
    }

    if (tabDirection != 0 && !used && !m_Objects.empty() && calls.getGUIState != nullptr)
    {
        std::vector<ScriptGUIState*> states;
        // A focused window confines the Tab search to its own controls; otherwise the scripts are
        // searched in depth order.
        GUIWindow* focusedWindow = state->windows != nullptr ? state->windows->GetFocusedWindow() : nullptr;
        if (focusedWindow != nullptr)
            states.push_back(&focusedWindow->controlIDs);
        else
            for (const GUIObjectEntry& entry : m_Objects)
                if (ScriptGUIState* s = calls.getGUIState(*entry.script))
                    states.push_back(s);
        state->keyboardControl = NextKeyboardControl(states, tabDirection > 0);
    }

    if (state->windows != nullptr)
        state->windows->ReleaseScriptReferences();
    m_Objects.clear();
    // The lists' storage is kept for the next event (a nested dispatch leaves its own).
    if (m_ScriptList.capacity() < scripts.capacity())
        m_ScriptList.swap(scripts);
    if (m_LayoutList.capacity() < layoutList.capacity())
        m_LayoutList.swap(layoutList);
    TakeKeyboardStateBack(*state);
    m_MouseUsed = state->mouseUsed;
}

void InitGUIManager()
{
    // Makes a repeated call start afresh instead of leaking the earlier manager and state.
    CleanupGUIManager();
    gGUIManager = new GUIManager();
    InitGUIState();
    GUIStyle::SetDefaultFont(nullptr);
}

void CleanupGUIManager()
{
    CleanupGUIStyleResources();
    CleanupGUIState();
    delete gGUIManager;
    gGUIManager = nullptr;
}

GUIManager& GetGUIManager() { return *gGUIManager; }
GUIManager* GetGUIManagerPtr() { return gGUIManager; }
