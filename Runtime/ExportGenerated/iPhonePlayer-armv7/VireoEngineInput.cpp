// Internal calls of VireoEngine.Input, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCode.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Before the managers exist nothing is held.
    InputManager* Input()
    {
        // The slot is looked up again on every call instead of being cached, so a manager that
        // appears or goes away later is noticed. The cast checks nothing at run time:
        // kInputManager must hold an InputManager. The result may be null, and callers test it
        // before use.
        return static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager));
    }

    // False with an exception pending for a code outside the key sets.
    bool CheckKey(int key)
    {
        // Accepted codes run from 0 to kKeyCodeCount - 1. kKeyNone is not singled out here; the
        // callers test for it themselves.
        if (key < 0 || key >= kKeyCodeCount)
        {
            // Control comes back after the exception is raised, so the false result is what makes
            // the caller leave.
            RaiseVireoException("Invalid KeyCode enum.");
            return false;
        }
        return true;
    }

    // True while the key is held, and also when only its down event is reported.
    ScriptingBool Input_CUSTOM_GetKeyInt(int key)
    {
        // The order matters: the range check runs first, so a bad code raises the exception even
        // when there is no manager. kKeyNone then reads as not held, without an error.
        if (!CheckKey(key) || key == kKeyNone || Input() == nullptr)
            return 0;
        // Asking GetKeyDown as well means that a script that sees the key go down also sees it
        // held, even if GetKey is already false. The || binds tighter than the ?:, so both tests
        // decide between 1 and 0.
        return Input()->GetKey(key) || Input()->GetKeyDown(key) ? 1 : 0;
    }

    ScriptingBool Input_CUSTOM_GetKeyDownInt(int key)
    {
        if (!CheckKey(key) || key == kKeyNone || Input() == nullptr)
            return 0;
        // Only the down event counts here; a key that is merely still held gives 0.
        return Input()->GetKeyDown(key) ? 1 : 0;
    }

    ScriptingBool Input_CUSTOM_GetKeyUpInt(int key)
    {
        if (!CheckKey(key) || key == kKeyNone || Input() == nullptr)
            return 0;
        return Input()->GetKeyUp(key) ? 1 : 0;
    }

    float Input_CUSTOM_GetAxis(ScriptingString* axisName)
    {
        // Without a manager the axis rests at 0 and the name is not converted at all.
        return Input() != nullptr ? Input()->GetAxis(ScriptingStringToStdString(axisName)) : 0.0f;
    }

    float Input_CUSTOM_GetAxisRaw(ScriptingString* axisName)
    {
        return Input() != nullptr ? Input()->GetAxisRaw(ScriptingStringToStdString(axisName)) : 0.0f;
    }

    // Mouse buttons outside the key sets read false without an error.
    bool MouseKey(int button, int& key)
    {
        // Button 0 is kKeyMouse0, button 1 the code after it, and so on. The key is written even
        // when the result is false, so callers may use it only after a true result.
        key = kKeyMouse0 + button;
        // These are the limits of the key range shifted by kKeyMouse0, so the resulting key lies
        // between 0 and kKeyCodeCount - 1. The manager is tested here too, which lets callers use
        // Input() without a test of their own.
        return button >= -kKeyMouse0 && button < kKeyCodeCount - kKeyMouse0 && Input() != nullptr;
    }

    ScriptingBool Input_CUSTOM_GetMouseButton(int button)
    {
        int key;
        // MouseKey must stay on the left of &&: it fills in key, which is uninitialised until
        // then, and guards the calls that follow.
        return MouseKey(button, key) && (Input()->GetKey(key) || Input()->GetKeyDown(key)) ? 1 : 0;
    }

    ScriptingBool Input_CUSTOM_GetMouseButtonDown(int button)
    {
        int key;
        return MouseKey(button, key) && Input()->GetKeyDown(key) ? 1 : 0;
    }

    ScriptingBool Input_CUSTOM_GetMouseButtonUp(int button)
    {
        int key;
        return MouseKey(button, key) && Input()->GetKeyUp(key) ? 1 : 0;
    }

    Vector3f Input_Get_Custom_PropMousePosition()
    {
        if (Input() == nullptr)
            return Vector3f::zero;
        // Only the first two floats are read; z is always 0.
        const float* p = Input()->GetMousePosition();
        return Vector3f(p[0], p[1], 0.0f);
    }

    ScriptingString* Input_Get_Custom_PropInputString()
    {
        return CreateScriptingString(Input() != nullptr ? Input()->GetInputString() : std::string());
    }

    int Input_Get_Custom_PropTouchCount()
    {
        // Touches come from free functions, not from the InputManager, so this works without a
        // manager.
        return int(GetTouchCount());
    }

    Touch Input_CUSTOM_GetTouch(int index)
    {
        // Cleared first, because the touch is returned on the failing paths as well.
        Touch touch = {};
        // The negative test comes before the conversion to unsigned. With two touches, indices 0
        // and 1 pass and 2 is refused.
        if (index < 0 || unsigned(index) >= GetTouchCount())
        {
            RaiseVireoException("Index out of bounds.");
            return touch;
        }
        // A valid index can still fail, which is reported with a different exception.
        if (!GetTouch(unsigned(index), touch))
            RaiseVireoException("Internal error.");
        return touch;
    }

    void Input_Set_Custom_PropImeCompositionMode(int mode)
    {
        // Without a manager the mode is dropped, not remembered for later.
        if (Input() != nullptr)
            Input()->SetIMECompositionMode(mode);
    }

    ScriptingString* Input_Get_Custom_PropCompositionString()
    {
        return CreateScriptingString(Input() != nullptr ? Input()->GetCompositionString() : std::string());
    }

    void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f& value)
    {
        if (Input() != nullptr)
            Input()->SetCompositionCursorPos(value.x, value.y);
    }
}

// The first argument joins the managed class and method with two underscores, the second is the
// function bound to it. Those functions are visible in this file alone, so their registration has
// to stay here.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetKeyInt, Input_CUSTOM_GetKeyInt)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetKeyDownInt, Input_CUSTOM_GetKeyDownInt)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetKeyUpInt, Input_CUSTOM_GetKeyUpInt)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetAxis, Input_CUSTOM_GetAxis)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetAxisRaw, Input_CUSTOM_GetAxisRaw)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetMouseButton, Input_CUSTOM_GetMouseButton)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetMouseButtonDown, Input_CUSTOM_GetMouseButtonDown)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetMouseButtonUp, Input_CUSTOM_GetMouseButtonUp)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__get_mousePosition, Input_Get_Custom_PropMousePosition)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__get_inputString, Input_Get_Custom_PropInputString)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__get_touchCount, Input_Get_Custom_PropTouchCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__GetTouch, Input_CUSTOM_GetTouch)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__set_imeCompositionMode, Input_Set_Custom_PropImeCompositionMode)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__get_compositionString, Input_Get_Custom_PropCompositionString)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Input__INTERNAL_set_compositionCursorPos, Input_CUSTOM_INTERNAL_set_compositionCursorPos)
