#pragma once

#include <pthread.h>

// Identity of an engine thread. The main thread's identity is recorded once by the
// player's pre-initialisation; the memory manager and the log sink tell the main
// thread apart through it.
typedef pthread_t ThreadID;

inline ThreadID GetCurrentThreadID() { return pthread_self(); }
inline bool CurrentThreadIsThread(ThreadID thread) { return pthread_equal(pthread_self(), thread) != 0; }

// The recorded main-thread identity (the process's first thread until set otherwise).
ThreadID GetMainThreadID();
void SetMainThreadID(ThreadID thread);
bool CurrentThreadIsMainThread();
