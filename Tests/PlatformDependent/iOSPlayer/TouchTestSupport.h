#pragma once

#include <string>
#include <vector>
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Tests/Support/ReportCapture.h"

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
