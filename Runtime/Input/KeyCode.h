#pragma once

#include <string>

// A key, a mouse button or a joystick button; 0 is none. The key state sets hold one bit per
// code 0 to 569.
typedef int KeyCode;

enum
{
    kKeyNone = 0,
    kKeyCodeCount = 570,
    // Mouse buttons 0 to 6.
    kKeyMouse0 = 323,
    // "joystick button N" (any joystick), then "joystick J button N" at 330 + 20 * J + N.
    kKeyJoystickButton0 = 330,
    kJoystickButtonsPerJoystick = 20
};

// The process-wide name tables: built by the input manager's class initialisation, freed by
// its clean-up. Building again rebuilds them.
void BuildKeyNames();
void CleanupKeyNames();

// The name of a code, or the empty string for a code without one (or before the tables exist).
const std::string& KeyToString(KeyCode key);
// The code of a name: exact and case-sensitive; 0 for an unknown or empty name.
KeyCode StringToKey(const std::string& name);
