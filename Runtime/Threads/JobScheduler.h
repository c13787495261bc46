#pragma once

#include <atomic>
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"

typedef void* (*JobFunc)(void* userData);

// One submitted job. result, when given, receives the function's answer once the job ran.
struct JobInfo
{
    JobFunc func;
    void* userData;
    void** result;
};

// Runs short jobs on a pool of workers. Jobs are submitted in groups; the thread that
// began a group waits for all of it and runs its jobs meanwhile. A group's jobs are taken
// without a lock (compare-and-swap on the next-job index); the lock serialises only group
// selection by workers and group reservation by submitters. Each group is driven by one
// submitting thread. With no workers every job runs inside SubmitJob.
class JobScheduler
{
public:
    typedef int JobGroupID;

    enum
    {
        kMaxJobGroups = 4,
        kMaxWorkerThreads = 128
    };

    // Counts beyond the tables are reported and clamped.
    JobScheduler(int workerCount, int groupCount);
    ~JobScheduler();

    // Reserves a group for at most maxJobs jobs; -1 when every group is in use.
    JobGroupID BeginGroup(int maxJobs);
    bool SubmitJob(JobGroupID group, JobFunc func, void* userData, void** result);
    void WaitForGroup(JobGroupID group);

    int GetThreadCount() const { return m_ThreadCount; }

private:
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    struct JobGroup
    {
        JobGroup() : activeJobs(-1), workerCount(0), nextJob(0), jobCount(0) {}

        // -1 free; in use, 1 for the group itself plus the jobs not yet finished.
        std::atomic<int> activeJobs;
        int workerCount; // workers attached to the group; changed under the lock
        std::atomic<int> nextJob;
        std::atomic<int> jobCount;
        dynamic_array<JobInfo> jobs;
        SystemSemaphore doneSemaphore; // signalled when the last job finishes
    };

    static void* WorkerLoop(void* data);
    bool FetchJob(int& lastGroup, JobInfo& job);
    bool TakeJob(int group, JobInfo& job);
    void ExecuteJob(int group, const JobInfo& job);
    // Wakes one sleeping worker, counted as searching from then on.
    void WakeOneWorker();
    bool HasWaitingJobs() const;
    bool IsGroupInUse(JobGroupID group) const;

    JobGroup m_Groups[kMaxJobGroups];
    int m_GroupCount;
    Thread m_Threads[kMaxWorkerThreads];
    int m_ThreadCount;
    std::atomic<bool> m_Quit;
    Semaphore m_Lock;
    SystemSemaphore m_WorkSemaphore;
    std::atomic<int> m_IdleWorkers;
    // Workers awake without a job, looking for one: while there is one, a submission wakes
    // nobody. A worker that finds a job as the last searcher wakes the next sleeper, so
    // wake-ups spread from worker to worker instead of costing every submission.
    std::atomic<int> m_Searching;
    std::atomic<int> m_CurrentGroup;
};

// The process's scheduler: processor count minus one workers (at most 128), 4 groups.
void CreateJobScheduler();
// The same for a given count of online processors (what the system answers, -1 on failure).
void CreateJobScheduler(int onlineProcessors);
JobScheduler& GetJobScheduler();
// Null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* GetJobSchedulerIfCreated();
void DestroyJobScheduler();
