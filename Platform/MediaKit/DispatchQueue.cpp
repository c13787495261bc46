/*
 * Feeds one worker thread from a locked deque: async pushes a call and wakes the thread, run pops
 * and calls it.
 */
#include "Platform/MediaKit/DispatchQueue.h"

#include <pthread.h>

// m_Thread is declared last, so the lock and the deque exist before run uses them.
MKDispatchQueue::MKDispatchQueue(const std::string& label) : m_Label(label), m_Thread([this]() { run(); }) {}

MKDispatchQueue::~MKDispatchQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Quit = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void MKDispatchQueue::async(std::function<void()> call)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Calls.push_back(std::move(call));
    }
    m_Wake.notify_one();
}

size_t MKDispatchQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Calls.size() + m_Running;
}

void MKDispatchQueue::run()
{
    // Linux refuses thread names longer than 15 characters plus the terminator.
    pthread_setname_np(pthread_self(), m_Label.substr(0, 15).c_str());
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        m_Wake.wait(lock, [this]() { return m_Quit || !m_Calls.empty(); });
        // Empty here means quitting, so calls still queued run first.
        if (m_Calls.empty())
            return;
        std::function<void()> call = std::move(m_Calls.front());
        m_Calls.pop_front();
        ++m_Running;
        // Unlocked so that a call may itself use async or pending.
        lock.unlock();
        call();
        lock.lock();
        --m_Running;
    }
}
