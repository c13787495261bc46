#include "Runtime/Scripting/ScriptingThreads.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
    struct AttachedThread
    {
        bool used;
        ThreadID nativeThread;
        MonoThread* runtimeThread;
        int count;
        // A thread the runtime knew before it came here (the main thread) is not detached
        // from the runtime by its last detach: the runtime would lose a thread it still uses.
        bool attachedByTable;
    };

    AttachedThread gAttached[kMaxAttachedScriptingThreads];

    Mutex& AttachLock()
    {
        static Mutex lock;
        return lock;
    }

    AttachedThread* FindEntryOfCallingThread()
    {
        for (AttachedThread& entry : gAttached)
        {
            if (entry.used && CurrentThreadIsThread(entry.nativeThread))
                return &entry;
        }
        return nullptr;
    }
}

ScriptingThread* AttachScriptingThread(ScriptingDomain* domain)
{
    if (!IsManagedRuntimeRunning() || domain == nullptr)
        return nullptr;
    AutoLock lock(AttachLock());
    if (AttachedThread* entry = FindEntryOfCallingThread())
    {
        ++entry->count;
        return ToScripting(entry->runtimeThread);
    }
    for (AttachedThread& entry : gAttached)
    {
        if (entry.used)
            continue;
        entry.used = true;
        entry.nativeThread = GetCurrentThreadID();
        entry.attachedByTable = !IsCurrentThreadAttachedToScripting();
        entry.runtimeThread = mono_thread_attach(ToMono(domain));
        entry.count = 1;
        return ToScripting(entry.runtimeThread);
    }
    return nullptr;
}

bool DetachScriptingThread()
{
    AutoLock lock(AttachLock());
    AttachedThread* entry = FindEntryOfCallingThread();
    if (entry == nullptr)
        return false;
    if (--entry->count == 0)
    {
        if (entry->attachedByTable)
            mono_thread_detach(entry->runtimeThread);
        *entry = AttachedThread();
    }
    return true;
}

bool IsCurrentThreadAttachedToScripting()
{
    // The runtime's thread state exists only while it runs.
    return IsManagedRuntimeRunning() && mono_domain_get() != nullptr;
}
