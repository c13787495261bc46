#include "Runtime/PlayerLoop/RegisterAllClasses.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Input/InputClasses.h"
#include "Runtime/Misc/MiscClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"

void RegisterAllClasses()
{
    RegisterAnimationClasses();
    RegisterInputClasses();
    RegisterMiscClasses();
    RegisterPhysicsClasses();
    RegisterEngineClassList();
}
