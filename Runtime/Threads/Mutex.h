#pragma once

#include <pthread.h>

// The engine's recursive lock: guards every shared queue and map.
class Mutex
{
public:
    Mutex();
    ~Mutex();

    void Lock();
    void Unlock();
    bool TryLock();
    // True when a try-lock fails; a successful try-lock is released again.
    bool IsLockedByOtherThread();
    void Destroy();

private:
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    pthread_mutex_t m_Mutex;
    bool m_Destroyed;
};


// Scoped lock of a Mutex.
class AutoLock
{
public:
    explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~AutoLock() { m_Mutex.Unlock(); }
private:
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;
    Mutex& m_Mutex;
};
