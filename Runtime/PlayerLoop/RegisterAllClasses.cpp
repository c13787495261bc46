#include "Runtime/PlayerLoop/RegisterAllClasses.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Filters/Misc/FontClasses.h"
#include "Runtime/Input/InputClasses.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureClasses.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/MiscClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"

namespace
{
    // Textures read on the loading thread reach the device in the preload manager's step.
    const PreloadTextureHooks kTextureHooks = {&Texture2D::UploadQueuedTextures, nullptr, nullptr, nullptr, nullptr};

    // The frame counter font glyphs are stamped with.
    int CurrentFrame()
    {
        GameManager* time = GetManagerPtrFromTable(ManagerContext::kTimeManager);
        return time != nullptr ? static_cast<TimeManager*>(time)->GetFrameCount() : 0;
    }
}

void RegisterAllClasses()
{
    RegisterAnimationClasses();
    Font::SetFrameCounter(&CurrentFrame);
    RegisterInputClasses();
    RegisterAudioClasses();
    RegisterFontClasses();
    RegisterTextureClasses();
    SetPreloadTextureHooks(&kTextureHooks);
    RegisterMiscClasses();
    RegisterPhysicsClasses();
    RegisterEngineClassList();
}
