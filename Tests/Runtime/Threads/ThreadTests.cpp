/*
 * Runs real threads through Thread and checks naming, joining, quit requests, destruction, sleep
 * intervals and priorities. The small thread functions either spin until asked to quit, return at
 * once or record what they see, and CapturedOutput shows whether a test caused any reported text.
 * The fixture tests for priorities also start real threads, but swap the scheduling calls for
 * fakes that share one global state. Their fixture therefore resets that state before it installs
 * the fakes, and withdraws them only after the thread has been joined.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <sched.h>
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadId.h"
#include "Tests/Runtime/Threads/CapturedOutput.h"

namespace
{
    // Takes the Thread itself as data so that it can poll the quit flag. It ends only after a quit
    // request, which keeps the thread running for as long as a test needs; a join without that
    // request would not return.
    void* WaitForQuit(void* data)
    {
        Thread* thread = static_cast<Thread*>(data);
        while (!thread->IsQuitSignaled())
            sched_yield();
        return nullptr;
    }

    void* ReturnAtOnce(void*) { return nullptr; }

    struct Observed
    {
        // Larger than the 16 bytes, terminator included, that Linux allows for a thread name, so a
        // shortened name comes from the thread and not from this buffer.
        char name[32] = {};
        // Starts as the opposite of the expected value, so the check also fails if the function
        // did not run.
        bool onMainThread = true;
        int ran = 0;
    };

    // Writes plain fields without a lock. The test reads them only after WaitForExit, since the
    // join is what orders these writes before the reads.
    void* Observe(void* data)
    {
        Observed* observed = static_cast<Observed*>(data);
        pthread_getname_np(pthread_self(), observed->name, sizeof(observed->name));
        observed->onMainThread = CurrentThreadIsMainThread();
        observed->ran++;
        return nullptr;
    }

    // Waits for the running flag to drop without joining, so that the caller can then join a
    // function that has already returned.
    void WaitUntilFinished(const Thread& thread)
    {
        while (thread.IsRunning())
            sched_yield();
    }
}

TEST(Thread, RunsNamedOffTheMainThreadAndJoins)
{
    CapturedOutput output;
    Observed observed;
    Thread thread;
    thread.SetName("VireoLongThreadName"); // the system keeps 15 characters
    thread.Run(Observe, &observed, 0);
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(1, observed.ran);
    EXPECT_FALSE(observed.onMainThread);
    EXPECT_STREQ("VireoLongThread", observed.name);

    // Reset so that a count of 1 proves the second run on the same Thread object and is not left
    // over from the first.
    observed.ran = 0;
    thread.Run(Observe, &observed, 256 * 1024);
    thread.WaitForExit();
    EXPECT_EQ(1, observed.ran);
    EXPECT_EQ("", output.Text());
}

TEST(Thread, RunningAndQuitFlags)
{
    CapturedOutput output;
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    thread.Run(WaitForQuit, &thread);
    // Holds without a race: WaitForQuit cannot return before the quit request, which is made only
    // by the WaitForExit(true) below.
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true); // returns only because the quit request reached the function
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());

    thread.Run(ReturnAtOnce, nullptr); // a new run starts without the old request
    EXPECT_FALSE(thread.IsQuitSignaled());
    WaitUntilFinished(thread);
    // Joining with false leaves the quit flag down, as the next check shows; ReturnAtOnce needs no
    // request to end.
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ("", output.Text());
}

// The inner scope ends while WaitForQuit is still spinning, so it is up to the destructor to raise
// the quit request and join. The output is read after the scope because the report comes from the
// destructor.
TEST(Thread, DestroyedWithoutJoinReportsAndStillJoins)
{
    CapturedOutput output;
    {
        Thread thread;
        thread.SetName("Forgotten");
        thread.Run(WaitForQuit, &thread);
    }
    EXPECT_EQ(1, output.Count("***Thread 'Forgotten' was not cleaned up!***"));
    EXPECT_EQ(0, output.Count("Thread shouldn't be running anymore"));
}

TEST(Thread, NeverStartedOrJoinedIsSilent)
{
    CapturedOutput output;
    {
        Thread idle;
        idle.WaitForExit(true);
    }
    EXPECT_EQ("", output.Text());
}

TEST(Thread, SleepInterval)
{
    struct Case { double seconds; long wholeSeconds; long nanoseconds; };
    // The fraction becomes nanoseconds: 1.5 gives 1 second and 0.5 * 1000000000 = 500000000.
    const Case cases[] = {
        { 0.0, 0, 0 },
        { 1.5, 1, 500000000 },
        { 0.25, 0, 250000000 },
        { 2.0000001, 2, 0 },       // below a microsecond
        { 0.9999999999, 1, 0 },    // single precision rounds the whole part up
    };
    for (const Case& c : cases)
    {
        timespec interval = Thread::SleepInterval(c.seconds);
        EXPECT_EQ(c.wholeSeconds, (long)interval.tv_sec) << c.seconds;
        EXPECT_EQ(c.nanoseconds, (long)interval.tv_nsec) << c.seconds;
    }
    // Zero seconds returns at once rather than sleeping a rounded-up interval.
    const auto before = std::chrono::steady_clock::now();
    Thread::Sleep(0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
}

// Priorities through injected scheduling calls: a policy range of 15..47 with the thread
// created at 31.
namespace
{
    // A nonzero getError or setError makes the matching fake fail with that value, in the way
    // pthread calls return their error code instead of setting errno. setCalls counts only the
    // sets that succeeded.
    struct FakeScheduler
    {
        int priority = 31;
        int setCalls = 0;
        int getError = 0;
        int setError = 0;
    };
    FakeScheduler gFake;

    int FakeGet(pthread_t, int* policy, int* priority)
    {
        if (gFake.getError)
            return gFake.getError;
        *policy = SCHED_RR;
        *priority = gFake.priority;
        return 0;
    }

    int FakeSet(pthread_t, int policy, int priority)
    {
        // The policy has to come back exactly as FakeGet reported it: a priority change must not
        // alter the policy.
        EXPECT_EQ(SCHED_RR, policy);
        if (gFake.setError)
            return gFake.setError;
        gFake.setCalls++;
        gFake.priority = priority;
        return 0;
    }

    int FakeMin(int) { return 15; }
    int FakeMax(int) { return 47; }

    const ThreadSchedulingCalls kFakeCalls = { FakeGet, FakeSet, FakeMin, FakeMax };

    class ThreadPriorityTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gFake = FakeScheduler();
            SetThreadSchedulingCalls(&kFakeCalls);
        }
        void TearDown() override
        {
            // Tests may leave WaitForQuit spinning. It is joined here, while the fakes are still
            // installed and before the member is destroyed, because destroying an unjoined Thread
            // reports.
            if (thread.IsRunning())
                thread.WaitForExit(true);
            SetThreadSchedulingCalls(nullptr);
        }
        Thread thread;
    };
}

TEST_F(ThreadPriorityTest, MapsTheScaleOntoThePolicyRange)
{
    thread.Run(WaitForQuit, &thread);
    struct Case { int priority; int expected; };
    // Priority 1 lands halfway between the minimum and the default: 15 + (31 - 15) / 2 = 23. 4
    // gives the maximum, while 0 and 3 both give the minimum.
    const Case cases[] = { { 1, 23 }, { 3, 15 }, { 0, 15 }, { 4, 47 } };
    for (const Case& c : cases)
    {
        thread.SetPriority(static_cast<ThreadPriority>(c.priority));
        EXPECT_EQ(c.expected, gFake.priority) << c.priority;
        EXPECT_EQ(c.priority, thread.GetPriority());
        // Going back to normal makes each case a real change and shows that the default is
        // remembered. A default taken from the current priority would drift away from 31.
        thread.SetPriority(kNormalPriority);
        EXPECT_EQ(31, gFake.priority) << "back to the default after " << c.priority;
    }
}

TEST_F(ThreadPriorityTest, AppliesOnlyChanges)
{
    thread.SetPriority(kHighPriority); // not running: stored, applied at Run
    EXPECT_EQ(0, gFake.setCalls);
    thread.Run(WaitForQuit, &thread);
    EXPECT_EQ(47, gFake.priority);
    EXPECT_EQ(1, gFake.setCalls);

    thread.SetPriority(kHighPriority); // already requested
    EXPECT_EQ(1, gFake.setCalls);

    gFake.priority = 15; // already at the target: nothing to set
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(1, gFake.setCalls);
    EXPECT_EQ(kLowPriority, thread.GetPriority());

    thread.WaitForExit(true);
    thread.SetPriority(kNormalPriority); // joined: stored only
    EXPECT_EQ(1, gFake.setCalls);
}

// The set error is still in force when the get error is added. Exactly one report of the set call
// therefore also shows that a failed get stops before anything is set.
TEST_F(ThreadPriorityTest, ReportsFailedSystemCalls)
{
    thread.Run(WaitForQuit, &thread);
    CapturedOutput output;
    gFake.setError = EPERM;
    thread.SetPriority(kHighPriority);
    gFake.getError = ESRCH;
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(1, output.Count("pthread_setschedparam(m_Thread, policy, &param)"));
    EXPECT_EQ(1, output.Count("pthread_getschedparam(m_Thread, &policy, &param)"));
}

// Under the default policy every priority maps to the one the thread has.
TEST(Thread, SystemPoliciesAcceptEveryPriority)
{
    CapturedOutput output;
    Thread thread;
    thread.Run(WaitForQuit, &thread);
    // On Linux the default policy has a priority range of 0 to 0, so the minimum, the maximum and
    // the thread's own priority coincide.
    for (ThreadPriority p : { kHighPriority, kLowPriority, kBelowNormalPriority, kNormalPriority })
        thread.SetPriority(p);
    thread.WaitForExit(true);
    EXPECT_EQ("", output.Text());
}
