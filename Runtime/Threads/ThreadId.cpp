#include "Runtime/Threads/ThreadId.h"

namespace
{
    // Static initialisation runs on the process's first thread, so this is a sound
    // default until the player records the identity itself.
    ThreadID gMainThreadID = pthread_self();
}

ThreadID GetMainThreadID() { return gMainThreadID; }
void SetMainThreadID(ThreadID thread) { gMainThreadID = thread; }
bool CurrentThreadIsMainThread() { return CurrentThreadIsThread(gMainThreadID); }
