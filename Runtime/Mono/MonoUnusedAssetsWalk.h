#pragma once

// The managed half of the unused-asset collection. The runtime (Mono 6.8) has no liveness
// walk of its own, so this one follows object references by reflection: from the static
// fields of every class outside the core library, and from each script component's managed
// object and its coroutines' enumerators. Each engine object it reaches is marked by its
// instance ID. Installs the collection's scripting hooks.
void InstallMonoUnusedAssetsHooks();
