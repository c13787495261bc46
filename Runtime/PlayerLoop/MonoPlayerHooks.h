#pragma once

namespace Vireo { class GameObject; }
struct ScriptMessageArg;

// Gives the rows of the scripting classes in the engine's class list (TextAsset, MonoScript,
// MonoBehaviour, DelayedCallManager, MonoManager) their types and start-up callbacks. Runs
// before RegisterAllClasses; repeating it changes nothing.
void RegisterScriptingClasses();

// Everything the player needs of the scripting bridge, in one call the shell makes before the
// player initialises the engine: the scripting classes above; the player's scripting hooks
// (starting the runtime also installs the runtime behind the script classes, script
// components and coroutines; cleaning up removes it before the runtime stops); the behaviour
// calls (Invoke, messages), installed once the script assemblies have loaded; the loading
// thread's attachment to the runtime; and the sender of the native plug-ins' script messages.
void InstallMonoPlayerHooks();

// The script-message sender: for an active game object, calls the method of that name on
// every script component whose script has it, with the argument as a managed value; true when
// one had it (at once when a call destroyed the game object).
bool SendScriptMessage(Vireo::GameObject& target, const char* methodName, const ScriptMessageArg& argument);
