#pragma once

#include <vector>
#include "Runtime/Math/Rect.h"

// One control ID a script (or window) asked for, in call order.
struct ControlIDEntry
{
    int hint;
    int id;
    bool keyboard;
    Rectf rect;
    // The pass that last found the entry; entries unseen for a few passes are dropped.
    unsigned lastSeenPass;
};

// The control IDs of one script component or GUI window, kept across events so that the same
// control gets the same ID in the layout, input and repaint events, plus the keyboard scan of
// the current pass (where the focused control lies, and its neighbours for Tab).
class ScriptGUIState
{
public:
    enum ScanState
    {
        kBeforeFocused = 1,
        kRightAfterFocused = 2,
        kBeyondFocused = 3
    };

    // Every pass starts the lookup at the first entry and scans the keyboard controls anew.
    void BeginPass();
    // The ID for the next control of this kind: the first entry with the hint at or after the
    // cursor, else a new entry with a fresh ID from nextControlID.
    ControlIDEntry& Lookup(int hint, bool keyboard, int& nextControlID);

    const std::vector<ControlIDEntry>& GetEntries() const { return m_IDs; }

    int scanState = kBeforeFocused;
    int firstKeyboardControl = -1;
    int lastKeyboardControl = -1;
    int previousKeyboardControl = -1;
    int nextKeyboardControl = -1;
    bool hasKeyboardFocus = false;

private:
    std::vector<ControlIDEntry> m_IDs;
    int m_Cursor = 0;
    unsigned m_Pass = 0;
};

// The next keyboard control over the states in order (forward) or backward; 0 when none.
int NextKeyboardControl(const std::vector<ScriptGUIState*>& states, bool forward);
