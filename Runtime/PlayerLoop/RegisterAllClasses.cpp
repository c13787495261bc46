#include "Runtime/PlayerLoop/RegisterAllClasses.h"

#include "Runtime/Input/InputClasses.h"
#include "Runtime/Misc/MiscClasses.h"

void RegisterAllClasses()
{
    RegisterInputClasses();
    RegisterMiscClasses();
    RegisterEngineClassList();
}
