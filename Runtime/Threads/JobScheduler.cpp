/*
 * Runs jobs in groups on a fixed set of worker threads. A caller opens a group with BeginGroup,
 * adds jobs with SubmitJob and ends it with WaitForGroup, where it helps to run what is left. The
 * group's activeJobs carries its state: -1 when free, 1 for the open group itself, plus one for
 * each unfinished job. Workers claim jobs through nextJob without a lock, while m_Lock guards
 * attachment to groups and their reuse. With no workers, SubmitJob runs the job on the spot.
 */
#include "Runtime/Threads/JobScheduler.h"

#include <unistd.h>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    JobScheduler* gJobScheduler = nullptr;

    const int kNoGroup = -1;
    const int kJobCapacityGranularity = 256;
    // Checks for new jobs a worker makes before it sleeps (a few microseconds): jobs that
    // come in a stream are taken without a wake-up.
    const int kSearchChecks = 2000;

    inline void CpuRelax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

JobScheduler::JobScheduler(int workerCount, int groupCount)
    : m_GroupCount(groupCount), m_ThreadCount(workerCount), m_Quit(false), m_IdleWorkers(0), m_Searching(0),
      m_CurrentGroup(0)
{
    // The group and worker tables are fixed; a count beyond them would run off their ends.
    if (m_GroupCount > kMaxJobGroups || m_GroupCount < 1)
    {
        ErrorString(FormatString("JobScheduler: %d job groups requested, between 1 and %d are supported",
                                 groupCount, (int)kMaxJobGroups));
        // The lower bound matters as well: FetchJob takes a remainder by m_GroupCount.
        m_GroupCount = m_GroupCount < 1 ? 1 : (int)kMaxJobGroups;
    }
    if (m_ThreadCount > kMaxWorkerThreads)
    {
        ErrorString(FormatString("JobScheduler: %d worker threads requested, at most %d are supported",
                                 workerCount, (int)kMaxWorkerThreads));
        m_ThreadCount = kMaxWorkerThreads;
    }
    if (m_ThreadCount < 0)
        m_ThreadCount = 0;

    // Started last, because a worker reads the counts and groups as soon as it runs.
    for (int i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[i].SetName("VireoWorker");
        m_Threads[i].Run(WorkerLoop, this, 0);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_ThreadCount == 0)
        return;
    m_Quit.store(true);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // One signal per worker is enough: a woken worker tests m_Quit before it could sleep again.
    // Jobs still queued at this point may be left unrun.
    for (int i = 0; i < m_ThreadCount; ++i)
        m_WorkSemaphore.Signal();
    for (int i = 0; i < m_ThreadCount; ++i)
        m_Threads[i].WaitForExit(true);
}

void* JobScheduler::WorkerLoop(void* data)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(data);
    int lastGroup = kNoGroup;
    bool searching = false;
    while (!scheduler->m_Quit.load())
    {
        JobInfo job;
        if (scheduler->FetchJob(lastGroup, job))
        {
            if (searching)
            {
                searching = false;
                // SubmitJob wakes nobody while a worker is searching. The last searcher to find
                // work therefore has to wake a successor if more jobs wait, or they would have
                // only the busy workers to run them.
                if (scheduler->m_Searching.fetch_sub(1) == 1 && scheduler->HasWaitingJobs())
                    scheduler->WakeOneWorker();
            }
            scheduler->ExecuteJob(lastGroup, job);
            continue;
        }

        if (!searching)
        {
            searching = true;
            scheduler->m_Searching.fetch_add(1);
        }
        bool found = false;
        for (int i = 0; i < kSearchChecks && !found && !scheduler->m_Quit.load(std::memory_order_relaxed); ++i)
        {
            found = scheduler->HasWaitingJobs();
            CpuRelax();
        }
        if (found)
            continue;

        searching = false;
        scheduler->m_Searching.fetch_sub(1);
        scheduler->m_IdleWorkers.fetch_add(1);
        // A job submitted while this worker was counted as searching woke nobody: take the
        // idle count back and look again, unless a waker has already taken it.
        if (scheduler->HasWaitingJobs())
        {
            // The exchange reloads idle when it fails. Reaching 0 means a waker has taken the
            // count and its signal is on the way, so the worker must go on to the semaphore and
            // consume it.
            int idle = scheduler->m_IdleWorkers.load();
            bool reclaimed = false;
            while (idle > 0 && !reclaimed)
                reclaimed = scheduler->m_IdleWorkers.compare_exchange_weak(idle, idle - 1);
            if (reclaimed)
                continue;
        }
        scheduler->m_WorkSemaphore.WaitForSignal();
        // The waker counted this worker as searching.
        searching = true;
    }
    return nullptr;
}

// Claims a job by moving nextJob from index to index + 1. If two threads both read 2 with jobCount
// at 3, one gets jobs[2] and the other reloads 3 and leaves. A plain increment would push nextJob
// past jobCount, and a job submitted later would be skipped.
bool JobScheduler::TakeJob(int group, JobInfo& job)
{
    JobGroup& g = m_Groups[group];
    int index = g.nextJob.load();
    while (index < g.jobCount.load())
    {
        if (g.nextJob.compare_exchange_weak(index, index + 1))
        {
            job = g.jobs[index];
            return true;
        }
    }
    return false;
}

bool JobScheduler::FetchJob(int& lastGroup, JobInfo& job)
{
    // A worker attached to the current group keeps taking from it without the lock: the
    // group cannot be reset while a worker is attached.
    if (lastGroup != kNoGroup && lastGroup == m_CurrentGroup.load() && TakeJob(lastGroup, job))
        return true;

    m_Lock.WaitForSignal();
    // The worker detaches before it looks for other work, so a failed fetch leaves it attached to
    // no group and a sleeping worker cannot hold up BeginGroup.
    if (lastGroup != kNoGroup)
        m_Groups[lastGroup].workerCount--;
    lastGroup = kNoGroup;
    int start = m_CurrentGroup.load();
    for (int i = 0; i < m_GroupCount; ++i)
    {
        // The scan starts at the current group and wraps round: with 4 groups and group 2 current,
        // the order is 2, 3, 0, 1.
        int group = (start + i) % m_GroupCount;
        if (TakeJob(group, job))
        {
            m_Groups[group].workerCount++;
            m_CurrentGroup.store(group);
            lastGroup = group;
            break;
        }
    }
    m_Lock.Signal();
    return lastGroup != kNoGroup;
}

void JobScheduler::ExecuteJob(int group, const JobInfo& job)
{
    void* result = job.func(job.userData);
    if (job.result)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job.result = result;
    }
    // Comes after the result is written, so that WaitForGroup returns with the results in place.
    // Zero is reached here only once WaitForGroup has given up the group's own count.
    if (m_Groups[group].activeJobs.fetch_sub(1) - 1 == 0)
        m_Groups[group].doneSemaphore.Signal();
}

void JobScheduler::WakeOneWorker()
{
    int idle = m_IdleWorkers.load();
    while (idle > 0)
    {
        if (m_IdleWorkers.compare_exchange_weak(idle, idle - 1))
        {
            // Counted on behalf of the sleeper before it is signalled, so that a SubmitJob in
            // between already sees a searcher and wakes no second worker.
            m_Searching.fetch_add(1);
            m_WorkSemaphore.Signal();
            return;
        }
    }
}

// Only a hint, read without the lock: another thread may take the job first, and TakeJob decides.
bool JobScheduler::HasWaitingJobs() const
{
    for (int i = 0; i < m_GroupCount; ++i)
    {
        const JobGroup& g = m_Groups[i];
        if (g.nextJob.load(std::memory_order_relaxed) < g.jobCount.load(std::memory_order_relaxed))
            return true;
    }
    return false;
}

// Between BeginGroup and WaitForGroup a group's active count is at least 1. Outside that
// window a submitted job would be run into a group being reset, and a wait would never end.
bool JobScheduler::IsGroupInUse(JobGroupID group) const
{
    return group >= 0 && group < m_GroupCount && m_Groups[group].activeJobs.load() >= 1;
}

JobScheduler::JobGroupID JobScheduler::BeginGroup(int maxJobs)
{
    if (maxJobs < 0)
        maxJobs = 0;

    m_Lock.WaitForSignal();
    int taken = kNoGroup;
    for (int i = 0; i < m_GroupCount && taken == kNoGroup; ++i)
    {
        // A group with no attached workers is preferred, because it can be reset without waiting;
        // the second pass accepts any free one.
        if (m_Groups[i].activeJobs.load() == -1 && m_Groups[i].workerCount == 0)
            taken = i;
    }
    for (int i = 0; i < m_GroupCount && taken == kNoGroup; ++i)
    {
        if (m_Groups[i].activeJobs.load() == -1)
            taken = i;
    }
    if (taken == kNoGroup)
    {
        m_Lock.Signal();
        ErrorString("JobScheduler: too many job groups");
        return -1;
    }

    JobGroup& group = m_Groups[taken];
    // Marks the group as taken before the lock is released below, so that another BeginGroup
    // cannot choose it too.
    group.activeJobs.store(1);
    // Attached workers may still read the group without the lock; let them move on.
    while (group.workerCount > 0)
    {
        m_Lock.Signal();
        m_Lock.WaitForSignal();
    }
    group.nextJob.store(0);
    group.jobCount.store(0);
    // Capacity is rounded up to a multiple of 256, so 300 jobs reserve 512, but the size stays at
    // maxJobs and that is the limit SubmitJob enforces.
    size_t capacity = ((size_t)maxJobs + kJobCapacityGranularity - 1) / kJobCapacityGranularity * kJobCapacityGranularity;
    group.jobs.reserve(capacity);
    group.jobs.resize_uninitialized(maxJobs);
    m_Lock.Signal();
    return taken;
}

bool JobScheduler::SubmitJob(JobGroupID group, JobFunc func, void* userData, void** result)
{
    if (m_ThreadCount == 0)
    {
        void* answer = func(userData);
        if (result)
            *result = answer;
        return true;
    }

    if (!IsGroupInUse(group))
    {
        ErrorString("Invalid job group ID");
        return false;
    }

    JobGroup& g = m_Groups[group];
    // The index is read here and raised further down, so jobs for one group must be submitted by
    // one thread at a time.
    int index = g.jobCount.load();
    // The records live in the array sized by BeginGroup; one more would be written past it.
    if ((size_t)index >= g.jobs.size())
    {
        ErrorString(FormatString("JobScheduler: job group %d is full (%d jobs)", group, index));
        return false;
    }

    // Raised before the job becomes visible; otherwise a quick worker could finish it first and
    // count the group down too early.
    g.activeJobs.fetch_add(1);
    JobInfo& job = g.jobs[index];
    job.func = func;
    job.userData = userData;
    job.result = result;
    // Publishes the record: TakeJob reads only below jobCount, so the fields must be filled in by
    // now.
    g.jobCount.fetch_add(1);
    if (m_Searching.load() == 0 && m_IdleWorkers.load() > 0)
        WakeOneWorker();
    return true;
}

void JobScheduler::WaitForGroup(JobGroupID group)
{
    if (!IsGroupInUse(group))
    {
        ErrorString("Invalid job group ID");
        return;
    }

    JobGroup& g = m_Groups[group];
    // Gives up the count held since BeginGroup. With two jobs submitted and one finished, it goes
    // from 2 to 1; the last job then brings it to 0 and signals. If it reaches 0 here, nobody
    // signals and there is nothing to wait for.
    if (g.activeJobs.fetch_sub(1) - 1 != 0)
    {
        m_CurrentGroup.store(group);
        JobInfo job;
        while (TakeJob(group, job))
            ExecuteJob(group, job);
        // Needed even when the queue is empty, as workers may still be running jobs they took
        // earlier.
        g.doneSemaphore.WaitForSignal();
    }
    // From 0 to -1: the group is free and its id may be handed out again.
    g.activeJobs.fetch_sub(1);
}

void CreateJobScheduler()
{
    CreateJobScheduler((int)sysconf(_SC_NPROCESSORS_ONLN));
}

void CreateJobScheduler(int onlineProcessors)
{
    // One processor is left for the calling thread: 8 give 7 workers. A single processor, or a
    // failed query returning -1, gives none, and jobs then run inside SubmitJob.
    int workers = onlineProcessors - 1;
    if (workers > JobScheduler::kMaxWorkerThreads)
        workers = JobScheduler::kMaxWorkerThreads;
    if (workers < 0)
        workers = 0;
    gJobScheduler = new JobScheduler(workers, JobScheduler::kMaxJobGroups);
}

JobScheduler& GetJobScheduler()
{
    // Valid only between CreateJobScheduler and DestroyJobScheduler; GetJobSchedulerIfCreated
    // returns null outside that span.
    return *gJobScheduler;
}

JobScheduler* GetJobSchedulerIfCreated()
{
    return gJobScheduler;
}

void DestroyJobScheduler()
{
    delete gJobScheduler;
    gJobScheduler = nullptr;
}
