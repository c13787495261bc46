#pragma once

#include <cstdint>
#include "Runtime/Math/Vector2.h"

// The native record of one GUI event. The scripts' event class reads and writes it through its
// internal calls; the touch layer and the GUI manager pass it by value.
struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kIgnore = 11
    };

    // Every field 0, type kIgnore, no command name.
    InputEvent();
    // The copy owns its own command name.
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // A copy of name (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandName; }

    int32_t type;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keyCode;

private:
    char* commandName;
};
