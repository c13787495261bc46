#include "Runtime/Threads/ConditionEvent.h"

#include <chrono>

void ConditionEvent::Notify()
{
    m_Generation.fetch_add(1, std::memory_order_seq_cst);
    // A waiter counts itself under the lock before it reads the generation: either it sees
    // the new generation, or it is counted here and already inside the wait once the lock
    // is taken.
    if (m_Waiters.load(std::memory_order_seq_cst) == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
    }
    m_Changed.notify_all();
}

void ConditionEvent::WaitForChange(uint64_t seen, double maxSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                  std::chrono::duration<double>(maxSeconds));
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Waiters.fetch_add(1, std::memory_order_seq_cst);
    m_Changed.wait_until(lock, deadline, [&] { return m_Generation.load(std::memory_order_seq_cst) != seen; });
    m_Waiters.fetch_sub(1, std::memory_order_seq_cst);
}
