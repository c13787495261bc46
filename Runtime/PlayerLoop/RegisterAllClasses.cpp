#include "Runtime/PlayerLoop/RegisterAllClasses.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Input/InputClasses.h"
#include "Runtime/Misc/MiscClasses.h"

void RegisterAllClasses()
{
    RegisterAnimationClasses();
    RegisterInputClasses();
    RegisterMiscClasses();
    RegisterEngineClassList();
}
