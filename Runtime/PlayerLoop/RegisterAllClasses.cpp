#include "Runtime/PlayerLoop/RegisterAllClasses.h"

#include "Runtime/Input/InputClasses.h"
#include "Runtime/Misc/MiscClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"

void RegisterAllClasses()
{
    RegisterInputClasses();
    RegisterMiscClasses();
    RegisterPhysicsClasses();
    RegisterEngineClassList();
}
