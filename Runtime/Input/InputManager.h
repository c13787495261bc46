#pragma once

#include <bitset>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/KeyCode.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class InputManager;

// A named virtual axis that turns keys, mouse movement or a joystick axis into a value,
// smoothed between -1 and 1 for keys. A plain value, copied by value.
class InputAxis
{
public:
    enum Type
    {
        kKeyOrMouseButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2
    };

    InputAxis();
    virtual ~InputAxis() {}

    // One frame of the axis: input gives the key states, mouse movement and joystick values,
    // deltaTime the frame step.
    virtual void Update(const InputManager& input, float deltaTime);

    DECLARE_SERIALIZE_NO_PPTR(InputAxis)

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    KeyCode positiveButton;
    KeyCode negativeButton;
    KeyCode altPositiveButton;
    KeyCode altNegativeButton;
    // 0 merges every joystick.
    int joyNum;
    int type;
    float value;
    // -1, 0 or 1 for key axes; the unscaled source value otherwise.
    float rawValue;
    // Mouse: 0 x, 1 y, otherwise the scroll wheel. Joystick: the axis index 0 to 19.
    int axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

enum
{
    kJoystickCount = 12,
    kJoystickAxisCount = 20
};

// The input state of one frame and the configured axes. The touch module sets mouse buttons
// and the mouse; the player loop updates the axes and ends the frame. Main thread only.
class InputManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(InputManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::bitset<kKeyCodeCount> KeySet;

    explicit InputManager(MemLabelId label);
    ~InputManager() override;

    void CheckConsistency() override;
    // Drops every axis and builds the default ones.
    void Reset() override;

    // The class registry's initialisation and clean-up of class 13: the key-name tables.
    static void InitializeClass();
    static void CleanupClass();

    void ProcessInput();
    void InputEndFrame();
    // Every axis to 0, every key forgotten, every joystick axis and the mouse movement to 0.
    void ResetInputAxes();

    // Codes outside 1 to 569 are ignored: 0 is no key.
    void SetKeyState(KeyCode key, bool down);
    // Held this frame: still held, or went down (perhaps up again) during the frame. Codes
    // outside 1 to 569 answer false.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;

    // The value of largest magnitude among the axes of that name; 0 when none has it.
    float GetAxis(const std::string& name) const;
    // The same with the raw value of key axes.
    float GetAxisRaw(const std::string& name) const;

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    // x, y and the scroll wheel of this frame.
    const float* GetMouseDelta() const { return mouseDelta; }
    void SetMouseDelta(float x, float y, float wheel);
    // Screen pixels, origin at the bottom left.
    const float* GetMousePosition() const { return mousePosition; }
    void SetMousePosition(float x, float y);

    // 0 when either index is out of range.
    float GetJoystickAxisValue(int joystick, int axisIndex) const;
    void SetJoystickAxisValue(int joystick, int axisIndex, float axisValue);

    const std::string& GetInputString() const { return inputString; }
    std::string& GetCompositionString() { return compositionString; }
    void SetCompositionCursorPos(float x, float y);
    const float* GetCompositionCursorPos() const { return compositionCursorPos; }

    bool GetTextFieldInput() const { return textFieldInput; }
    void SetTextFieldInput(bool focused) { textFieldInput = focused; }
    int GetIMECompositionMode() const { return imeCompositionMode; }
    void SetIMECompositionMode(int mode) { imeCompositionMode = mode; }
    bool GetShouldQuit() const { return quitRequested; }
    void SetShouldQuit(bool quit) { quitRequested = quit; }

private:
    void MakeDefaultAxes();
    void MergeJoysticks();

    std::vector<InputAxis> m_Axes;
    KeySet keyHeld;
    KeySet keyDown;
    KeySet keyUp;
    float mouseDelta[3];
    float mousePosition[2];
    // Joystick 0 is the merge of joysticks 1 to 11.
    std::vector<float> joystickAxes[kJoystickCount];
    std::string inputString;
    std::string compositionString;
    float compositionCursorPos[2];
    bool textFieldInput;
    int imeCompositionMode;
    bool quitRequested;
};

InputManager& GetInputManager();
