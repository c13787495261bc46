/*
 * Steps managed enumerators as coroutines: Run advances one, ProcessCurrent fetches what it
 * yielded, and HandleYieldValue hands the next resume to the delayed call manager, another
 * coroutine, a download or an asynchronous operation. Whoever holds a pending resume holds one
 * reference, given back through Release, and a record whose count reaches zero is done. The
 * managed Coroutine object is not counted; a flag keeps a finished record's memory until
 * ReleaseFromManaged. SetCoroutineRuntime has to come first, since CreateCoroutine makes no record
 * without the function table. The mutex guards only the queue of pending releases; the other state
 * has no lock and belongs to the main thread.
 */
#include "Runtime/Mono/Coroutine.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Stored as given and not copied, so the table must stay valid for as long as it is set.
    const CoroutineRuntime* gRuntime = nullptr;

    // Records whose managed Coroutine was finalised off the main thread.
    std::mutex gPendingReleasesMutex;
    std::vector<Coroutine*> gPendingReleases;
    // Lets ProcessPendingManagedReleases skip the mutex when nothing is queued. It is written only
    // under the mutex, so it stays in step with the vector.
    std::atomic<bool> gHasPendingReleases(false);

    // Every record not yet freed (main thread), so that none outlives the process unseen.
    std::unordered_set<Coroutine*>& LiveRecords()
    {
        // Allocated once and never deleted, so the set is still usable while static objects are
        // being destroyed.
        static std::unordered_set<Coroutine*>* records = new std::unordered_set<Coroutine*>();
        return *records;
    }

    // A null yield, WaitForSeconds and everything without a step of its own resume after the
    // update step, never in the frame they were yielded in.
    const int kNextFrameAfterUpdate = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;

    // Filter for StopCoroutineByName: callUserData is the record ContinueLater queued,
    // cancelUserData the wanted name. A record started from a bare enumerator has no method and so
    // matches no name.
    bool MethodNameMatches(void* callUserData, void* cancelUserData)
    {
        Coroutine* coroutine = static_cast<Coroutine*>(callUserData);
        const char* name = static_cast<const char*>(cancelUserData);
        if (coroutine->GetMethod() == nullptr || gRuntime == nullptr || gRuntime->methodName == nullptr)
            return false;
        const char* methodName = gRuntime->methodName(coroutine->GetMethod());
        return methodName != nullptr && std::strcmp(methodName, name) == 0;
    }
}

void SetCoroutineRuntime(const CoroutineRuntime* runtime)
{
    gRuntime = runtime;
}

const CoroutineRuntime* GetCoroutineRuntime()
{
    return gRuntime;
}

// The count starts at 1 for CreateCoroutine, which holds that reference across the first step and
// then releases it.
Coroutine::Coroutine()
    : m_ListNode(this)
    , m_CoroutineEnumerator(nullptr)
    , m_CoroutineEnumeratorHandle(0)
    , m_CoroutineMethod(nullptr)
    , m_MoveNext(nullptr)
    , m_Current(nullptr)
    , m_Behaviour(nullptr)
    , m_RefCount(1)
    , m_IsReferencedByManaged(false)
    , m_DoneRunning(false)
    , m_ContinueWhenFinished(nullptr)
    , m_WaitingFor(nullptr)
    , m_AsyncOperation(nullptr)
{
}

// The explicit destructor call pairs with the placement new in CreateCoroutine. The pointer must
// leave LiveRecords here, or FreeRecordsKeptForManaged would later read freed memory.
void Coroutine::Free(Coroutine* coroutine)
{
    LiveRecords().erase(coroutine);
    coroutine->~Coroutine();
    VIREO_FREE(kMemMono, coroutine);
}

void Coroutine::Run(Coroutine* coroutine)
{
    // Without the runtime nothing can step; the pending references still release normally.
    if (gRuntime == nullptr)
        return;
    // The step runs script code that may stop this very coroutine and drop the other references.
    // This temporary one keeps the record alive until moveNext returns.
    ++coroutine->m_RefCount;
    bool threw = false;
    bool more = gRuntime->moveNext(coroutine->m_CoroutineEnumerator, coroutine->m_MoveNext, coroutine->m_Behaviour, &threw);
    // Read before Release, which may free the record. During the first step the count is normally
    // 2, one from CreateCoroutine and one from above; a count of 1 means only the temporary
    // reference was left. After an exception the waiter is not resumed here; the final Release
    // lets it go.
    int count = coroutine->m_RefCount;
    Release(coroutine);
    // Nobody else held it: the record is gone or done.
    if (count == 1 || threw)
        return;

    if (more)
    {
        // StopAllCoroutines clears the behaviour, so a coroutine stopped during its own step does
        // not have its yielded value handled and schedules nothing more.
        if (coroutine->m_Behaviour != nullptr)
            ProcessCurrent(coroutine);
        return;
    }

    // The enumerator ran to its end, so the waiter resumes now. Both links are cut first: the
    // waiter's step may start a new wait, and this record's final Release must not release the
    // waiter again.
    if (Coroutine* waiter = coroutine->m_ContinueWhenFinished)
    {
        waiter->m_WaitingFor = nullptr;
        coroutine->m_ContinueWhenFinished = nullptr;
        if (waiter->m_Behaviour != nullptr)
            Run(waiter);
        // Gives back the reference taken when the wait began. If the waiter's step scheduled
        // another resume, the count went from 1 to 2 and returns to 1; otherwise it falls to 0 and
        // the waiter ends.
        Release(waiter);
    }
}

void Coroutine::ContinueLater(float delay, int mode)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
        return;
    // This reference belongs to the delayed call, which gets Release as its cleanup function. When
    // there is no manager none is taken, so the coroutine ends once its current holders let go.
    ++m_RefCount;
    calls->CallDelayed(&ContinueCallback, m_Behaviour, delay, this, 0.0F, &Release, mode);
}

void Coroutine::ProcessCurrent(Coroutine* coroutine)
{
    bool threw = false;
    ScriptingObject* value =
        gRuntime->current(coroutine->m_CoroutineEnumerator, coroutine->m_Current, coroutine->m_Behaviour, &threw);
    if (threw)
        return;
    if (value == nullptr)
    {
        coroutine->ContinueLater(0.0F, kNextFrameAfterUpdate);
        return;
    }
    HandleYieldValue(coroutine, value);
}

void Coroutine::HandleYieldValue(Coroutine* coroutine, ScriptingObject* value)
{
    Object* owner = coroutine->m_Behaviour;
    int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    // Cases that break out of the switch share the next-frame resume at the bottom; cases that
    // return have already settled how, or whether, the coroutine continues.
    switch (gRuntime->classify(value))
    {
        case kYieldWaitForSeconds:
            coroutine->ContinueLater(gRuntime->waitSeconds(value), kNextFrameAfterUpdate);
            return;
        case kYieldWaitForFixedUpdate:
            coroutine->ContinueLater(0.0F, DelayedCallManager::kRunFixedFrameRate);
            return;
        case kYieldWaitForEndOfFrame:
            coroutine->ContinueLater(0.0F, DelayedCallManager::kEndOfFrame);
            return;
        case kYieldCoroutine:
        {
            Coroutine* awaited = gRuntime->coroutineRecord(value);
            // A managed Coroutine that points at no record has nothing to wait for.
            if (awaited == nullptr)
                break;
            // A finished record can still be here because its managed object keeps it. Its waiter
            // continues at once, inside this call, without losing a frame.
            if (awaited->m_DoneRunning)
            {
                ContinueCallback(owner, coroutine);
                return;
            }
            // There is one waiter slot. A second waiter is neither scheduled nor given a
            // reference, so it ends instead of resuming later.
            if (awaited->m_ContinueWhenFinished != nullptr)
            {
                VIREO_REPORT("Another coroutine is already waiting for this coroutine!\n"
                             "Currently only one coroutine can wait for another coroutine!",
                             kReportLog, ownerID);
                return;
            }
            // The awaited record's m_ContinueWhenFinished owns this reference. m_WaitingFor is an
            // uncounted back pointer, there so that a waiter that ends or is stopped can clear the
            // slot.
            ++coroutine->m_RefCount;
            awaited->m_ContinueWhenFinished = coroutine;
            coroutine->m_WaitingFor = awaited;
            return;
        }
        case kYieldWWW:
        {
            if (gRuntime->setDownloadCompletion == nullptr)
                return;
            // The reference is taken before registering, because Release is handed over as the
            // cleanup. If registration is refused, only the count added here is taken back.
            ++coroutine->m_RefCount;
            if (!gRuntime->setDownloadCompletion(value, &ContinueCallback, owner, coroutine, &Release))
                --coroutine->m_RefCount;
            return;
        }
        case kYieldAsyncOperation:
        {
            AsyncOperation* operation = gRuntime->asyncOperation(value);
            if (operation == nullptr)
                break;
            if (operation->IsDone())
            {
                coroutine->ContinueLater(0.0F, kNextFrameAfterUpdate);
                return;
            }
            // An operation has a single callback slot, and overwriting it would strand the first
            // coroutine. The second one carries on next frame without waiting.
            if (operation->HasCompletionCallback())
            {
                VIREO_REPORT("This asynchronous operation is already being yielded from another coroutine. An "
                             "asynchronous operation can only be yielded once.",
                             kReportError, ownerID);
                coroutine->ContinueLater(0.0F, kNextFrameAfterUpdate);
                return;
            }
            // References go both ways: the callback holds one on the coroutine, returned by
            // Release, and the coroutine holds one on the operation, returned by
            // DropAsyncOperation. The second keeps m_AsyncOperation valid for clearing the
            // callback later.
            ++coroutine->m_RefCount;
            operation->SetCompletionCallback(&AsyncOperationContinueCallback, owner, coroutine, &Release);
            operation->Retain();
            coroutine->m_AsyncOperation = operation;
            return;
        }
        case kYieldOther:
            break;
    }
    coroutine->ContinueLater(0.0F, kNextFrameAfterUpdate);
}

// Steps the record only if the object is still its behaviour. StopAllCoroutines sets that to null,
// so a late callback is reported and runs no script.
void Coroutine::ContinueCallback(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (object != coroutine->m_Behaviour || object == nullptr)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    Run(coroutine);
}

// The operation has let go of its callback: forget it before resuming, so the record never
// clears a callback another coroutine registered later.
void Coroutine::AsyncOperationContinueCallback(Object* object, void* userData)
{
    DropAsyncOperation(static_cast<Coroutine*>(userData), false);
    ContinueCallback(object, userData);
}

void Coroutine::DropAsyncOperation(Coroutine* coroutine, bool clearCallback)
{
    AsyncOperation* operation = coroutine->m_AsyncOperation;
    if (operation == nullptr)
        return;
    // The field is cleared first, so a repeated call does nothing. The callback is cleared while
    // our reference still holds the operation, since Release may be what destroys it.
    coroutine->m_AsyncOperation = nullptr;
    if (clearCallback)
        operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    operation->Release();
}

void Coroutine::Release(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0)
        return;

    // Set even when the memory stays for the managed object, because a later yield on this record
    // reads it to continue at once.
    coroutine->m_DoneRunning = true;
    // Reaching this with a waiter means the enumerator did not finish normally, so the waiter is
    // released without being run. If A waits for B and B for C, ending C can end B and then A
    // through this recursion.
    if (Coroutine* waiter = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        Release(waiter);
    }
    // This record was itself waiting. The slot pointing here is only emptied, not released, as the
    // count is already zero.
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        awaited->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    coroutine->m_ListNode.RemoveFromList();
    DropAsyncOperation(coroutine, true);
    if (coroutine->m_CoroutineEnumeratorHandle != 0 && gRuntime != nullptr && gRuntime->freeHandle != nullptr)
        gRuntime->freeHandle(coroutine->m_CoroutineEnumeratorHandle);
    coroutine->m_CoroutineEnumeratorHandle = 0;
    coroutine->m_CoroutineEnumerator = nullptr;
    // With the flag set, the managed object still points at the record, so it stays allocated with
    // a count of zero until ReleaseFromManaged.
    if (!coroutine->m_IsReferencedByManaged)
        Free(coroutine);
}

void Coroutine::ReleaseFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->m_IsReferencedByManaged)
        return;
    // The coroutine is still in use. Clearing the flag is enough, because the last Release will
    // then free the record.
    if (coroutine->m_RefCount > 0)
    {
        coroutine->m_IsReferencedByManaged = false;
        return;
    }
    if (coroutine->IsInList())
        ErrorString("coroutine->IsInList()");
    coroutine->m_ListNode.RemoveFromList();
    Free(coroutine);
}

// Freeing a record touches the behaviour's list and LiveRecords, neither of which is locked. Other
// threads therefore only queue the pointer, and ProcessPendingManagedReleases does the work.
void Coroutine::ReleaseFromManagedOnAnyThread(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (CurrentThreadIsMainThread())
    {
        ReleaseFromManaged(coroutine);
        return;
    }
    std::lock_guard<std::mutex> lock(gPendingReleasesMutex);
    gPendingReleases.push_back(coroutine);
    gHasPendingReleases.store(true, std::memory_order_release);
}

void Coroutine::ProcessPendingManagedReleases()
{
    if (!gHasPendingReleases.load(std::memory_order_acquire))
        return;
    std::vector<Coroutine*> pending;
    {
        std::lock_guard<std::mutex> lock(gPendingReleasesMutex);
        // Swapping keeps the lock short: other threads can queue more while the taken records are
        // released outside it.
        pending.swap(gPendingReleases);
        gHasPendingReleases.store(false, std::memory_order_release);
    }
    for (Coroutine* coroutine : pending)
        ReleaseFromManaged(coroutine);
}

// Frees finished records that were waiting only for their managed object; those with a count above
// zero are left alone. No managed Coroutine may release its record afterwards, as the pointer is
// then stale.
void Coroutine::FreeRecordsKeptForManaged()
{
    ProcessPendingManagedReleases();
    std::vector<Coroutine*> kept;
    // Collected first because Free erases from the set being walked here.
    for (Coroutine* coroutine : LiveRecords())
        if (coroutine->m_RefCount <= 0)
            kept.push_back(coroutine);
    for (Coroutine* coroutine : kept)
    {
        coroutine->m_ListNode.RemoveFromList();
        Free(coroutine);
    }
}

size_t Coroutine::GetLiveRecordCount()
{
    return LiveRecords().size();
}

Coroutine* CreateCoroutine(Object& behaviour, CoroutineList& list, ScriptingObject* enumerator, ScriptingMethod* method)
{
    ScriptingMethod* moveNext = nullptr;
    ScriptingMethod* current = nullptr;
    if (gRuntime != nullptr && enumerator != nullptr)
    {
        moveNext = gRuntime->findMoveNext(enumerator);
        current = gRuntime->findCurrent(enumerator);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        const char* name = method != nullptr && gRuntime != nullptr ? gRuntime->methodName(method) : nullptr;
        if (name != nullptr)
            VIREO_REPORT(FormatString("Coroutine '%s' couldn't be started!", name), kReportLog, behaviour.GetInstanceID());
        else
            VIREO_REPORT("Coroutine couldn't be started!", kReportLog, behaviour.GetInstanceID());
        return nullptr;
    }

    void* memory = VIREO_MALLOC(kMemMono, sizeof(Coroutine));
    if (memory == nullptr)
        return nullptr;
    Coroutine* coroutine = new (memory) Coroutine();
    LiveRecords().insert(coroutine);
    coroutine->m_CoroutineEnumerator = enumerator;
    // A handle of 0 stands for none, and Release then skips freeHandle.
    coroutine->m_CoroutineEnumeratorHandle = gRuntime->newHandle != nullptr ? gRuntime->newHandle(enumerator) : 0;
    coroutine->m_CoroutineMethod = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_Behaviour = &behaviour;
    // Linked before the first step, so that a StopAllCoroutines called from inside that step finds
    // this record.
    list.push_back(coroutine->m_ListNode);

    Coroutine::Run(coroutine);
    // The first step has already run. A count of 1 means nothing holds a pending resume, so
    // Release ends the record and the caller gets null; a single delayed call makes it 2, and the
    // record is returned holding 1. The count is read first because Release may free the record.
    int count = coroutine->m_RefCount;
    Coroutine::Release(coroutine);
    return count < 2 ? nullptr : coroutine;
}

ScriptingObject* WrapCoroutineForScripts(Coroutine* coroutine)
{
    if (coroutine == nullptr || gRuntime == nullptr || gRuntime->newManagedCoroutine == nullptr)
        return nullptr;
    ScriptingObject* managed = gRuntime->newManagedCoroutine(coroutine);
    // Set only once the managed object exists; otherwise the finished record would be kept for an
    // owner that never releases it.
    if (managed != nullptr)
        coroutine->m_IsReferencedByManaged = true;
    return managed;
}

// Works by cancelling the behaviour's queued ContinueCallback calls whose record passes
// MethodNameMatches.
void StopCoroutineByName(Object& behaviour, const char* name)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr || name == nullptr)
        return;
    calls->CancelCallDelayed(&behaviour, &Coroutine::ContinueCallback, &MethodNameMatches, const_cast<char*>(name));
}

ScriptingObject* StartCoroutineFromEnumerator(Object& behaviour, CoroutineList& list, bool gameObjectActive,
                                              const char* behaviourName, ScriptingObject* enumerator)
{
    if (behaviourName == nullptr)
        behaviourName = "";
    if (!gameObjectActive)
    {
        ErrorStringWithInstanceID(
            FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", behaviourName),
            behaviour.GetInstanceID());
        return nullptr;
    }
    // The null method means this coroutine cannot be found by name later.
    return WrapCoroutineForScripts(CreateCoroutine(behaviour, list, enumerator, nullptr));
}

ScriptingObject* StartCoroutineByName(Object& behaviour, bool gameObjectActive, const char* behaviourName,
                                      const char* name, ScriptingMethod* method, ScriptingObject* argument,
                                      InvokeMethodOrCoroutineFunction* invoke)
{
    if (name == nullptr)
        name = "";
    if (behaviourName == nullptr)
        behaviourName = "";
    if (!gameObjectActive)
    {
        ErrorStringWithInstanceID(
            FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                         behaviourName),
            behaviour.GetInstanceID());
        return nullptr;
    }
    if (method == nullptr || invoke == nullptr)
    {
        ErrorStringWithInstanceID(FormatString("Coroutine '%s' couldn't be started!", name), behaviour.GetInstanceID());
        return nullptr;
    }
    return WrapCoroutineForScripts(invoke(behaviour, method, argument));
}

void StopAllCoroutines(Object& behaviour, CoroutineList& list)
{
    if (list.empty())
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
    {
        DelayedCallManager::DelayedCall* polling = gRuntime != nullptr ? gRuntime->downloadPollingCallback : nullptr;
        // Delayed calls go first, together with the download polling ones. The loop below then
        // deals with records still linked, such as those waiting for a coroutine or an operation.
        calls->CancelCallDelayed2(&behaviour, &Coroutine::ContinueCallback, polling);
    }
    // Each turn unlinks the front first, so releases that unlink other records are harmless.
    while (Coroutine* coroutine = list.front())
    {
        coroutine->m_ListNode.RemoveFromList();
        // Marks the record as stopped. One that is in the middle of its step takes neither branch
        // below; Run sees the null behaviour when the step returns and schedules nothing.
        coroutine->m_Behaviour = nullptr;
        // The awaited record's slot held the reference, so it is emptied before that reference is
        // released here, or the awaited record would release it again when it ends.
        if (Coroutine* awaited = coroutine->m_WaitingFor)
        {
            awaited->m_ContinueWhenFinished = nullptr;
            coroutine->m_WaitingFor = nullptr;
            Coroutine::Release(coroutine);
        }
        else if (coroutine->m_AsyncOperation != nullptr)
        {
            // The operation's callback goes too, or it would release the record a second time.
            Coroutine::DropAsyncOperation(coroutine, true);
            Coroutine::Release(coroutine);
        }
    }
}
