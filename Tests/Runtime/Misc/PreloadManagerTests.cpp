/*
 * Checks the order, threads and lifetimes of queued preload operations, driven mostly by scripted
 * operations that write what happens to them into a shared log. A test queues operations from the
 * main thread, pumps the manager with UpdatePreloading() or StepUntil() and compares the log with
 * the exact sequence expected. Perform() runs on the loading thread and integration on the main
 * thread, so state that both touch is locked or atomic. The callback rules are tested on a bare
 * operation without the manager. Hooks installed by a test are undone by the fixture's TearDown.
 */
#include <pthread.h>
#include <sched.h>
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadId.h"
#include "Tests/Runtime/Misc/PreloadTestSupport.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

namespace
{
    // What the operations of a test did, in order, from both threads.
    class EventLog
    {
    public:
        void Add(const std::string& event)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Events.push_back(event);
        }
        std::vector<std::string> Get()
        {
            // Returns a copy made under the lock, so a test can compare it while the loading
            // thread may still be adding events.
            std::lock_guard<std::mutex> lock(m_Mutex);
            return m_Events;
        }

    private:
        std::mutex m_Mutex;
        std::vector<std::string> m_Events;
    };

    // With integrate false the operation finishes inside Perform(); with true it stays unfinished
    // until IntegrateMainThread() runs, which lets a test hold the loading thread between the two.
    // It keeps a reference to the log, which must outlive it because even the destructor writes
    // there.
    class RecordingOperation : public PreloadManagerOperation
    {
    public:
        RecordingOperation(EventLog& log, const char* name, bool integrate = false)
            : m_Log(log), m_Name(name), m_Integrate(integrate), m_Allow(true), m_MustComplete(false), m_Performed(false),
              m_Destroyed(nullptr)
        {
        }
        ~RecordingOperation() override
        {
            m_Log.Add(m_Name + " destroyed");
            // Set after the event is logged, so a test that sees the flag also finds "destroyed"
            // in the log.
            if (m_Destroyed != nullptr)
                *m_Destroyed = true;
        }

        void Perform() override
        {
            m_Log.Add(m_Name + " perform");
            char name[32] = {0};
            // The name and stack size are taken here because only code running on the loading
            // thread can ask about it through pthread_self(). Both are stored before
            // SetFinished(), as tests read them once IsDone() is true.
            pthread_getname_np(pthread_self(), name, sizeof(name));
            m_ThreadName = name;
            pthread_attr_t attr;
            if (pthread_getattr_np(pthread_self(), &attr) == 0)
            {
                pthread_attr_getstacksize(&attr, &m_StackSize);
                pthread_attr_destroy(&attr);
            }
            if (!m_Integrate)
                SetFinished();
            // For an integrating operation this flag is how a test learns that Perform() has run,
            // since IsDone() is still false at that point.
            m_Performed = true;
        }
        void IntegrateMainThread() override
        {
            m_Log.Add(m_Name + " integrate");
            SetFinished();
        }
        bool HasIntegrateMainThread() override { return m_Integrate; }
        bool GetAllowSceneActivation() override { return m_Allow; }
        void SetAllowSceneActivation(bool allow) override { m_Allow = allow; }
        bool MustCompleteNextFrame() override { return m_MustComplete; }

        EventLog& m_Log;
        std::string m_Name;
        bool m_Integrate;
        std::atomic<bool> m_Allow;
        bool m_MustComplete;
        std::atomic<bool> m_Performed;
        // Optional flag owned by the test. It lives outside the operation so that it can still be
        // read after the operation is gone.
        std::atomic<bool>* m_Destroyed;
        std::string m_ThreadName;
        size_t m_StackSize = 0;
    };

    // A completion callback and clean-up that write into the log passed as user data.
    struct CallbackProbe
    {
        EventLog* log;
        std::string name;
        // Null both when the callback never ran and when it ran without an object; the log tells
        // the two apart.
        Object* seen = nullptr;
    };
    void ProbeCallback(Object* object, void* userData)
    {
        CallbackProbe* probe = static_cast<CallbackProbe*>(userData);
        probe->seen = object;
        probe->log->Add(probe->name + " callback");
    }
    void ProbeCleanup(void* userData)
    {
        CallbackProbe* probe = static_cast<CallbackProbe*>(userData);
        probe->log->Add(probe->name + " cleanup");
    }

    class PreloadManagerTest : public PreloadTestBase
    {
    protected:
        // The caller gets the creator's reference and must Release() it; the queue holds another
        // of its own. The priority is set before AddToQueue(), so the operation is never queued
        // with a different one.
        RecordingOperation* Queue(const char* name, bool integrate = false, int priority = 0)
        {
            RecordingOperation* operation = new RecordingOperation(m_Log, name, integrate);
            operation->SetPriority(priority);
            GetPreloadManager().AddToQueue(operation);
            return operation;
        }
        // Operations write here by reference. TearDown releases the preload manager before the
        // fixture, and this member with it, is destroyed.
        EventLog m_Log;
    };

    // A plain operation for the callback rules, which need no thread.
    class DoneOperation : public AsyncOperation
    {
    public:
        bool IsDone() override { return true; }
        float GetProgress() override { return 1.0f; }
    };

    // Scheduling calls with a range to map onto; the thread's default priority is 40.
    std::atomic<int> gSchedPriority{40};
    // With a default of 40, the 0 and 80 returned at the end give each level its own number: below
    // normal becomes (0 + 40) / 2 = 20 and the highest setting 80. The setter stores into
    // gSchedPriority, where the test reads the result.
    const ThreadSchedulingCalls kWideScheduling = {
        [](pthread_t, int* policy, int* priority) { *policy = SCHED_OTHER; *priority = gSchedPriority.load(); return 0; },
        [](pthread_t, int, int priority) { gSchedPriority = priority; return 0; },
        [](int) { return 0; },
        [](int) { return 80; },
    };

    void* gCapturedDomain = nullptr;
    // Atomic, like the detach count, because the backend is called on the loading thread while the
    // test reads them from the main thread.
    std::atomic<void*> gAttachedDomain{nullptr};
    std::atomic<int> gDetached{0};
    class DomainBackend : public ScriptingBackend
    {
    public:
        void* GetCurrentDomain() override { return gCapturedDomain; }
        void AttachThread(void* domain) override { gAttachedDomain = domain; }
        void DetachThread() override { ++gDetached; }
    } gDomainBackend;
}

// Having no object and having lost one are different cases: "none" still gets its callback, with
// null, while "destroyed" gets only the clean-up. The clean-up runs in all three cases.
TEST(AsyncOperationTest, CompletionCallbackRunsOnceAndSkipsADestroyedObject)
{
    EnsurePreloadTestModel();
    EventLog log;
    const struct { const char* name; bool giveObject; bool destroyObject; bool expectCallback; } cases[] = {
        {"live", true, false, true},
        {"destroyed", true, true, false},
        {"none", false, false, true},
    };
    for (const auto& c : cases)
    {
        Object* object = c.giveObject ? Object::CreateObjectOfClass(ClassID_PreloadTestAsset, 0, kMemBaseObject, kCreateObjectDefault) : nullptr;
        DoneOperation* operation = new DoneOperation();
        CallbackProbe probe{&log, c.name};
        operation->SetCompletionCallback(&ProbeCallback, object, &probe, &ProbeCleanup);
        EXPECT_TRUE(operation->HasCompletionCallback());
        if (c.destroyObject)
        {
            Object::DestroyObject(object);
            // Cleared so that the comparison with probe.seen below expects null, and so that the
            // destroyed object is not passed to DestroyObject() again.
            object = nullptr;
        }
        operation->InvokeCompletionCallback();
        // The second call must add nothing: the expected list holds each callback and clean-up
        // once.
        operation->InvokeCompletionCallback();
        EXPECT_FALSE(operation->HasCompletionCallback());
        EXPECT_EQ(object, probe.seen) << c.name;
        operation->Release();
        Object::DestroyObject(object);
    }
    const std::vector<std::string> expected = {"live callback", "live cleanup", "destroyed cleanup", "none callback", "none cleanup"};
    EXPECT_EQ(expected, log.Get());

    // Dropping an unfinished operation runs only the clean-up.
    DoneOperation* dropped = new DoneOperation();
    CallbackProbe probe{&log, "dropped"};
    dropped->SetCompletionCallback(&ProbeCallback, nullptr, &probe, &ProbeCleanup);
    dropped->CleanupCompletionCallback();
    dropped->CleanupCompletionCallback();
    dropped->Release();
    EXPECT_EQ("dropped cleanup", log.Get().back());
    // Five events come from the three cases above and one from here. A clean-up repeated by the
    // second call, or a callback, would make it seven.
    EXPECT_EQ(6u, log.Get().size());
}

TEST_F(PreloadManagerTest, LoadingThreadIsNamedWithItsStackAndBelowNormalPriority)
{
    // The scheduling calls, domain and backend must be in place before the first step, because
    // that step starts the thread, which then takes its priority and domain. The globals are reset
    // since they outlive a single run of the test.
    gSchedPriority = 40;
    SetThreadSchedulingCalls(&kWideScheduling);
    int domain = 0;
    gCapturedDomain = &domain;
    gAttachedDomain = nullptr;
    gDetached = 0;
    InstallScriptingBackend(&gDomainBackend);

    PreloadManager& manager = GetPreloadManager();
    EXPECT_EQ(2, manager.GetThreadPriority()) << "normal until the thread first starts";
    // Set only to show that it does not survive the start: the thread comes up with 1, not 4.
    manager.SetThreadPriority(4);
    RecordingOperation* operation = Queue("first");
    EXPECT_FALSE(operation->m_Performed) << "the thread starts on the next main-thread step";
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));

    EXPECT_EQ("VireoPreload", operation->m_ThreadName);
#if !defined(__SANITIZE_THREAD__) // ThreadSanitizer enlarges every thread's stack
    // 0x80000 is 524288 bytes, or 512 KiB.
    EXPECT_EQ(size_t(0x80000), operation->m_StackSize);
#endif
    EXPECT_EQ(1, manager.GetThreadPriority()) << "starting replaces a priority set before";
    EXPECT_EQ(20, gSchedPriority.load()) << "below normal: halfway between the minimum and the default";
    EXPECT_EQ(&domain, gAttachedDomain.load()) << "the domain captured on the main thread is attached on the thread";
    manager.SetThreadPriority(4);
    EXPECT_EQ(80, gSchedPriority.load());
    EXPECT_EQ(4, manager.GetThreadPriority());

    // The thread detaches on its way out, so it has to be stopped before the count is read.
    StopPreloadManager();
    EXPECT_EQ(1, gDetached.load());
    operation->Release();
}

// All three are queued before the first step starts the thread, so it cannot take "a" before "b"
// arrives. Then b goes first with 5, and a and c, tied at 0, keep their queue order.
TEST_F(PreloadManagerTest, HighestPriorityFirstThenQueueOrder)
{
    RecordingOperation* a = Queue("a", false, 0);
    RecordingOperation* b = Queue("b", false, 5);
    RecordingOperation* c = Queue("c", false, 0);
    ASSERT_TRUE(StepUntil([&] { return a->IsDone() && b->IsDone() && c->IsDone(); }));
    const std::vector<std::string> expected = {"b perform", "a perform", "c perform"};
    EXPECT_EQ(expected, m_Log.Get());
    for (RecordingOperation* operation : {a, b, c})
    {
        EXPECT_EQ(1.0f, operation->GetProgress());
        operation->Release();
    }
}

// An operation that may not activate yet keeps the loading thread waiting: nothing else is
// performed until activation is allowed.
TEST_F(PreloadManagerTest, WaitingForSceneActivationHoldsTheLoadingThread)
{
    RecordingOperation* waiting = Queue("waiting", true);
    // Early enough although the operation is already queued: the thread does not start before the
    // first step.
    waiting->SetAllowSceneActivation(false);
    RecordingOperation* next = Queue("next");
    ASSERT_TRUE(StepUntil([&] { return waiting->m_Performed.load(); }));
    // Nothing can be waited for when the point is that nothing happens, so a fixed number of steps
    // gives the thread ample chance to go wrong.
    for (int i = 0; i < 50; ++i)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(waiting->IsDone());
    EXPECT_FALSE(next->m_Performed);
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());

    waiting->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntil([&] { return next->IsDone(); }));
    const std::vector<std::string> expected = {"waiting perform", "waiting integrate", "next perform"};
    EXPECT_EQ(expected, m_Log.Get());
    waiting->Release();
    next->Release();
}

// One UpdatePreloading() call, not a StepUntil() loop, has to cover both the perform on the
// loading thread and the integration on the main thread.
TEST_F(PreloadManagerTest, MustCompleteNextFrameMakesTheFrameWait)
{
    RecordingOperation* operation = Queue("urgent", true);
    operation->m_MustComplete = true;
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();
}

TEST_F(PreloadManagerTest, QueueKeepsAReleasedOperationAliveUntilItsCallback)
{
    std::atomic<bool> destroyed{false};
    RecordingOperation* operation = Queue("released");
    operation->m_Destroyed = &destroyed;
    CallbackProbe probe{&m_Log, "released"};
    operation->SetCompletionCallback(&ProbeCallback, nullptr, &probe, &ProbeCleanup);
    // One reference belongs to the creator and one to the queue. After the Release() below only
    // the queue's is left, so the operation pointer must not be used again; the test watches the
    // flag instead.
    EXPECT_EQ(2, operation->GetRetainCount());
    operation->Release();
    ASSERT_TRUE(StepUntil([&] { return destroyed.load(); }));
    const std::vector<std::string> expected = {"released perform", "released callback", "released cleanup", "released destroyed"};
    EXPECT_EQ(expected, m_Log.Get());
}

// Stopping integrates the operation the thread waits with and drops the queued ones without
// their callbacks; a later operation starts the thread again.
TEST_F(PreloadManagerTest, StopDropsQueuedOperationsAndALaterOneRestartsTheThread)
{
    RecordingOperation* waiting = Queue("waiting", true);
    waiting->SetAllowSceneActivation(false);
    RecordingOperation* queued1 = Queue("queued1");
    RecordingOperation* queued2 = Queue("queued2");
    CallbackProbe probes[] = {{&m_Log, "waiting"}, {&m_Log, "queued1"}, {&m_Log, "queued2"}};
    waiting->SetCompletionCallback(&ProbeCallback, nullptr, &probes[0], &ProbeCleanup);
    queued1->SetCompletionCallback(&ProbeCallback, nullptr, &probes[1], &ProbeCleanup);
    queued2->SetCompletionCallback(&ProbeCallback, nullptr, &probes[2], &ProbeCleanup);
    // Waits until the thread is holding "waiting", so the other two are certainly still queued
    // when the manager stops.
    ASSERT_TRUE(StepUntil([&] { return waiting->m_Performed.load(); }));

    // "waiting" is integrated and gets its callback even though its activation was never allowed.
    // The queued ones are never performed and stay unfinished, yet their clean-up still runs, in
    // queue order.
    StopPreloadManager();
    const std::vector<std::string> expected = {"waiting perform", "waiting integrate", "waiting callback", "waiting cleanup",
                                               "queued1 cleanup", "queued2 cleanup"};
    EXPECT_EQ(expected, m_Log.Get());
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_FALSE(queued1->IsDone());
    EXPECT_EQ(1, queued1->GetRetainCount()) << "only the creator's reference is left";
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());

    RecordingOperation* later = Queue("later");
    ASSERT_TRUE(StepUntil([&] { return later->IsDone(); }));
    EXPECT_EQ("later perform", m_Log.Get().back());
    for (RecordingOperation* operation : {waiting, queued1, queued2, later})
        operation->Release();
}

TEST_F(PreloadManagerTest, LockPreloadingKeepsTheLoadingThreadOut)
{
    RecordingOperation* first = Queue("first", true);
    first->SetAllowSceneActivation(false);
    ASSERT_TRUE(StepUntil([&] { return first->m_Performed.load(); }));

    PreloadManager& manager = GetPreloadManager();
    // Taken only after "first" has been performed; an earlier lock would keep the thread from it
    // just as it does from "second", and the wait above would time out.
    manager.LockPreloading();
    RecordingOperation* second = Queue("second");
    first->SetAllowSceneActivation(true);
    for (int i = 0; i < 50; ++i)
        manager.UpdatePreloadingSingleStep(false);
    EXPECT_TRUE(first->IsDone()) << "integration goes on while locked";
    EXPECT_FALSE(second->m_Performed);
    EXPECT_TRUE(manager.IsLoadingOrQueued());
    // "second" stayed queued throughout the lock, so unlocking is enough for it to be performed.
    manager.UnlockPreloading();

    ASSERT_TRUE(StepUntil([&] { return second->IsDone(); }));
    const std::vector<std::string> expected = {"first perform", "first integrate", "second perform"};
    EXPECT_EQ(expected, m_Log.Get());
    first->Release();
    second->Release();
}

TEST_F(PreloadManagerTest, UnloadUnusedAssetsRunsTheCollectionOnTheMainThread)
{
    // Static so that the lambda below can reach it without a capture, and therefore cleared in
    // case the test is repeated in one process. Each pair holds the includeManaged argument and
    // whether the call came on the main thread.
    static std::vector<std::pair<bool, bool> > calls;
    calls.clear();
    SetUnloadUnusedAssetsFunction([](bool includeManaged) { calls.push_back({includeManaged, CurrentThreadIsMainThread()}); });
    AsyncOperation* operation = QueueUnloadUnusedAssets();
    EXPECT_EQ(0.0f, operation->GetProgress());
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    ASSERT_EQ(1u, calls.size());
    EXPECT_TRUE(calls[0].first) << "references held by managed objects count";
    EXPECT_TRUE(calls[0].second);
    EXPECT_EQ(1.0f, operation->GetProgress());
    operation->Release();
}
