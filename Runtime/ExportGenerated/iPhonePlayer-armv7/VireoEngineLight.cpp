// Internal calls of VireoEngine.Light, in the order the managed class declares them.
#include "Runtime/Camera/Light.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
    // The result may be null, so each call below tests it before touching the light.
    Light* Self(ScriptingObject* self)
    {
        return ScriptingObjectToNativeOrThrow<Light>(self);
    }

    void Light_Set_Custom_PropType(ScriptingObject* self, int type)
    {
        // The number is passed on without a range check or conversion here.
        if (Light* light = Self(self))
            light->SetType(type);
    }

    // The colour as stored, before the colour space and the intensity.
    void Light_CUSTOM_INTERNAL_get_color(ScriptingObject* self, ColorRGBAf* value)
    {
        // When no light is found, *value is left untouched, so the caller's variable keeps what it
        // held.
        if (Light* light = Self(self))
            *value = light->GetColor();
    }

    void Light_CUSTOM_INTERNAL_set_color(ScriptingObject* self, const ColorRGBAf* value)
    {
        // The colour is read only once the light is known to exist.
        if (Light* light = Self(self))
            light->SetColor(*value);
    }

    void Light_Set_Custom_PropIntensity(ScriptingObject* self, float value)
    {
        // Passed on as given; nothing is clamped at this level.
        if (Light* light = Self(self))
            light->SetIntensity(value);
    }
}

// Each managed accessor is paired with its function above; a new accessor needs a line here as
// well.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Light__set_type, Light_Set_Custom_PropType)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Light__INTERNAL_get_color, Light_CUSTOM_INTERNAL_get_color)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Light__INTERNAL_set_color, Light_CUSTOM_INTERNAL_set_color)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Light__set_intensity, Light_Set_Custom_PropIntensity)
