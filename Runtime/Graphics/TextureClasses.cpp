/*
 * Connects the texture classes to the engine class list, then installs the blitter, the decoders
 * and the render texture reload function.
 */
#include "Runtime/Graphics/TextureClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageBlitter.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"

void RegisterTextureClasses()
{
    // Each entry supplies just its RegisterClass function; the three other callbacks stay null.
    // Texture3D has no entry here, in line with the note on its class.
    SetEngineClassCallbacks(ClassID_Texture, &Texture::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_Texture2D, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_Cubemap, &Cubemap::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_RenderTexture, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_LightmapSettings, &LightmapSettings::RegisterClass, nullptr, nullptr, nullptr);
    InstallImageBlitterForTextures();
    InstallTextureDecoders();
    // Hands the device a pointer to the RenderTexture function.
    GfxDevice::SetDependentResourcesReload(&RenderTexture::ReloadDeviceDependentResources);
}
