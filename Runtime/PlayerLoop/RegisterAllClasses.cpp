#include "Runtime/PlayerLoop/RegisterAllClasses.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Filters/Misc/FontClasses.h"
#include "Runtime/Input/InputClasses.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/TextureClasses.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/MiscClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"

namespace
{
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
    RegisterMiscClasses();
    RegisterPhysicsClasses();
    RegisterEngineClassList();
}
