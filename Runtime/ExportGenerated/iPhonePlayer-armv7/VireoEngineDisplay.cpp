// Internal calls of VireoEngine.Display, VireoEngine.SystemInfo and VireoEngine.Gizmos.
#include <cstdint>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Utilities/ShellServices.h"

namespace
{
    // VireoEngine.RenderBuffer: the first word stays as the caller filled it; the second holds
    // the surface's buffer, pointer-sized so it survives on 64-bit.
    struct ScriptingRenderBuffer
    {
        int32_t renderTextureInstanceID;
        void* buffer;
    };

    void Display_CUSTOM_GetSystemExtImpl(void* screen, int* width, int* height)
    {
        GetShellServices().getDisplaySystemSize(screen, width, height);
    }

    // The rendering size is the surface's size too.
    void Display_CUSTOM_GetRenderingExtImpl(void* screen, int* width, int* height)
    {
        GetShellServices().getDisplaySystemSize(screen, width, height);
    }

    void Display_CUSTOM_GetRenderingBuffersImpl(void* screen, ScriptingRenderBuffer* color, ScriptingRenderBuffer* depth)
    {
        void* colorBuffer = nullptr;
        void* depthBuffer = nullptr;
        GetShellServices().getDisplayRenderingBuffers(screen, &colorBuffer, &depthBuffer);
        if (color != nullptr)
            color->buffer = colorBuffer;
        if (depth != nullptr)
            depth->buffer = depthBuffer;
    }

    void Display_CUSTOM_SetRenderingResolutionImpl(void* screen, int width, int height)
    {
        GetShellServices().setDisplayRenderingResolution(screen, width, height);
    }

    int SystemInfo_Get_Custom_PropGraphicsShaderLevel()
    {
        return GetGraphicsCaps().shaderLevel;
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const void*, const void*) {}
    void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(const void*, float) {}
    void Gizmos_CUSTOM_INTERNAL_set_color(const void*) {}
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Display__GetSystemExtImpl, Display_CUSTOM_GetSystemExtImpl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Display__GetRenderingExtImpl, Display_CUSTOM_GetRenderingExtImpl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Display__GetRenderingBuffersImpl, Display_CUSTOM_GetRenderingBuffersImpl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Display__SetRenderingResolutionImpl, Display_CUSTOM_SetRenderingResolutionImpl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_SystemInfo__get_graphicsShaderLevel, SystemInfo_Get_Custom_PropGraphicsShaderLevel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gizmos__INTERNAL_CALL_DrawLine, Gizmos_CUSTOM_INTERNAL_CALL_DrawLine)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gizmos__INTERNAL_CALL_DrawSphere, Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Gizmos__INTERNAL_set_color, Gizmos_CUSTOM_INTERNAL_set_color)
