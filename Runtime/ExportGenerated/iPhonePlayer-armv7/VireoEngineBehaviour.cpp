// Internal calls of VireoEngine.Behaviour, in the order the managed class declares them.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    ScriptingBool Behaviour_Get_Custom_PropEnabled(ScriptingObject* self)
    {
        Behaviour* behaviour = ScriptingObjectToNativeOrThrow<Behaviour>(self);
        if (behaviour == nullptr)
            return 0;
        return behaviour->GetEnabled() ? 1 : 0;
    }

    // Through the virtual setter, which enters or leaves the behaviour managers.
    void Behaviour_Set_Custom_PropEnabled(ScriptingObject* self, ScriptingBool value)
    {
        Behaviour* behaviour = ScriptingObjectToNativeOrThrow<Behaviour>(self);
        if (behaviour == nullptr)
            return;
        behaviour->SetEnabled(value != 0);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Behaviour__get_enabled, Behaviour_Get_Custom_PropEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Behaviour__set_enabled, Behaviour_Set_Custom_PropEnabled)
