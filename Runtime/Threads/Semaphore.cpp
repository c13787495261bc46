#include "Runtime/Threads/Semaphore.h"

#include <cerrno>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    void ReportSemaphoreFailure(const char* action, int error)
    {
        ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", action, error));
    }
}

SystemSemaphore::SystemSemaphore()
{
    m_Created = sem_init(&m_Semaphore, 0, 0) == 0;
    if (!m_Created)
        ReportSemaphoreFailure("open", errno);
}

SystemSemaphore::~SystemSemaphore()
{
    if (m_Created && sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno);
}

// A semaphore that could not be created is never touched: the calls report as failed.
void SystemSemaphore::Signal()
{
    if (!m_Created)
        ReportSemaphoreFailure("post to", EINVAL);
    else if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno);
}

void SystemSemaphore::WaitForSignal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL);
        return;
    }
    // A signal handler interrupting the wait is not a wake-up: going on would let a lock
    // holder in twice.
    int result;
    do
        result = sem_wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportSemaphoreFailure("wait on", errno);
}

void Semaphore::WaitForSignal()
{
    if (m_Count.fetch_add(1, std::memory_order_seq_cst) + 1 != 1)
        m_Semaphore.WaitForSignal();
}

void Semaphore::Signal()
{
    if (m_Count.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
        m_Semaphore.Signal();
}
