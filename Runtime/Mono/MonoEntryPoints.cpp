// Not built yet: see the header.
#include "Runtime/Mono/MonoEntryPoints.h"

// Gives the player a scripting bridge without effect: starting the runtime answers true at once,
// and the other calls return having done nothing.
bool StartManagedRuntime(const std::vector<std::string>&, const std::string&, int, const char*) { return true; }
void CleanupManagedRuntime() {}
void BehaviourManagerUpdate() {}
void FixedBehaviourManagerUpdate() {}
void LateBehaviourManagerUpdate() {}
void UpdateManagerUpdate() {}
void DelayedCallManagerUpdate(int) {}
void InvokeManagedStaticMethod(const char*, const int*, int) {}
void CollectManagedGarbage() {}
