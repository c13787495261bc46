#include "Platform/UIKit/MotionManager.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Threads/Thread.h"

namespace
{
    struct SimulatedDevice
    {
        std::mutex mutex;
        MotionVector acceleration = {0.0, 0.0, -1.0};
        bool gyroAvailable = false;
        MotionVector gyroRate = {0.0, 0.0, 0.0};
        bool motionAvailable = false;
        DeviceMotion motion = {true, {0.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
        bool samplingTimer = true;
    };

    SimulatedDevice& Device()
    {
        static SimulatedDevice* device = new SimulatedDevice();
        return *device;
    }
}

void SetSimulatedAcceleration(double x, double y, double z)
{
    std::lock_guard<std::mutex> lock(Device().mutex);
    Device().acceleration = {x, y, z};
}

MotionVector GetSimulatedAcceleration()
{
    std::lock_guard<std::mutex> lock(Device().mutex);
    return Device().acceleration;
}

void SetSimulatedGyroscope(bool available, const MotionVector& rotationRate)
{
    std::lock_guard<std::mutex> lock(Device().mutex);
    Device().gyroAvailable = available;
    Device().gyroRate = rotationRate;
}

void SetSimulatedDeviceMotion(bool available, const DeviceMotion& motion)
{
    std::lock_guard<std::mutex> lock(Device().mutex);
    Device().motionAvailable = available;
    Device().motion = motion;
}

void SetSimulatedSamplingTimerEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(Device().mutex);
    Device().samplingTimer = enabled;
}

// ---- OperationQueue ----

struct OperationQueue::State
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> operations;
    bool running = false;  // an operation is executing
    bool quit = false;
};

OperationQueue::OperationQueue() : m_State(new State()), m_Thread(new Thread())
{
    m_Thread->SetName("OperationQueue");
    m_Thread->Run(&OperationQueue::Run, this);
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->quit = true;
    }
    m_State->wake.notify_all();
    m_Thread->WaitForExit(true);
    delete m_Thread;
    delete m_State;
}

void OperationQueue::AddOperation(std::function<void()> operation)
{
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->operations.push_back(std::move(operation));
    }
    m_State->wake.notify_one();
}

void OperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_State->mutex);
    m_State->idle.wait(lock, [this] { return m_State->operations.empty() && !m_State->running; });
}

void* OperationQueue::Run(void* data)
{
    State& state = *static_cast<OperationQueue*>(data)->m_State;
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;)
    {
        state.wake.wait(lock, [&state] { return state.quit || !state.operations.empty(); });
        if (state.operations.empty())
            break;  // quit, with everything queued done
        std::function<void()> operation = std::move(state.operations.front());
        state.operations.pop_front();
        state.running = true;
        lock.unlock();
        operation();
        lock.lock();
        state.running = false;
        if (state.operations.empty())
            state.idle.notify_all();
    }
    return nullptr;
}

// ---- MotionManager ----

struct MotionManager::Sampler
{
    std::mutex mutex;
    std::condition_variable wake;
    double interval = 0.01;
    bool active = false;
    bool stop = false;
    OperationQueue* queue = nullptr;
    AccelerometerHandler handler;
    Thread* timer = nullptr;

    static void* RunTimer(void* data);
    void StopTimer();
};

void* MotionManager::Sampler::RunTimer(void* data)
{
    MotionManager* manager = static_cast<MotionManager*>(data);
    Sampler& sampler = *manager->m_Sampler;
    std::unique_lock<std::mutex> lock(sampler.mutex);
    while (!sampler.stop)
    {
        // The interval is read afresh: it is usually set right after the updates start.
        const double interval = sampler.interval > 0.001 ? sampler.interval : 0.001;
        if (sampler.wake.wait_for(lock, std::chrono::duration<double>(interval), [&sampler] { return sampler.stop; }))
            break;
        lock.unlock();
        manager->DeliverAccelerometerSample(MonotonicSeconds());
        lock.lock();
    }
    return nullptr;
}

void MotionManager::Sampler::StopTimer()
{
    if (!timer)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_all();
    timer->WaitForExit(true);
    delete timer;
    timer = nullptr;
}

MotionManager::MotionManager()
    : m_Sampler(new Sampler()), m_GyroInterval(0.0), m_MotionInterval(0.0), m_GyroActive(false), m_MotionActive(false),
      m_GyroData(), m_DeviceMotion()
{
}

MotionManager::~MotionManager()
{
    StopAccelerometerUpdates();
    delete m_Sampler;
}

bool MotionManager::IsGyroAvailable() const
{
    std::lock_guard<std::mutex> lock(Device().mutex);
    return Device().gyroAvailable;
}

bool MotionManager::IsDeviceMotionAvailable() const
{
    std::lock_guard<std::mutex> lock(Device().mutex);
    return Device().motionAvailable;
}

void MotionManager::SetAccelerometerUpdateInterval(double seconds)
{
    std::lock_guard<std::mutex> lock(m_Sampler->mutex);
    m_Sampler->interval = seconds;
}

double MotionManager::GetAccelerometerUpdateInterval() const
{
    std::lock_guard<std::mutex> lock(m_Sampler->mutex);
    return m_Sampler->interval;
}

void MotionManager::StartAccelerometerUpdates(OperationQueue* queue, AccelerometerHandler handler)
{
    StopAccelerometerUpdates();
    {
        std::lock_guard<std::mutex> lock(m_Sampler->mutex);
        m_Sampler->queue = queue;
        m_Sampler->handler = std::move(handler);
        m_Sampler->active = queue != nullptr && m_Sampler->handler != nullptr;
        m_Sampler->stop = false;
    }
    bool timer;
    {
        std::lock_guard<std::mutex> lock(Device().mutex);
        timer = Device().samplingTimer;
    }
    if (timer && IsAccelerometerActive())
    {
        m_Sampler->timer = new Thread();
        m_Sampler->timer->SetName("Accelerometer");
        m_Sampler->timer->Run(&Sampler::RunTimer, this);
    }
}

void MotionManager::StopAccelerometerUpdates()
{
    m_Sampler->StopTimer();
    std::lock_guard<std::mutex> lock(m_Sampler->mutex);
    m_Sampler->active = false;
    m_Sampler->queue = nullptr;
    m_Sampler->handler = nullptr;
}

bool MotionManager::IsAccelerometerActive() const
{
    std::lock_guard<std::mutex> lock(m_Sampler->mutex);
    return m_Sampler->active;
}

void MotionManager::DeliverAccelerometerSample(double timestamp)
{
    std::lock_guard<std::mutex> lock(m_Sampler->mutex);
    if (!m_Sampler->active)
        return;
    AccelerometerData data;
    data.acceleration = GetSimulatedAcceleration();
    data.timestamp = timestamp;
    AccelerometerHandler handler = m_Sampler->handler;
    m_Sampler->queue->AddOperation([handler, data] { handler(&data); });
}

void MotionManager::StartGyroUpdates()
{
    m_GyroActive = IsGyroAvailable();
}

const GyroData* MotionManager::GetGyroData()
{
    if (!m_GyroActive)
        return nullptr;
    std::lock_guard<std::mutex> lock(Device().mutex);
    m_GyroData.rotationRate = Device().gyroRate;
    m_GyroData.timestamp = MonotonicSeconds();
    return &m_GyroData;
}

void MotionManager::StartDeviceMotionUpdates()
{
    m_MotionActive = IsDeviceMotionAvailable();
}

const DeviceMotion* MotionManager::GetDeviceMotion()
{
    if (!m_MotionActive)
        return nullptr;
    std::lock_guard<std::mutex> lock(Device().mutex);
    m_DeviceMotion = Device().motion;
    return &m_DeviceMotion;
}
