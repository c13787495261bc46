#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A serial queue: calls run one after another on a thread of the queue's own, in the order
// they were queued. Destruction runs what is queued, then joins the thread.
class MKDispatchQueue
{
public:
    explicit MKDispatchQueue(const std::string& label);
    ~MKDispatchQueue();

    const std::string& label() const { return m_Label; }
    void async(std::function<void()> call);
    // Calls queued or running.
    size_t pending() const;

private:
    void run();

    std::string m_Label;
    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Calls;
    size_t m_Running = 0;
    bool m_Quit = false;
    std::thread m_Thread;
};
typedef std::shared_ptr<MKDispatchQueue> MKDispatchQueueRef;
