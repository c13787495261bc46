#pragma once

#include <string>
#include <vector>
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"

class InputManager;
namespace Vireo { class GameObject; }

// The object model with the input manager's class and the message table, as engine start-up
// builds them. Idempotent.
void EnsureTouchTestModel();

// A fresh input manager in its table slot while it lives.
class ScopedInputManager
{
public:
    ScopedInputManager();
    ~ScopedInputManager();
    InputManager& Get() { return *m_Input; }

private:
    InputManager* m_Input;
};

// The process-wide screen manager, created for the device with its native surface size.
class ScopedScreenManager
{
public:
    ScopedScreenManager(int nativeWidth, int nativeHeight);
    ~ScopedScreenManager();
};

// Console lines printed while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    const std::vector<std::string>& Lines() const;
};

// Texts of the reports made while it lives.
class ReportCapture
{
public:
    ReportCapture();
    ~ReportCapture();
    const std::vector<std::string>& Messages() const;
};

// The emulated mouse events queued while it lives.
class MouseEventCapture
{
public:
    MouseEventCapture();
    ~MouseEventCapture();
    std::vector<EmulatedMouseEvent>& Events();
};

// A fresh active game object with a Transform.
Vireo::GameObject& NewGameObject(const char* name);
void DestroyGameObject(Vireo::GameObject& go);
