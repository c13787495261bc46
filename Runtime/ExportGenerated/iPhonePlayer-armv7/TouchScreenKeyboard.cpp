// Internal calls of VireoEngine.TouchScreenKeyboard, VireoEngine.iPhoneKeyboard and the copy
// buffer of VireoEngine.GUIUtility. They act on the shell's one on-screen keyboard and copy
// buffer through the shell's services; VireoEngine.iPhone answers the device generation.
#include <string>
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "PlatformDependent/iOSPlayer/KeyboardHandle.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // The managed field order, passed by reference.
    struct KeyboardConstructorArguments
    {
        // Five 32-bit values, 20 bytes in all, read straight from the caller's struct: order and
        // width must match the managed declaration. The four after keyboardType are flags, a
        // non-zero value meaning true.
        uint32_t keyboardType;
        uint32_t autocorrection;
        uint32_t multiline;
        uint32_t secure;
        uint32_t alert;
    };

    // What the older keyboard object's record holds.
    struct LegacyKeyboardRecord
    {
        // Freed together with the record in iPhoneKeyboard_CUSTOM_Destroy.
        std::string text;
    };

    // Both managed classes keep their record's pointer as their first field, right after the
    // object header. The object is on the caller's stack for the call, so it does not move.
    template <class T>
    T*& RecordOf(ScriptingObject* self)
    {
        // Yields a reference to the field itself, so Destroy and the constructor helper can write
        // it as well as read it. With 4-byte pointers the header takes 8 bytes and the record
        // pointer sits at byte 8. self must not be null, and T must be the type that class stores,
        // as nothing here checks it.
        return *reinterpret_cast<T**>(reinterpret_cast<char*>(ToMono(self)) + sizeof(MonoObject));
    }

    // Null covers a null object as well as one whose handle was destroyed or not yet made, so the
    // property accessors need a single test.
    KeyboardHandle* HandleOf(ScriptingObject* self)
    {
        return self != nullptr ? RecordOf<KeyboardHandle>(self) : nullptr;
    }

    void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObject* self)
    {
        if (self == nullptr)
            return;
        KeyboardHandle*& handle = RecordOf<KeyboardHandle>(self);
        delete handle;
        // Clearing the field makes a second Destroy harmless, since deleting null does nothing,
        // and turns later property calls into the no-handle case.
        handle = nullptr;
    }

    void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(
        ScriptingObject* self, const KeyboardConstructorArguments* arguments, ScriptingString* text,
        ScriptingString* placeholder)
    {
        if (self == nullptr || arguments == nullptr)
            return;
        // The strings are converted into locals first, because the c_str pointers given to
        // KeyboardHandle must stay valid while its constructor runs.
        const std::string initialText = ScriptingStringToStdString(text);
        const std::string placeholderText = ScriptingStringToStdString(placeholder);
        KeyboardHandle*& handle = RecordOf<KeyboardHandle>(self);
        // Running the helper twice on one object frees the earlier handle; on a fresh object the
        // field is null and the delete does nothing.
        delete handle;
        handle = new KeyboardHandle(initialText.c_str(), int(arguments->keyboardType), arguments->autocorrection != 0,
                                    arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0,
                                    placeholderText.c_str());
    }

    ScriptingString* TouchScreenKeyboard_Get_Custom_PropText(ScriptingObject* self)
    {
        KeyboardHandle* handle = HandleOf(self);
        // Without a handle the text is empty rather than null.
        return CreateScriptingString(handle != nullptr ? handle->GetText() : std::string());
    }

    void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObject* self, ScriptingString* value)
    {
        // Without a handle the assignment is silently ignored.
        if (KeyboardHandle* handle = HandleOf(self))
            handle->SetText(ScriptingStringToStdString(value).c_str());
    }

    void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObject* self, ScriptingBool value)
    {
        if (KeyboardHandle* handle = HandleOf(self))
            handle->SetActive(value != 0);
    }

    ScriptingBool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObject* self)
    {
        KeyboardHandle* handle = HandleOf(self);
        // An object without a handle reports 0, that is, not done.
        return handle != nullptr && handle->IsDone() ? 1 : 0;
    }

    void iPhoneKeyboard_CUSTOM_Destroy(ScriptingObject* self)
    {
        if (self == nullptr)
            return;
        // The record type differs from TouchScreenKeyboard's; the template argument decides which
        // destructor the delete runs.
        LegacyKeyboardRecord*& record = RecordOf<LegacyKeyboardRecord>(self);
        delete record;
        record = nullptr;
    }

    ScriptingString* GUIUtility_Get_Custom_PropSystemCopyBuffer()
    {
        return CreateScriptingString(GetShellServices().getCopyBuffer());
    }

    void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingString* value)
    {
        GetShellServices().setCopyBuffer(ScriptingStringToStdString(value).c_str());
    }

    int iPhone_Get_Custom_PropGeneration() { return detectDeviceGeneration(); }
}

// The macros stand outside the unnamed namespace so that the Register_ functions have external
// linkage and the generated table can link to them.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_TouchScreenKeyboard__Destroy, TouchScreenKeyboard_CUSTOM_Destroy)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_TouchScreenKeyboard__TouchScreenKeyboard_InternalConstructorHelper,
                             TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_TouchScreenKeyboard__get_text, TouchScreenKeyboard_Get_Custom_PropText)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_TouchScreenKeyboard__set_text, TouchScreenKeyboard_Set_Custom_PropText)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_TouchScreenKeyboard__set_active, TouchScreenKeyboard_Set_Custom_PropActive)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_TouchScreenKeyboard__get_done, TouchScreenKeyboard_Get_Custom_PropDone)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_iPhoneKeyboard__Destroy, iPhoneKeyboard_CUSTOM_Destroy)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__get_systemCopyBuffer, GUIUtility_Get_Custom_PropSystemCopyBuffer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_GUIUtility__set_systemCopyBuffer, GUIUtility_Set_Custom_PropSystemCopyBuffer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_iPhone__get_generation, iPhone_Get_Custom_PropGeneration)
