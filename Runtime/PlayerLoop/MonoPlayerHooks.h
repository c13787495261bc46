#pragma once

// Gives the rows of the scripting classes in the engine's class list (TextAsset, MonoScript,
// MonoBehaviour, DelayedCallManager, MonoManager) their types and start-up callbacks. Runs
// before RegisterAllClasses; repeating it changes nothing.
void RegisterScriptingClasses();

// Everything the player needs of the scripting bridge, in one call the shell makes before the
// player initialises the engine: the scripting classes above, the scripting backend on the
// embedded runtime (Runtime/Mono/MonoScriptingBackend.h: starting the runtime also installs
// the runtime behind the script classes, script components and coroutines; cleaning up removes
// it before the runtime stops), and the behaviour calls (Invoke, messages), installed once the
// script assemblies have loaded.
void InstallMonoPlayerHooks();

// The player core's level state and settings behind the Application script API; part of
// InstallMonoPlayerHooks, and on its own for hosts that start the runtime themselves.
void InstallApplicationPlayerServices();
