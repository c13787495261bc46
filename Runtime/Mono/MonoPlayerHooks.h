#pragma once

// Puts the scripting bridge behind the player's scripting hooks (Runtime/Misc/Player.h):
// starting the runtime also installs the runtime behind the script classes, script components
// and coroutines; cleaning up removes it before the runtime stops. The shell calls it once,
// before the player initialises the engine.
void InstallMonoPlayerHooks();
