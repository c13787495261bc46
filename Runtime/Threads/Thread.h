#pragma once

#include <atomic>
#include <ctime>
#include <pthread.h>

// Requested priorities of a Thread, mapped onto the range of the thread's scheduling
// policy. Any other value means the policy's minimum.
enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4
};

// The system calls behind Thread priorities. Linux's default policy (SCHED_OTHER) has the
// single priority 0, so there every requested priority maps to 0 and nothing changes;
// tests install calls with a wider range to see the mapping. Each answers 0 or an error
// number, as the pthread calls do.
struct ThreadSchedulingCalls
{
    int (*getSchedParam)(pthread_t thread, int* policy, int* priority);
    int (*setSchedParam)(pthread_t thread, int policy, int priority);
    int (*priorityMin)(int policy);
    int (*priorityMax)(int policy);
};

// Installs the calls every Thread uses from now on; null restores the system's.
void SetThreadSchedulingCalls(const ThreadSchedulingCalls* calls);

// A named POSIX thread whose entry sets up the thread's memory before the user function
// and tears it down after.
class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    ~Thread();

    // A stack size of 0 means the system's default.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0);
    // Optionally raises the quit flag, then joins.
    void WaitForExit(bool requestQuit = false);

    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }

    // Not owned; set before Run. The system keeps the first 15 characters.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    bool IsRunning() const { return m_Running.load(); }
    // For the thread function to poll.
    bool IsQuitSignaled() const { return m_Quit.load(); }
    void SignalQuit() { m_Quit.store(true); }

    static void Sleep(double seconds);
    // The interval Sleep waits: whole seconds rounded down, the rest in whole microseconds.
    static timespec SleepInterval(double seconds);

private:
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    static void* RunThreadWrapper(void* data);

    pthread_t m_Thread;
    bool m_HasThread;
    int m_DefaultPriority;
    EntryFunction m_Entry;
    void* m_UserData;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_Quit;
    ThreadPriority m_Priority;
    const char* m_Name;
};
