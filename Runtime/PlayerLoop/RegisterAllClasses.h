#pragma once

#include "Runtime/BaseClasses/EngineClassList.h"

// Every library below the player registers its own classes into the one class list, then the
// list goes to the class registry. The scripting library's classes are filled in when the
// scripting backend is installed (RegisterScriptingClasses), before this runs.
void RegisterAllClasses();
