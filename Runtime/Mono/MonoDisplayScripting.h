#pragma once

#include <cstddef>

// Rebuilds the scripts' display list (VireoEngine.Display.RecreateDisplays) from the native
// handles of the system's screens, in the system's order. Main thread; does nothing while no
// runtime is up.
void RecreateDisplaysInScripts(void* const* screens, size_t count);
