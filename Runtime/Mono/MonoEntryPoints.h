#pragma once

#include <string>
#include <vector>

// What the player uses of the scripting bridge: the managed runtime's start and stop, the
// behaviour managers and delayed calls that the player loop drives, and calls into managed
// code.
//
// Not built yet: the scripting issue replaces this pair of files. Until then there is no
// managed runtime and no script, so every update has nothing to run.

// The shell passes 1 and an empty text for the last two values. True when the root domain
// exists.
bool StartManagedRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder,
                         int mode, const char* extra);
void CleanupManagedRuntime();

// Every registered behaviour's Update, FixedUpdate and LateUpdate; the update manager's pass.
void BehaviourManagerUpdate();
void FixedBehaviourManagerUpdate();
void LateBehaviourManagerUpdate();
void UpdateManagerUpdate();

// Mode bits of delayed calls and coroutine continuations.
enum DelayedCallMode
{
    kDelayedCallFixedUpdate = 1,
    kDelayedCallUpdate = 2,
    kDelayedCallStartOfFrame = 4,
    kDelayedCallAfterLevelLoad = 16,
    kDelayedCallEndOfFrame = 32
};
// The delayed calls due now whose mode bits match the mask, in due-time order.
void DelayedCallManagerUpdate(int modeMask);

// Invokes the static managed method "Namespace.Class::Method" with int arguments; a managed
// exception is reported, not passed on.
void InvokeManagedStaticMethod(const char* qualifiedName, const int* intArguments, int count);

// One full collection of the managed heap, up to its highest generation.
void CollectManagedGarbage();
