#include "Runtime/PlayerLoop/RegisterAllClasses.h"

#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Input/InputClasses.h"
#include "Runtime/Misc/MiscClasses.h"

void RegisterAllClasses()
{
    RegisterInputClasses();
    RegisterAudioClasses();
    RegisterMiscClasses();
    RegisterEngineClassList();
}
