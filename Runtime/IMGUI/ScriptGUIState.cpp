#include "Runtime/IMGUI/ScriptGUIState.h"

#include <cstddef>

namespace
{
    // A control not asked for in this many passes loses its entry. A script's controls run in
    // at least two passes a frame, and a branch shown only in some events of one frame comes
    // back within it, so this keeps the IDs of every control still on screen.
    const unsigned kForgetAfterPasses = 16;
}

void ScriptGUIState::BeginPass()
{
    scanState = kBeforeFocused;
    firstKeyboardControl = lastKeyboardControl = previousKeyboardControl = nextKeyboardControl = -1;
    hasKeyboardFocus = false;
    m_Cursor = 0;
    ++m_Pass;
    // Entries that nothing asked for in a while go, so a control whose hint changes every
    // frame (a label with a changing text) does not grow the list without end.
    size_t kept = 0;
    for (size_t i = 0; i < m_IDs.size(); ++i)
        if (m_Pass - m_IDs[i].lastSeenPass <= kForgetAfterPasses)
            m_IDs[kept++] = m_IDs[i];
    m_IDs.resize(kept);
}

ControlIDEntry& ScriptGUIState::Lookup(int hint, bool keyboard, int& nextControlID)
{
    for (size_t i = size_t(m_Cursor); i < m_IDs.size(); ++i)
    {
        if (m_IDs[i].hint == hint)
        {
            m_Cursor = int(i) + 1;
            m_IDs[i].lastSeenPass = m_Pass;
            return m_IDs[i];
        }
    }
    m_IDs.push_back(ControlIDEntry{hint, nextControlID++, keyboard, Rectf(-1.0F, -1.0F, -1.0F, -1.0F), m_Pass});
    m_Cursor = int(m_IDs.size());
    return m_IDs.back();
}

int NextKeyboardControl(const std::vector<ScriptGUIState*>& states, bool forward)
{
    const int count = int(states.size());
    if (count == 0)
        return 0;
    int focused = -1;
    for (int i = 0; i < count; ++i)
        if (states[size_t(i)]->hasKeyboardFocus)
        {
            focused = i;
            break;
        }
    if (forward)
    {
        if (focused >= 0 && states[size_t(focused)]->nextKeyboardControl != -1)
            return states[size_t(focused)]->nextKeyboardControl;
        const int start = focused >= 0 ? focused + 1 : 0;
        for (int n = 0; n < count; ++n)
        {
            const int id = states[size_t((start + n) % count)]->firstKeyboardControl;
            if (id != -1)
                return id;
        }
        return 0;
    }
    if (focused >= 0 && states[size_t(focused)]->previousKeyboardControl != -1)
        return states[size_t(focused)]->previousKeyboardControl;
    const int start = focused >= 0 ? focused - 1 : count - 1;
    for (int n = 0; n < count; ++n)
    {
        const int id = states[size_t(((start - n) % count + count) % count)]->lastKeyboardControl;
        if (id != -1)
            return id;
    }
    return 0;
}
