/*
 * Manages the one heap resource of an otherwise plain event record, its command name. Copying and
 * assignment take the other fields by value, while a name enters the record through CopyName, so
 * two events do not free the same buffer. The destructor and SetCommandName give the buffer back
 * under the memory label it was allocated with.
 */
#include "Runtime/IMGUI/InputEvent.h"

#include <cstring>
#include "Runtime/Memory/MemoryMacros.h"

namespace
{
    char* CopyName(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        // Counts the terminating zero: "Copy" takes 5 bytes.
        const size_t length = std::strlen(name) + 1;
        char* copy = static_cast<char*>(VIREO_MALLOC(kMemString, length));
        if (copy != nullptr)
            std::memcpy(copy, name, length);
        return copy;
    }
}

InputEvent::InputEvent()
    : type(kIgnore), mousePosition(0.0f, 0.0f), delta(0.0f, 0.0f), button(0), modifiers(0), pressure(0.0f),
      clickCount(0), character(0), keyCode(0), commandName(nullptr)
{
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keyCode(other.keyCode), commandName(CopyName(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.commandName);
    return *this;
}

InputEvent::~InputEvent()
{
    VIREO_FREE(kMemString, commandName);
}

void InputEvent::SetCommandName(const char* name)
{
    // Copied before the old one is freed: name may point into it.
    char* copy = CopyName(name);
    VIREO_FREE(kMemString, commandName);
    // Null here means that the name was cleared or its copy failed; the old name is gone either
    // way.
    commandName = copy;
}
