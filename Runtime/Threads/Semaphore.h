#pragma once

#include <atomic>
#include <cstdint>
#include <semaphore.h>

// A counting semaphore threads sleep on, starting at 0. Every failed call is reported
// ("Failed to %s a semaphore (errno:%d)") and the caller goes on.
class SystemSemaphore
{
public:
    SystemSemaphore();
    ~SystemSemaphore();

    void Signal();
    void WaitForSignal();

private:
    SystemSemaphore(const SystemSemaphore&) = delete;
    SystemSemaphore& operator=(const SystemSemaphore&) = delete;

    sem_t m_Semaphore;
    bool m_Created;
};

// A lock made of an atomic count and a semaphore: an uncontended WaitForSignal/Signal pair
// costs two atomic operations and no system call; contended callers sleep on the
// semaphore. WaitForSignal acquires, Signal releases. Not recursive.
class Semaphore
{
public:
    Semaphore() : m_Count(0) {}

    void WaitForSignal();
    void Signal();

private:
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    std::atomic<int32_t> m_Count;
    SystemSemaphore m_Semaphore;
};
