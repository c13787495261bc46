#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// Native threads that run managed code attach to the runtime first. At most
// kMaxAttachedScriptingThreads threads are attached through this table at once; a thread may
// attach several times and stays attached until it has detached as often.
enum { kMaxAttachedScriptingThreads = 4 };

// The runtime's thread, or null when every entry is used by another thread or the runtime is
// not running (nothing is attached then, and the caller must not run managed code).
ScriptingThread* AttachScriptingThread(ScriptingDomain* domain);
// False when the calling thread has no entry.
bool DetachScriptingThread();

// Whether managed code may run on the calling thread.
bool IsCurrentThreadAttachedToScripting();
