/*
 * Runs a function on a POSIX thread and tracks its running, quit and priority state. Run stores
 * the entry, raises the running flag and creates the thread, which enters through
 * RunThreadWrapper; the wrapper lowers the flag once the user function returns. WaitForExit joins,
 * and the destructor falls back on it for a thread not yet joined. Quitting is cooperative: the
 * flag is only raised, and the thread function has to poll it.
 */
#include "Runtime/Threads/Thread.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sched.h>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    int SystemGetSchedParam(pthread_t thread, int* policy, int* priority)
    {
        sched_param param;
        int result = pthread_getschedparam(thread, policy, &param);
        if (result == 0)
            *priority = param.sched_priority;
        return result;
    }

    int SystemSetSchedParam(pthread_t thread, int policy, int priority)
    {
        sched_param param;
        std::memset(&param, 0, sizeof(param));
        param.sched_priority = priority;
        return pthread_setschedparam(thread, policy, &param);
    }

    const ThreadSchedulingCalls kSystemSchedulingCalls =
    {
        SystemGetSchedParam, SystemSetSchedParam, sched_get_priority_min, sched_get_priority_max
    };

    // Keeps the pointer, not a copy, so an installed table must outlive its use.
    std::atomic<const ThreadSchedulingCalls*> gSchedulingCalls(&kSystemSchedulingCalls);

    const char* PrintableName(const char* name) { return name ? name : ""; }
}

void SetThreadSchedulingCalls(const ThreadSchedulingCalls* calls)
{
    gSchedulingCalls.store(calls ? calls : &kSystemSchedulingCalls);
}

Thread::Thread()
    : m_HasThread(false), m_DefaultPriority(0), m_Entry(nullptr), m_UserData(nullptr),
      m_Running(false), m_Quit(false), m_Priority(kNormalPriority), m_Name(nullptr)
{
}

Thread::~Thread()
{
    // m_HasThread stays set until a join, so a thread whose function has long returned is still
    // reported and joined here.
    if (m_Running.load() || m_HasThread)
    {
        ErrorString(FormatString("***Thread '%s' was not cleaned up!***", PrintableName(m_Name)));
        // The thread still writes its running flag into this object when its function
        // returns; it must be gone before the memory is.
        WaitForExit(true);
    }
}

void* Thread::RunThreadWrapper(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    GetMemoryManager().ThreadInitialize();

    if (thread->m_Name)
    {
        // The system refuses names longer than 15 characters.
        char name[16];
        std::strncpy(name, thread->m_Name, sizeof(name) - 1);
        // strncpy writes no terminator when the name has 15 characters or more.
        name[sizeof(name) - 1] = '\0';
        pthread_setname_np(pthread_self(), name);
    }

    void* result = thread->m_Entry(thread->m_UserData);

    // IsRunning turns false here, before the memory cleanup below; only a join shows that the
    // thread is gone.
    thread->m_Running.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize)
{
    m_Quit.store(false);
    m_Entry = entry;
    m_UserData = userData;
    // Raised before the thread exists: raised afterwards, it could overwrite the false that a
    // short function had already left behind.
    m_Running.store(true);
    m_DefaultPriority = 0;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attr, stackSize); // a size the system refuses leaves its default
    int error = pthread_create(&m_Thread, &attr, RunThreadWrapper, this);
    pthread_attr_destroy(&attr);
    if (error != 0)
    {
        // Without a thread there is nothing to join or to wait for.
        ErrorString(FormatString("Failed to create thread '%s' (error:%d)", PrintableName(m_Name), error));
        m_Running.store(false);
        return;
    }
    // Must come before the SetPriority call below, which without it would only record the request.
    m_HasThread = true;

    const ThreadSchedulingCalls* calls = gSchedulingCalls.load();
    int policy, priority;
    if (calls->getSchedParam(m_Thread, &policy, &priority) == 0)
        m_DefaultPriority = priority;

    if (m_Priority != kNormalPriority)
    {
        // SetPriority only acts on a change; the thread still runs at the default.
        ThreadPriority requested = m_Priority;
        m_Priority = kNormalPriority;
        SetPriority(requested);
    }
}

void Thread::SetPriority(ThreadPriority priority)
{
    // Without a live thread the value is just remembered; Run applies it after the next creation.
    if (!m_HasThread || !m_Running.load() || priority == m_Priority)
    {
        m_Priority = priority;
        return;
    }

    const ThreadSchedulingCalls* calls = gSchedulingCalls.load();
    int policy, current;
    if (calls->getSchedParam(m_Thread, &policy, &current) != 0)
    {
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }
    int minimum = calls->priorityMin(policy);
    int maximum = calls->priorityMax(policy);

    int target;
    // With a policy range of 1 to 99 and a default of 51, high gives 99, normal 51, below normal 1
    // + 50 / 2 = 26 and low 1.
    switch (priority)
    {
        case kHighPriority: target = maximum; break;
        case kNormalPriority: target = m_DefaultPriority; break;
        case kBelowNormalPriority: target = minimum + (m_DefaultPriority - minimum) / 2; break;
        default: target = minimum; break;
    }

    if (target != current && calls->setSchedParam(m_Thread, policy, target) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
    m_Priority = priority;
}

void Thread::WaitForExit(bool requestQuit)
{
    if (m_Running.load() && requestQuit)
        m_Quit.store(true);

    if (m_HasThread)
    {
        int error = pthread_join(m_Thread, nullptr);
        if (error != 0)
            ErrorString(FormatString("Error joining threads: %d", error));
        // Cleared so that a second call does not join again, which POSIX leaves undefined.
        m_HasThread = false;
    }

    // The wrapper lowers the flag before its thread ends, so it is still up here only if, say, the
    // join failed or the function left through pthread_exit.
    if (m_Running.load())
        ErrorString("Thread shouldn't be running anymore");
    m_Running.store(false);
}

timespec Thread::SleepInterval(double seconds)
{
    float whole = std::floor(static_cast<float>(seconds));
    // 1.25 gives 1 second and 250000 microseconds. 16777217.0 becomes 16777216 as a float, which
    // leaves 1000000 microseconds, a full second, for the clamp below to cut.
    long microseconds = static_cast<long>((seconds - whole) * 1000000.0);
    timespec interval;
    interval.tv_sec = static_cast<time_t>(whole);
    interval.tv_nsec = microseconds * 1000;
    // Single precision may round the whole part up past the value; never ask for a
    // negative or overlong fraction, which the system refuses outright.
    if (interval.tv_nsec < 0)
        interval.tv_nsec = 0;
    else if (interval.tv_nsec > 999999999)
        interval.tv_nsec = 999999999;
    return interval;
}

void Thread::Sleep(double seconds)
{
    timespec interval = SleepInterval(seconds);
    // An interrupted nanosleep writes the time left into its second argument; passing the same
    // interval twice makes the next round wait only for the remainder.
    while (nanosleep(&interval, &interval) != 0 && errno == EINTR)
    {
    }
}
