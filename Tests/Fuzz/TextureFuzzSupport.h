#pragma once

// Shared start-up of the texture fuzzers: the texture classes, a null device that still takes
// every upload, capabilities picked from the input.
#include <cstdint>
#include <cstdio>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureClasses.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

void LinkGlobalNewDelete() {}

inline int InitializeTextureFuzzing()
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    RegisterTextureClasses();
    RegisterClassCallbacks(ClassID_Texture, &Texture::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID_Texture2D, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID_Cubemap, &Cubemap::RegisterClass, nullptr, nullptr, nullptr);
    Object::RunClassRegistration();
    SetGfxDevice(CreateNullGfxDevice());
    gGraphicsCaps.hasCubeTextures = true;
    // A small largest texture keeps the stretched copies of a huge declared image cheap enough
    // for the time limit; the cap itself is the same at any size.
    gGraphicsCaps.maxTextureSize = 1024;
    return 0;
}

// Everything a script or the device may then ask of the texture.
inline void ExerciseTexture(Texture2D& t, std::uint8_t selector)
{
    gGraphicsCaps.npotSupport = selector % 3;
    t.Apply(false, false);
    (void)t.GetPixelBilinear(0, 0.7f, 0.3f);
    ColorRGBAf block[4];
    (void)t.GetPixels(0, 0, 2, 2, 0, block, 0);
    if (t.GetDataWidth() <= 512 && t.GetDataHeight() <= 512)
    {
        static ColorRGBA32 pixels[512 * 512];
        (void)t.GetPixels32(0, pixels);
    }
    t.UnloadFromGfxDevice(true);
}
