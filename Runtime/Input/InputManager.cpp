/*
 * Keeps the raw state of keys, mouse and joysticks and turns it into smoothed, named axes. The
 * setters record device state, ProcessInput then steps every axis from it, and GetAxis and
 * GetAxisRaw read the results by name. InputEndFrame drops what belongs to one frame only, so it
 * has to come after everything that reads key presses or mouse movement of that frame. The axis
 * list itself is serialized, while the device state and the axis values are not.
 */
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
    // Guards the index into the key bit sets and makes an unassigned button (kKeyNone) read as not
    // pressed.
    bool IsValidKey(KeyCode key)
    {
        return key > kKeyNone && key < kKeyCodeCount;
    }

    // Buttons are stored by name, so that stored settings do not depend on the code numbering.
    template<class TransferFunction>
    void TransferButton(TransferFunction& transfer, KeyCode& button, const char* name)
    {
        if constexpr (TransferFunction::IsReading())
        {
            std::string stored;
            transfer.Transfer(stored, name);
            button = StringToKey(stored);
        }
        else
        {
            std::string stored = KeyToString(button);
            transfer.Transfer(stored, name);
        }
    }

    template<class TransferFunction>
    void TransferInt(TransferFunction& transfer, int& data, const char* name)
    {
        transfer.TransferWithTypeString(data, name, "int");
    }

    // The key axis moves towards +1 (direction 1) or -1 (direction -1).
    void PushKeyAxis(InputAxis& axis, float direction, float deltaTime)
    {
        // Multiplying by the direction turns both cases into a rise towards +1. For direction -1,
        // value 0.5, sensitivity and gravity 3 and a step of 0.1: -0.5 becomes -0.2, is still
        // negative, gains another 0.3 and is stored as -0.1. With snap the same start gives 0 in
        // this step, and the rise begins in the next.
        float value = axis.value * direction;
        if (axis.snap && value < 0.0f)
        {
            value = 0.0f;
        }
        else
        {
            value += axis.sensitivity * deltaTime;
            // Coming back from the other side also falls with gravity.
            if (value < 0.0f)
                value += axis.gravity * deltaTime;
        }
        axis.value = std::fmin(value, 1.0f) * direction;
        axis.rawValue = direction;
    }

    // Moves towards 0 without crossing it: 0.02 with gravity 3 and a step of 0.016 would reach
    // -0.028 and becomes 0. A gravity of 0 keeps the value where it was when the key was released.
    void FallBackWithGravity(InputAxis& axis, float deltaTime)
    {
        if (axis.gravity == 0.0f)
            return;
        if (axis.value > 0.0f)
        {
            axis.value -= axis.gravity * deltaTime;
            if (axis.value < 0.0f)
                axis.value = 0.0f;
        }
        else if (axis.value < 0.0f)
        {
            axis.value += axis.gravity * deltaTime;
            if (axis.value > 0.0f)
                axis.value = 0.0f;
        }
    }

    // Full deflection saturates before the dead zone is tested, so the rescale below never
    // divides by 1 - dead = 0: a dead zone of 1 or more leaves only full deflection alive.
    float ApplyDeadZone(float v, float dead)
    {
        if (v >= 1.0f)
            return 1.0f;
        if (v <= -1.0f)
            return -1.0f;
        if (-dead < v && v < dead)
            return 0.0f;
        // Rescales so that the output starts at 0 at the edge of the dead zone and does not jump:
        // with a dead zone of 0.19, an input of 0.6 gives 0.41 / 0.81, about 0.51.
        const float magnitude = (std::fabs(v) - dead) / (1.0f - dead);
        return v > 0.0f ? magnitude : v < 0.0f ? -magnitude : 0.0f;
    }

    // One row of the table below. The order of the fields is the order of its columns, so a new
    // field in the middle would shift every row.
    struct DefaultAxis
    {
        const char* name;
        int type;
        const char* positive;
        const char* negative;
        const char* altPositive;
        const char* altNegative;
        float gravity;
        float dead;
        float sensitivity;
        bool snap;
        bool invert;
        int axis;
    };

    // Names repeat on purpose: GetAxis takes the strongest axis of a name, so "Horizontal" answers
    // to both the keys and the stick.
    const DefaultAxis kDefaultAxes[] = {
        {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
        {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
        {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
        {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
        {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
        {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
        {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
        {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    };
}

// ---- InputAxis ------------------------------------------------------------------------------

InputAxis::InputAxis()
    : positiveButton(kKeyNone), negativeButton(kKeyNone), altPositiveButton(kKeyNone),
      altNegativeButton(kKeyNone), joyNum(0), type(kKeyOrMouseButton), value(0.0f), rawValue(0.0f),
      axis(0), gravity(0.0f), dead(0.001f), sensitivity(0.1f), snap(false), invert(false)
{
}

// Advances the axis by one step. A key axis builds on its previous value, while mouse and joystick
// axes are computed afresh each time; an unknown type is left untouched.
void InputAxis::Update(const InputManager& input, float deltaTime)
{
    if (type != kKeyOrMouseButton && type != kMouseMovement && type != kJoystickAxis)
        return;

    // The steps below work on the uninverted value.
    if (invert)
        value = -value;

    if (type == kKeyOrMouseButton)
    {
        const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        // Stays 0 when both directions are held, although the smoothed value keeps its level then.
        rawValue = 0.0f;
        // Both directions held: the value stays where it is.
        if (positive && !negative)
            PushKeyAxis(*this, 1.0f, deltaTime);
        else if (negative && !positive)
            PushKeyAxis(*this, -1.0f, deltaTime);
        else if (!positive && !negative)
            FallBackWithGravity(*this, deltaTime);
    }
    else if (type == kMouseMovement)
    {
        const float* delta = input.GetMouseDelta();
        // Every axis number other than 0 and 1 reads the wheel.
        rawValue = axis == 0 ? delta[0] : axis == 1 ? delta[1] : delta[2];
        // Not multiplied by deltaTime: the delta is already the movement of this frame. It is not
        // limited to the range -1 to 1 either.
        value = rawValue * sensitivity;
    }
    else
    {
        rawValue = input.GetJoystickAxisValue(joyNum, axis);
        // Sensitivity comes first, so it also affects what the dead zone swallows: a raw 0.1 at
        // sensitivity 2 passes a dead zone of 0.19.
        value = ApplyDeadZone(rawValue * sensitivity, dead);
    }

    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    // The names and the order of these calls define the stored form, so they must stay the same
    // for reading and writing. value and rawValue are run-time state and are left out.
    transfer.SetVersion(3);
    TRANSFER(m_Name);
    TRANSFER(descriptiveName);
    TRANSFER(descriptiveNegativeName);
    TransferButton(transfer, negativeButton, "negativeButton");
    TransferButton(transfer, positiveButton, "positiveButton");
    TransferButton(transfer, altNegativeButton, "altNegativeButton");
    TransferButton(transfer, altPositiveButton, "altPositiveButton");
    TRANSFER(gravity);
    TRANSFER(dead);
    TRANSFER(sensitivity);
    TRANSFER(snap);
    TRANSFER(invert);
    // Pads after the two bools, so that the integers start aligned.
    transfer.Align();
    TransferInt(transfer, type, "type");
    TransferInt(transfer, axis, "axis");
    TransferInt(transfer, joyNum, "joyNum");
}

// ---- InputManager ---------------------------------------------------------------------------

IMPLEMENT_CLASS(InputManager)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager::InputManager(MemLabelId label)
    : GlobalGameManager(label), mouseDelta{0, 0, 0}, mousePosition{0, 0}, compositionCursorPos{0, 0},
      textFieldInput(false), imeCompositionMode(0), quitRequested(false)
{
    // Gives a manager without loaded settings working axes; reading stored ones replaces them.
    MakeDefaultAxes();
    for (std::vector<float>& values : joystickAxes)
        values.assign(kJoystickAxisCount, 0.0f);
}

InputManager::~InputManager()
{
}

void InputManager::InitializeClass()
{
    BuildKeyNames();
}

void InputManager::CleanupClass()
{
    CleanupKeyNames();
}

// Appends to the list, so it must be empty beforehand, or each default would exist twice.
void InputManager::MakeDefaultAxes()
{
    for (const DefaultAxis& entry : kDefaultAxes)
    {
        InputAxis axis;
        axis.m_Name = entry.name;
        axis.type = entry.type;
        axis.positiveButton = StringToKey(entry.positive);
        axis.negativeButton = StringToKey(entry.negative);
        axis.altPositiveButton = StringToKey(entry.altPositive);
        axis.altNegativeButton = StringToKey(entry.altNegative);
        axis.gravity = entry.gravity;
        axis.dead = entry.dead;
        axis.sensitivity = entry.sensitivity;
        axis.snap = entry.snap;
        axis.invert = entry.invert;
        axis.axis = entry.axis;
        m_Axes.push_back(axis);
    }
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // The stored list replaces the axes whole: no value of an old axis survives.
        std::vector<InputAxis> axes;
        transfer.Transfer(axes, "m_Axes");
        m_Axes.swap(axes);
    }
    else
    {
        transfer.Transfer(m_Axes, "m_Axes");
    }
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Clears the run-time state as well, so that no key or axis value from before the check
    // carries over to the checked axes.
    ResetInputAxes();
}

void InputManager::Reset()
{
    Super::Reset();
    // Has to come before MakeDefaultAxes, which only adds.
    m_Axes.clear();
    compositionString.clear();
    MakeDefaultAxes();
}

// Slot 0 stands for all joysticks together: each axis takes the value with the largest magnitude
// from slots 1 and up, sign included, so -0.8 wins over 0.5. A value written straight to slot 0 is
// lost here.
void InputManager::MergeJoysticks()
{
    std::vector<float>& merged = joystickAxes[0];
    for (float& v : merged)
        v = 0.0f;
    for (int joystick = 1; joystick < kJoystickCount; ++joystick)
    {
        const std::vector<float>& values = joystickAxes[joystick];
        const size_t count = std::min(merged.size(), values.size());
        for (size_t i = 0; i < count; ++i)
            if (std::fabs(values[i]) > std::fabs(merged[i]))
                merged[i] = values[i];
    }
}

void InputManager::ProcessInput()
{
    // Must run before the axes are updated, since an axis with joyNum 0 reads the merged slot.
    MergeJoysticks();
    // The frame step: the fixed steps have not run yet at this point of the frame.
    GameManager* time = GetManagerFromTable(ManagerContext::kTimeManager);
    // Without a time manager the step is 0: key axes neither rise nor fall by time, while mouse
    // and joystick axes still follow their devices.
    const float deltaTime = time != nullptr ? static_cast<TimeManager*>(time)->GetActiveTime().deltaTime : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Held keys, joystick values and the axes themselves carry over to the next frame. Without this
// call, GetKeyDown would go on reporting an old press.
void InputManager::InputEndFrame()
{
    keyDown.reset();
    keyUp.reset();
    mouseDelta[0] = mouseDelta[1] = mouseDelta[2] = 0.0f;
    inputString.clear();
}

// Clears the device state along with the axes, and does so without reporting releases. A key still
// held down counts as up until SetKeyState reports it down again, which then registers as a new
// press.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    keyHeld.reset();
    keyDown.reset();
    keyUp.reset();
    for (std::vector<float>& values : joystickAxes)
        for (float& v : values)
            v = 0.0f;
    mouseDelta[0] = mouseDelta[1] = mouseDelta[2] = 0.0f;
}

// Sets keyDown and keyUp only on a change, so repeated down reports for a held key give one press.
// A key pressed and released within one frame leaves both set. keyHeld is written last because the
// tests above need its old value.
void InputManager::SetKeyState(KeyCode key, bool down)
{
    if (!IsValidKey(key))
        return;
    const size_t bit = size_t(key);
    if (down && !keyHeld[bit])
        keyDown[bit] = true;
    if (!down && keyHeld[bit])
        keyUp[bit] = true;
    keyHeld[bit] = down;
}

bool InputManager::GetKey(KeyCode key) const
{
    // keyDown is included so that a key tapped and released within one frame still counts as
    // pressed in that frame.
    return IsValidKey(key) && (keyHeld[size_t(key)] || keyDown[size_t(key)]);
}

bool InputManager::GetKeyDown(KeyCode key) const
{
    return IsValidKey(key) && keyDown[size_t(key)];
}

bool InputManager::GetKeyUp(KeyCode key) const
{
    return IsValidKey(key) && keyUp[size_t(key)];
}

float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    // On equal magnitudes the earlier axis in the list wins. An unknown name gives 0.
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.value) > std::fabs(result))
            result = axis.value;
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name != name)
            continue;
        // Only key axes have a meaningful raw state of -1, 0 or 1; mouse and joystick axes return
        // their value with sensitivity and, for joysticks, the dead zone applied.
        const float v = axis.type == InputAxis::kKeyOrMouseButton ? axis.rawValue : axis.value;
        if (std::fabs(v) > std::fabs(result))
            result = v;
    }
    return result;
}

// Replaces the stored movement and does not add to it, so the last call before ProcessInput
// counts.
void InputManager::SetMouseDelta(float x, float y, float wheel)
{
    mouseDelta[0] = x;
    mouseDelta[1] = y;
    mouseDelta[2] = wheel;
}

void InputManager::SetMousePosition(float x, float y)
{
    mousePosition[0] = x;
    mousePosition[1] = y;
}

// A joystick or axis that does not exist reads as 0, so axis settings may name devices out of
// range.
float InputManager::GetJoystickAxisValue(int joystick, int axisIndex) const
{
    if (joystick < 0 || joystick >= kJoystickCount || axisIndex < 0)
        return 0.0f;
    const std::vector<float>& values = joystickAxes[joystick];
    return size_t(axisIndex) < values.size() ? values[size_t(axisIndex)] : 0.0f;
}

void InputManager::SetJoystickAxisValue(int joystick, int axisIndex, float axisValue)
{
    // Values for an unknown joystick or axis are dropped; the arrays never grow here.
    if (joystick < 0 || joystick >= kJoystickCount || axisIndex < 0)
        return;
    std::vector<float>& values = joystickAxes[joystick];
    if (size_t(axisIndex) < values.size())
        values[size_t(axisIndex)] = axisValue;
}

void InputManager::SetCompositionCursorPos(float x, float y)
{
    compositionCursorPos[0] = x;
    compositionCursorPos[1] = y;
}

// May be called only once the manager table holds the input manager, because the entry is
// dereferenced directly.
InputManager& GetInputManager()
{
    return *static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager));
}
