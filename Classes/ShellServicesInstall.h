#pragma once

// Hands the shell's presenting, GL context, display link, sensors, on-screen keyboard and copy
// buffer to the engine (Runtime/Utilities/ShellServices.h). Called once, before the player
// starts.
void InstallShellServices();
