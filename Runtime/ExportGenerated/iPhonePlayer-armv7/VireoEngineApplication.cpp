// Internal calls of VireoEngine.Application, in the order the managed class declares them.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/Screenshot.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Raises the quit request; the shell tests it after the frame and shuts the player down.
    // Before the managers exist there is no player to quit.
    void Application_CUSTOM_Quit()
    {
        if (InputManager* input = static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager)))
            input->SetShouldQuit(true);
    }

    // A name that would leave the documents folder is refused there with an error; the
    // script is not told.
    void Application_CUSTOM_CaptureScreenshot(ScriptingString* filename, int superSize)
    {
        QueueScreenshot(ScriptingStringToStdString(filename), superSize);
    }

    // The managed operation holds the caller's reference in its m_Ptr.
    ScriptingObject* Application_CUSTOM_RequestUserAuthorization(int mode)
    {
        AsyncOperation* operation = GetUserAuthorizationManager().RequestUserAuthorization(mode);
        MonoClass* klass = ToMono(GetMonoManager().FindClass("VireoEngine", "AsyncOperation"));
        MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, "m_Ptr") : nullptr;
        if (field == nullptr)
        {
            operation->Release();
            return nullptr;
        }
        MonoObject* managed = mono_object_new(mono_domain_get(), klass);
        void* pointer = operation;
        mono_field_set_value(managed, field, &pointer);
        return ToScripting(managed);
    }

    ScriptingBool Application_CUSTOM_HasUserAuthorization(int mode)
    {
        return GetUserAuthorizationManager().HasUserAuthorization(mode) ? 1 : 0;
    }

    void Application_CUSTOM_ReplyToUserAuthorizationRequest(ScriptingBool reply, ScriptingBool remember)
    {
        GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
    }

    int Application_CUSTOM_GetUserAuthorizationRequestMode_Internal()
    {
        return GetUserAuthorizationManager().GetPendingMask();
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__Quit, Application_CUSTOM_Quit)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__CaptureScreenshot, Application_CUSTOM_CaptureScreenshot)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__RequestUserAuthorization, Application_CUSTOM_RequestUserAuthorization)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__HasUserAuthorization, Application_CUSTOM_HasUserAuthorization)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__ReplyToUserAuthorizationRequest, Application_CUSTOM_ReplyToUserAuthorizationRequest)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__GetUserAuthorizationRequestMode_Internal, Application_CUSTOM_GetUserAuthorizationRequestMode_Internal)
