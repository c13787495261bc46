#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Wakes threads that wait for some shared state to change, in place of polling it with a
// sleep. A waiter reads GetGeneration, tests its condition, and when the condition fails
// waits for a later generation; every change of the state is followed by Notify. The wait
// has a bound, so a state changed without a Notify is still seen within the old polling
// interval. Notify with no thread waiting costs two atomic operations.
class ConditionEvent
{
public:
    ConditionEvent() : m_Generation(0), m_Waiters(0) {}

    uint64_t GetGeneration() const { return m_Generation.load(std::memory_order_seq_cst); }
    void Notify();
    // Returns once the generation differs from seen, or after the bound.
    void WaitForChange(uint64_t seen, double maxSeconds);

private:
    ConditionEvent(const ConditionEvent&) = delete;
    ConditionEvent& operator=(const ConditionEvent&) = delete;

    std::atomic<uint64_t> m_Generation;
    std::atomic<int> m_Waiters;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
};
