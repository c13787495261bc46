// Internal calls of VireoEngine.RenderSettings.
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Math/Color.h"

namespace
{
    // Forwards the ambient colour a script sets to the global render settings, reading it through
    // a pointer that must be valid.
    void RenderSettings_CUSTOM_INTERNAL_set_ambientLight(const ColorRGBAf* value)
    {
        GetRenderSettings().SetAmbientLight(*value);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_RenderSettings__INTERNAL_set_ambientLight, RenderSettings_CUSTOM_INTERNAL_set_ambientLight)
