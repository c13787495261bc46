#pragma once

#include "Runtime/Math/Rect.h"

struct GUIContent;
struct GUIState;
class GUIStyle;

// The three controls the GUI implements natively, for the current event of the state.
void DoLabel(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style);
// True in the event that clicks it (mouse up over it after a press on it, or space while it has
// keyboard focus).
bool DoButton(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyle& style);
// The value after this event: inverted by a click, else unchanged.
bool DoToggle(GUIState& state, const Rectf& rect, int controlID, bool value, GUIContent& content, const GUIStyle& style);
