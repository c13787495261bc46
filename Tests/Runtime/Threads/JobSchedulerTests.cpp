/*
 * Exercises job groups from reservation to release: BeginGroup reserves a slot with a maximum job
 * count, SubmitJob fills it, and WaitForGroup blocks until the jobs are done and frees the slot.
 * The tests cover running without workers, several worker counts, concurrent submitters, waking a
 * worker, and the refusals and clamping at the limits. RunGroup is the shared round trip, and
 * CapturedOutput shows which reports were written, or that none were.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/ThreadId.h"
#include "Tests/Runtime/Threads/CapturedOutput.h"

namespace
{
    // The pointer carries an integer, not an address: 21 goes in and 42 comes back.
    void* Double(void* data) { return (void*)((intptr_t)data * 2); }

    struct OrderedJob
    {
        std::vector<int>* order;
        int index;
        ThreadID submitter;
        bool onSubmitter;
    };

    void* RecordOrder(void* data)
    {
        OrderedJob* job = static_cast<OrderedJob*>(data);
        job->order->push_back(job->index);
        job->onSubmitter = CurrentThreadIsThread(job->submitter);
        // The offset keeps the result of job 0 apart from a null slot that was never written.
        return (void*)(intptr_t)(job->index + 100);
    }

    // Runs one group of count jobs; answers whether every result came back.
    bool RunGroup(JobScheduler& scheduler, int count)
    {
        JobScheduler::JobGroupID group = scheduler.BeginGroup(count);
        if (group < 0)
            return false;
        // Sized once and not resized, because the scheduler stores results through pointers to
        // these elements.
        std::vector<void*> results(count, nullptr);
        for (int i = 0; i < count; ++i)
        {
            // Inputs start at 1, so the expected results are 2, 4, 6 and so on; a slot left null
            // cannot pass the check below.
            if (!scheduler.SubmitJob(group, Double, (void*)(intptr_t)(i + 1), &results[i]))
                return false;
        }
        scheduler.WaitForGroup(group);
        for (int i = 0; i < count; ++i)
        {
            if (results[i] != (void*)(intptr_t)(2 * (i + 1)))
                return false;
        }
        return true;
    }
}

TEST(JobScheduler, WithoutWorkersRunsJobsOnTheSubmitterInOrder)
{
    CapturedOutput output;
    JobScheduler scheduler(0, 4);
    std::vector<int> order;
    OrderedJob jobs[3];
    void* results[3] = {};

    JobScheduler::JobGroupID group = scheduler.BeginGroup(3);
    ASSERT_GE(group, 0);
    for (int i = 0; i < 3; ++i)
    {
        jobs[i] = { &order, i, GetCurrentThreadID(), false };
        EXPECT_TRUE(scheduler.SubmitJob(group, RecordOrder, &jobs[i], &results[i]));
        EXPECT_EQ((void*)(intptr_t)(i + 100), results[i]) << "runs before SubmitJob returns";
        EXPECT_TRUE(jobs[i].onSubmitter);
    }
    scheduler.WaitForGroup(group);
    EXPECT_EQ((std::vector<int>{ 0, 1, 2 }), order);

    // No group is stored into, so any index simply runs the job.
    void* result = nullptr;
    EXPECT_TRUE(scheduler.SubmitJob(4, Double, (void*)21, &result));
    EXPECT_EQ((void*)42, result);
    // A null result pointer is accepted and the return value is dropped. The group was already
    // waited for, which is also accepted without workers.
    EXPECT_TRUE(scheduler.SubmitJob(group, Double, (void*)1, nullptr));
    EXPECT_EQ("", output.Text());
}

// The parameter is the number of worker threads.
class JobSchedulerWorkers : public ::testing::TestWithParam<int> {};

// Rounds 0, 3, 6 and 9 run a single job and the other eight run 2000, so small and large groups
// pass through the same four slots.
TEST_P(JobSchedulerWorkers, RunEveryJobAndReuseGroups)
{
    CapturedOutput output;
    JobScheduler scheduler(GetParam(), 4);
    EXPECT_EQ(GetParam(), scheduler.GetThreadCount());
    // More rounds than groups: each group is freed by its wait and taken again.
    for (int round = 0; round < 12; ++round)
        ASSERT_TRUE(RunGroup(scheduler, round % 3 == 0 ? 1 : 2000)) << round;
    // A group without jobs returns at once and is free again.
    for (int round = 0; round < 5; ++round)
        ASSERT_TRUE(RunGroup(scheduler, 0));
    EXPECT_EQ("", output.Text());
}

INSTANTIATE_TEST_SUITE_P(, JobSchedulerWorkers, ::testing::Values(1, 3, 8));

namespace
{
    struct Submitter
    {
        JobScheduler* scheduler;
        std::atomic<int>* failures;
    };

    // Failures are added to one atomic counter shared by the submitting threads, and the test
    // thread checks it after they have exited.
    void* SubmitRounds(void* data)
    {
        Submitter* s = static_cast<Submitter*>(data);
        for (int round = 0; round < 40; ++round)
        {
            if (!RunGroup(*s->scheduler, 300))
                s->failures->fetch_add(1);
        }
        return nullptr;
    }
}

// One submitting thread per group, all at once: workers move between groups under the
// lock while groups are reserved and freed around them.
TEST(JobScheduler, GroupsDrivenFromSeveralThreads)
{
    CapturedOutput output;
    // Four slots for four submitters, each holding one group at a time, so BeginGroup should find
    // a free slot in every round. In all, 4 x 40 x 300 = 48000 jobs run.
    JobScheduler scheduler(3, 4);
    std::atomic<int> failures(0);
    Submitter submitter = { &scheduler, &failures };
    Thread threads[4];
    for (Thread& t : threads)
        t.Run(SubmitRounds, &submitter);
    // All submitters must exit before the counter is read and before the scheduler and the
    // submitter data they point to leave scope.
    for (Thread& t : threads)
        t.WaitForExit();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ("", output.Text());
}

namespace
{
    // The first job waits (bounded) for the second: whichever thread runs the first, a
    // worker must take the second. A worker left asleep fails the job instead of hanging.
    struct Pair
    {
        std::atomic<bool> secondRan{false};
        std::atomic<bool> firstTimedOut{false};
    };

    void* WaitForSecond(void* data)
    {
        Pair* pair = static_cast<Pair*>(data);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pair->secondRan.load())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                pair->firstTimedOut.store(true);
                break;
            }
            std::this_thread::yield();
        }
        return nullptr;
    }

    void* MarkSecond(void* data)
    {
        static_cast<Pair*>(data)->secondRan.store(true);
        return nullptr;
    }
}

// Between groups the worker either still looks for jobs or has gone to sleep: in both
// cases the next submissions reach it.
TEST(JobScheduler, TheWorkerIsReachedByTheNextJobsWhetherLookingOrAsleep)
{
    JobScheduler scheduler(1, 1);
    for (int round = 0; round < 200; ++round)
    {
        // Both jobs point into this round's stack, so WaitForGroup has to return before the pair
        // goes out of scope. It also frees the only slot for the next round.
        Pair pair;
        JobScheduler::JobGroupID group = scheduler.BeginGroup(2);
        ASSERT_GE(group, 0);
        ASSERT_TRUE(scheduler.SubmitJob(group, WaitForSecond, &pair, nullptr));
        ASSERT_TRUE(scheduler.SubmitJob(group, MarkSecond, &pair, nullptr));
        scheduler.WaitForGroup(group);
        ASSERT_FALSE(pair.firstTimedOut.load()) << "round " << round;
        ASSERT_TRUE(pair.secondRan.load());
    }
}

TEST(JobScheduler, FifthConcurrentGroupIsRefused)
{
    JobScheduler scheduler(2, 4);
    JobScheduler::JobGroupID groups[4];
    {
        CapturedOutput output;
        // Reserving is enough to occupy a slot; no job has to be submitted.
        for (int i = 0; i < 4; ++i)
            groups[i] = scheduler.BeginGroup(8);
        EXPECT_EQ(-1, scheduler.BeginGroup(8));
        EXPECT_EQ(1, output.Count("JobScheduler: too many job groups"));
    }
    for (int i = 0; i < 4; ++i)
    {
        // Slots are handed out from 0 upwards. Waiting on a group that got no jobs returns and
        // frees it, even though its maximum was 8.
        EXPECT_EQ(i, groups[i]);
        scheduler.WaitForGroup(groups[i]);
    }
    EXPECT_TRUE(RunGroup(scheduler, 8));
}

TEST(JobScheduler, GroupHoldsAtMostItsMaximum)
{
    JobScheduler scheduler(2, 4);
    void* results[3] = {};
    CapturedOutput output;
    JobScheduler::JobGroupID group = scheduler.BeginGroup(2);
    EXPECT_TRUE(scheduler.SubmitJob(group, Double, (void*)1, &results[0]));
    EXPECT_TRUE(scheduler.SubmitJob(group, Double, (void*)2, &results[1]));
    // The maximum counts submissions, not jobs still pending, so the third is refused even if the
    // first two have already finished.
    EXPECT_FALSE(scheduler.SubmitJob(group, Double, (void*)3, &results[2]));
    scheduler.WaitForGroup(group);
    EXPECT_EQ((void*)2, results[0]);
    EXPECT_EQ((void*)4, results[1]);
    // The refused job did not run: its slot would hold 6 otherwise.
    EXPECT_EQ(nullptr, results[2]);

    group = scheduler.BeginGroup(0);
    EXPECT_FALSE(scheduler.SubmitJob(group, Double, (void*)3, &results[2]));
    scheduler.WaitForGroup(group);
    // One report for the third job above and one for the job sent to the group with a maximum of
    // 0.
    EXPECT_EQ(2, output.Count("JobScheduler: job group "));
}

TEST(JobScheduler, InvalidGroupsAreReported)
{
    JobScheduler scheduler(2, 4);
    CapturedOutput output;
    // Out of range, the -1 of a refused BeginGroup, and a group that was never begun.
    for (int group : { 4, -1, 0 })
    {
        EXPECT_FALSE(scheduler.SubmitJob(group, Double, (void*)1, nullptr)) << group;
        scheduler.WaitForGroup(group);
    }
    // A second wait on a group already freed does not block.
    JobScheduler::JobGroupID group = scheduler.BeginGroup(1);
    scheduler.WaitForGroup(group);
    scheduler.WaitForGroup(group);
    // Three bad IDs give two reports each, one from SubmitJob and one from WaitForGroup, and the
    // repeated wait adds the seventh.
    EXPECT_EQ(7, output.Count("Invalid job group ID"));
}

TEST(JobScheduler, CountsBeyondTheTablesAreClamped)
{
    CapturedOutput output;
    {
        // 200 workers become 128 and 9 groups become 4, so IDs 0 to 3 are given out and the fifth
        // request is refused.
        JobScheduler scheduler(200, 9);
        EXPECT_EQ(JobScheduler::kMaxWorkerThreads, scheduler.GetThreadCount());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(i, scheduler.BeginGroup(1));
        EXPECT_EQ(-1, scheduler.BeginGroup(1));
        for (int i = 0; i < 4; ++i)
            scheduler.WaitForGroup(i);
    }
    {
        // Zero groups are raised to one: the first request gets ID 0 and the second is refused.
        JobScheduler scheduler(0, 0);
        EXPECT_EQ(0, scheduler.BeginGroup(1));
        EXPECT_EQ(-1, scheduler.BeginGroup(1));
        scheduler.WaitForGroup(0);
    }
    // The first Count ends the capture, so the checks wait until both schedulers have written
    // their reports.
    EXPECT_EQ(1, output.Count("JobScheduler: 200 worker threads requested, at most 128 are supported"));
    EXPECT_EQ(1, output.Count("JobScheduler: 9 job groups requested, between 1 and 4 are supported"));
    EXPECT_EQ(1, output.Count("JobScheduler: 0 job groups requested"));
}

// The worker count is the processor count less one, kept between 0 and 128: 4 gives 3, while 129
// and 200 both give 128.
TEST(JobScheduler, GlobalSchedulerUsesAllButOneProcessor)
{
    // Online processors -> workers; an unanswered count (-1) leaves the main thread alone.
    const int cases[][2] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {4, 3}, {129, 128}, {200, 128}};
    for (const auto& c : cases)
    {
        CreateJobScheduler(c[0]);
        EXPECT_EQ(c[1], GetJobScheduler().GetThreadCount()) << c[0] << " processors";
        // With no workers the jobs run on the submitting thread, so the group completes for every
        // case.
        EXPECT_TRUE(RunGroup(GetJobScheduler(), 50)) << c[0] << " processors";
        DestroyJobScheduler();
    }
}
