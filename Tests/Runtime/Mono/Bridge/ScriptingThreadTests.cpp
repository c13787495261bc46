/*
 * Checks how many threads may be attached to the scripting runtime at once, how attaches nest, and
 * that the main thread keeps its attachment. Worker threads attach and detach themselves and store
 * each outcome in locals of the test, which the test compares after joining them. A gate holds the
 * first group attached while one more thread tries to get in. Each test calls SharedMonoManager
 * before it asks for the root domain.
 */
#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    // Holds threads until released, so that several stay attached at once without sleeping.
    class Gate
    {
    public:
        void Wait()
        {
            // The predicate is tested under the lock before sleeping, so a thread that gets here
            // after Open returns at once instead of missing the notification.
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Changed.wait(lock, [this] { return m_Open; });
        }
        void Open()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Open = true;
            m_Changed.notify_all();
        }
        void Arrive()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Arrived;
            m_Changed.notify_all();
        }
        void WaitForArrivals(int count)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Changed.wait(lock, [&] { return m_Arrived >= count; });
        }

    private:
        std::mutex m_Mutex;
        // Serves both kinds of waiter, threads held at the gate and the test counting arrivals, so
        // every change uses notify_all: waking a single waiter could pick one whose condition is
        // still false.
        std::condition_variable m_Changed;
        bool m_Open = false;
        int m_Arrived = 0;
    };
}

TEST(ScriptingThreadTest, AtMostFourThreadsAreAttachedAtOnce)
{
    SharedMonoManager();
    Gate gate;
    std::vector<bool> attached(kMaxAttachedScriptingThreads, false);
    std::vector<bool> ranManagedCode(kMaxAttachedScriptingThreads, false);
    std::vector<std::thread> threads;
    for (int i = 0; i < kMaxAttachedScriptingThreads; ++i)
    {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, i]
        {
            attached[size_t(i)] = AttachScriptingThread(GetScriptingRootDomain()) != nullptr;
            ranManagedCode[size_t(i)] = IsCurrentThreadAttachedToScripting() &&
                                        ScriptingStringToStdString(CreateScriptingString("managed")) == "managed";
            // Arrives even if the attach failed, so a failure shows up in the expectations and
            // does not leave WaitForArrivals hanging.
            gate.Arrive();
            gate.Wait();
            DetachScriptingThread();
        });
    }
    gate.WaitForArrivals(kMaxAttachedScriptingThreads);

    // Both start as true, so the EXPECT_FALSE checks pass only if the thread really wrote false.
    bool fifthAttached = true;
    bool fifthRuntimeState = true;
    std::thread fifth([&]
    {
        fifthAttached = AttachScriptingThread(GetScriptingRootDomain()) != nullptr;
        fifthRuntimeState = IsCurrentThreadAttachedToScripting();
        EXPECT_FALSE(DetachScriptingThread()) << "it has no entry";
    });
    // The extra thread must finish before the gate opens, or a detaching thread could free an
    // entry for it.
    fifth.join();
    gate.Open();
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(std::vector<bool>(kMaxAttachedScriptingThreads, true), attached);
    EXPECT_EQ(std::vector<bool>(kMaxAttachedScriptingThreads, true), ranManagedCode);
    EXPECT_FALSE(fifthAttached);
    EXPECT_FALSE(fifthRuntimeState) << "nothing was attached";

    // The entries are free again.
    bool again = false;
    std::thread later([&]
    {
        again = AttachScriptingThread(GetScriptingRootDomain()) != nullptr;
        DetachScriptingThread();
    });
    later.join();
    EXPECT_TRUE(again);
}

TEST(ScriptingThreadTest, AThreadAttachedTwiceNeedsTwoDetaches)
{
    SharedMonoManager();
    std::vector<bool> states;
    std::vector<bool> detaches;
    std::thread worker([&]
    {
        // The states are in turn: not attached yet, same pointer from both attaches, still
        // attached after one detach, not attached after two. The third detach has nothing left to
        // undo and returns false.
        states.push_back(IsCurrentThreadAttachedToScripting());
        ScriptingThread* first = AttachScriptingThread(GetScriptingRootDomain());
        ScriptingThread* second = AttachScriptingThread(GetScriptingRootDomain());
        states.push_back(first != nullptr && first == second);
        detaches.push_back(DetachScriptingThread());
        states.push_back(IsCurrentThreadAttachedToScripting());
        detaches.push_back(DetachScriptingThread());
        states.push_back(IsCurrentThreadAttachedToScripting());
        detaches.push_back(DetachScriptingThread());
    });
    worker.join();
    EXPECT_EQ((std::vector<bool>{false, true, true, false}), states);
    EXPECT_EQ((std::vector<bool>{true, true, false}), detaches);
}

TEST(ScriptingThreadTest, TheMainThreadStaysAttachedAfterItsOwnDetach)
{
    SharedMonoManager();
    ASSERT_NE(nullptr, AttachScriptingThread(GetScriptingRootDomain()));
    // The attach and detach balance, yet this thread stays attached and can still create strings,
    // unlike a worker, whose last detach ends its attachment.
    EXPECT_TRUE(DetachScriptingThread());
    EXPECT_TRUE(IsCurrentThreadAttachedToScripting());
    EXPECT_EQ("still", ScriptingStringToStdString(CreateScriptingString("still")));
}
