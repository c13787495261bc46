#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Utilities/IntrusiveList.h"

class Object;
class AsyncOperation;
class Coroutine;
struct ScriptingObject;
struct ScriptingMethod;

// Script enumerators driven by the engine. Each step calls MoveNext, reads Current, and lets
// the yielded value decide when the next step runs (a delayed call, a completion callback, or
// the end of another coroutine). A record is reference counted: the step in progress, every
// pending continuation and briefly its creator each hold one, so it lives exactly as long as
// something will resume it. A managed VireoEngine.Coroutine may keep the record itself (not
// its work) alive beyond that. Main thread only.

typedef IntrusiveListNode<Coroutine> CoroutineListNode;

// A script component's running coroutines, in start order.
class CoroutineList
{
public:
    bool empty() const { return m_List.empty(); }
    Coroutine* front() { return empty() ? nullptr : m_List.front().owner; }
    void push_back(CoroutineListNode& node) { m_List.push_back(node); }
    int size() const { return int(m_List.size()); }
    // Each coroutine in start order; the function must not change the list.
    template<class F> void ForEach(F function)
    {
        if (empty())
            return;
        for (CoroutineListNode* node = &m_List.front(); node->owner != nullptr; node = node->next)
            function(*node->owner);
    }

private:
    IntrusiveList<Coroutine> m_List;
};

// What a yielded value is, as the continuation sees it.
enum CoroutineYieldKind
{
    kYieldOther = 0,
    kYieldWaitForSeconds,
    kYieldWaitForFixedUpdate,
    kYieldWaitForEndOfFrame,
    kYieldCoroutine,
    kYieldWWW,
    kYieldAsyncOperation
};

// What the coroutines read of the managed runtime; the bridge installs it at start-up.
// Every call into managed code logs its own exception and reports it through threw.
struct CoroutineRuntime
{
    // The enumerator's implementations of System.Collections.IEnumerator's MoveNext and
    // get_Current, or null.
    ScriptingMethod* (*findMoveNext)(ScriptingObject* enumerator);
    ScriptingMethod* (*findCurrent)(ScriptingObject* enumerator);
    bool (*moveNext)(ScriptingObject* enumerator, ScriptingMethod* method, Object* context, bool* threw);
    ScriptingObject* (*current)(ScriptingObject* enumerator, ScriptingMethod* method, Object* context, bool* threw);
    // A strong handle that keeps the enumerator alive.
    uint32_t (*newHandle)(ScriptingObject* object);
    void (*freeHandle)(uint32_t handle);
    const char* (*methodName)(ScriptingMethod* method);

    // The yielded value's kind, first match of: WaitForSeconds (or a subclass),
    // WaitForFixedUpdate, WaitForEndOfFrame, Coroutine, WWW, AsyncOperation.
    CoroutineYieldKind (*classify)(ScriptingObject* value);
    // The first field of a WaitForSeconds.
    float (*waitSeconds)(ScriptingObject* value);
    // The record a managed Coroutine points at (its first field).
    Coroutine* (*coroutineRecord)(ScriptingObject* value);
    // The native operation of a managed AsyncOperation, or null.
    AsyncOperation* (*asyncOperation)(ScriptingObject* value);
    // Registers the download's completion (callback, owner, record, clean-up). False when the
    // managed WWW has no native download.
    bool (*setDownloadCompletion)(ScriptingObject* www, void (*callback)(Object*, void*), Object* owner,
                                  Coroutine* record, void (*cleanup)(void*));
    // The downloads' polling callback, cancelled with the continuations; may be null.
    void (*downloadPollingCallback)(Object* object, void* userData);
    // A new managed VireoEngine.Coroutine pointing at the record, or null.
    ScriptingObject* (*newManagedCoroutine)(Coroutine* record);
};
void SetCoroutineRuntime(const CoroutineRuntime* runtime);
const CoroutineRuntime* GetCoroutineRuntime();

class Coroutine
{
public:
    // Runs one step: MoveNext, then the yielded value's continuation, or the waiter's resume
    // once the enumerator has finished.
    static void Run(Coroutine* coroutine);
    static void ProcessCurrent(Coroutine* coroutine);
    static void HandleYieldValue(Coroutine* coroutine, ScriptingObject* value);
    // The continuation of every delayed call, download and operation the record waits for.
    static void ContinueCallback(Object* object, void* userData);
    // Drops one reference; at zero the record is done, lets go of what it waits for and of
    // its waiter, and is freed unless a managed Coroutine still points at it.
    static void Release(void* userData);
    // The managed Coroutine's finaliser.
    static void ReleaseFromManaged(Coroutine* coroutine);
    // The same from any thread: the collector finalises on a thread of its own, where the
    // record must not be touched, so there the release waits for the main thread's next
    // delayed-call pass (ProcessPendingManagedReleases).
    static void ReleaseFromManagedOnAnyThread(Coroutine* coroutine);
    static void ProcessPendingManagedReleases();
    // After the managed runtime has shut down no finaliser runs any more: the records that
    // only a managed Coroutine kept (finished, no native reference left) are freed here.
    static void FreeRecordsKeptForManaged();
    // Records not yet freed.
    static size_t GetLiveRecordCount();

    bool IsDone() const { return m_DoneRunning; }
    int GetRefCount() const { return m_RefCount; }
    Object* GetBehaviour() const { return m_Behaviour; }
    ScriptingMethod* GetMethod() const { return m_CoroutineMethod; }
    ScriptingObject* GetEnumerator() const { return m_CoroutineEnumerator; }
    bool IsInList() const { return m_ListNode.IsInList(); }
    bool IsReferencedByManaged() const { return m_IsReferencedByManaged; }
    Coroutine* GetWaitingFor() const { return m_WaitingFor; }
    Coroutine* GetWaiter() const { return m_ContinueWhenFinished; }

private:
    friend Coroutine* CreateCoroutine(Object& behaviour, CoroutineList& list, ScriptingObject* enumerator,
                                      ScriptingMethod* method);
    friend ScriptingObject* WrapCoroutineForScripts(Coroutine* coroutine);
    friend void StopAllCoroutines(Object& behaviour, CoroutineList& list);

    Coroutine();
    ~Coroutine() {}
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    static void AsyncOperationContinueCallback(Object* object, void* userData);
    static void DropAsyncOperation(Coroutine* coroutine, bool clearCallback);
    static void Free(Coroutine* coroutine);
    void ContinueLater(float delay, int mode);

    CoroutineListNode m_ListNode;
    ScriptingObject* m_CoroutineEnumerator;
    uint32_t m_CoroutineEnumeratorHandle;
    ScriptingMethod* m_CoroutineMethod;
    ScriptingMethod* m_MoveNext;
    ScriptingMethod* m_Current;
    Object* m_Behaviour;
    int m_RefCount;
    bool m_IsReferencedByManaged;
    bool m_DoneRunning;
    Coroutine* m_ContinueWhenFinished;
    Coroutine* m_WaitingFor;
    AsyncOperation* m_AsyncOperation;
};

// The script component's side (its methods of the same names forward here; the behaviour is
// the script component, the list its coroutine list).
//
// Creates the record and runs its first step. Null when the enumerator lacks MoveNext or
// get_Current (logged) or when the coroutine finished in its first step.
Coroutine* CreateCoroutine(Object& behaviour, CoroutineList& list, ScriptingObject* enumerator,
                           ScriptingMethod* method);
// A record still running, wrapped in a new managed Coroutine; null otherwise.
ScriptingObject* WrapCoroutineForScripts(Coroutine* coroutine);
// The pending delayed continuations of coroutines started from a method of that name.
// Coroutines waiting for another coroutine, a download or an operation are not stopped.
void StopCoroutineByName(Object& behaviour, const char* name);

// The script API's starts. Both refuse (with an error on the behaviour) while the game object
// is missing or inactive; behaviourName names it in the error.
ScriptingObject* StartCoroutineFromEnumerator(Object& behaviour, CoroutineList& list, bool gameObjectActive,
                                              const char* behaviourName, ScriptingObject* enumerator);
// method is the script's method of that name (null: reported); invoke calls it with the
// optional argument and starts the coroutine when it returns an enumerator.
typedef Coroutine* InvokeMethodOrCoroutineFunction(Object& behaviour, ScriptingMethod* method,
                                                   ScriptingObject* argument);
ScriptingObject* StartCoroutineByName(Object& behaviour, bool gameObjectActive, const char* behaviourName,
                                      const char* name, ScriptingMethod* method, ScriptingObject* argument,
                                      InvokeMethodOrCoroutineFunction* invoke);
void StopAllCoroutines(Object& behaviour, CoroutineList& list);
