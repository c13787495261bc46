// Internal calls of VireoEngine.CharacterController.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    // Forwards a script's motion vector to the native character controller and returns the result
    // of its Move as a plain int, or 0 when the controller cannot be resolved.
    int CharacterController_CUSTOM_INTERNAL_CALL_Move(ScriptingObject* self, const Vector3f* motion)
    {
        CharacterController* controller = ScriptingObjectToNativeOrThrow<CharacterController>(self);
        return controller != nullptr ? controller->Move(*motion) : 0;
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_CharacterController__INTERNAL_CALL_Move, CharacterController_CUSTOM_INTERNAL_CALL_Move)
