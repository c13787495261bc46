/*
 * Runs labels, buttons and toggles for whichever event the GUI state currently holds. A press
 * stores the control's ID in the shared hotControl, and the release is matched against that ID, so
 * one click spans several calls. Buttons and toggles share that logic and mark the events they
 * consume as kUsed; a toggle turns the reported click into an inverted value. Labels act on
 * repaint alone.
 */
#include "Runtime/IMGUI/GUIButton.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
    const int kButtonHint = 2001146706;

    // The right and bottom edges are outside: a rectangle at x 0 with width 10 holds 0 but not 10,
    // so adjoining controls never both match.
    bool Contains(const Rectf& r, const Vector2f& p)
    {
        return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
    }

    // The press-and-release behaviour buttons and toggles share; true on a click.
    bool DoButtonLogic(GUIState& state, const Rectf& rect, int id, GUIContent& content, const GUIStyle& style, bool on)
    {
        InputEvent& event = *state.currentEvent;
        GUIGlobalState& global = *state.global;
        switch (state.GetEventTypeForControl(event, id))
        {
        case InputEvent::kMouseDown:
            if (Contains(rect, event.mousePosition))
            {
                global.hotControl = id;
                event.type = InputEvent::kUsed;
            }
            return false;
        case InputEvent::kMouseUp:
            if (global.hotControl != id)
                return false;
            // Capture ends before the position test, so a release outside the rectangle lets go of
            // the control without counting as a click.
            global.hotControl = 0;
            event.type = InputEvent::kUsed;
            if (!Contains(rect, event.mousePosition))
                return false;
            state.changed = true;
            return true;
        case InputEvent::kMouseDrag:
            if (global.hotControl == id)
                event.type = InputEvent::kUsed;
            return false;
        case InputEvent::kKeyDown:
            if (event.character != 32 || state.keyboardControl != id)
                return false;
            event.type = InputEvent::kUsed;
            state.changed = true;
            return true;
        case InputEvent::kRepaint:
            style.DrawControl(state, rect, content, id, on);
            return false;
        default:
            return false;
        }
    }
}

void DoLabel(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style)
{
    const InputEvent& event = *state.currentEvent;
    if (event.type != InputEvent::kRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    // The second test keeps a label scrolled out of the visible clip area from setting the
    // tooltip.
    if (content.tooltip.length > 0 && Contains(rect, event.mousePosition) && Contains(state.clip.GetVisibleRect(), event.mousePosition))
        state.SetMouseTooltip(content.tooltip);
}

bool DoButton(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style)
{
    const int id = state.GetControlID(kButtonHint, kFocusNative, &rect);
    return DoButtonLogic(state, rect, id, content, style, false);
}

bool DoToggle(GUIState& state, const Rectf& rect, int controlID, bool value, GUIContent& content, const GUIStyle& style)
{
    return DoButtonLogic(state, rect, controlID, content, style, value) ? !value : value;
}
