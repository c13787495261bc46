#pragma once

// Hands the physics classes' register functions and start-up callbacks to the engine's class
// list; called before RegisterEngineClassList.
void RegisterPhysicsClasses();
