#pragma once

#include <functional>

// The motion hardware, simulated: an accelerometer that reads a settable gravity vector, and
// a gyroscope and device-motion source that exist only when a test says so. Values are in
// the device's own frame (portrait, home button down), in g and radians per second.

struct MotionVector
{
    double x, y, z;
};

struct MotionQuaternion
{
    double x, y, z, w;
};

struct AccelerometerData
{
    MotionVector acceleration;
    double timestamp;  // seconds of the monotonic clock
};

struct GyroData
{
    MotionVector rotationRate;
    double timestamp;
};

struct DeviceMotion
{
    bool hasAttitude;  // false: the attitude object is missing
    MotionQuaternion attitude;
    MotionVector rotationRate;
    MotionVector userAcceleration;
    MotionVector gravity;
};

// The simulated device, process-wide. The accelerometer starts at (0, 0, -1): lying face up.
void SetSimulatedAcceleration(double x, double y, double z);
MotionVector GetSimulatedAcceleration();
// Whether a gyroscope and device motion exist, and what they read; absent by default.
void SetSimulatedGyroscope(bool available, const MotionVector& rotationRate);
void SetSimulatedDeviceMotion(bool available, const DeviceMotion& motion);
// Started accelerometer updates are sampled by a timer thread at the update interval. Tests
// turn the timer off and deliver samples with MotionManager::DeliverAccelerometerSample.
void SetSimulatedSamplingTimerEnabled(bool enabled);

class Thread;

// A serial queue of operations run in order on its own thread.
class OperationQueue
{
public:
    OperationQueue();
    ~OperationQueue();  // runs what is queued, then joins

    void AddOperation(std::function<void()> operation);
    void WaitUntilAllOperationsAreFinished();

private:
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;
    struct State;
    static void* Run(void* queue);
    State* m_State;
    Thread* m_Thread;
};

class MotionManager
{
public:
    // The handler gets null data when a sample could not be read.
    typedef std::function<void(const AccelerometerData* data)> AccelerometerHandler;

    MotionManager();
    ~MotionManager();  // stops every update

    bool IsAccelerometerAvailable() const { return true; }
    bool IsGyroAvailable() const;
    bool IsDeviceMotionAvailable() const;

    void SetAccelerometerUpdateInterval(double seconds);
    double GetAccelerometerUpdateInterval() const;
    void StartAccelerometerUpdates(OperationQueue* queue, AccelerometerHandler handler);
    void StopAccelerometerUpdates();
    bool IsAccelerometerActive() const;

    void SetGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    double GetGyroUpdateInterval() const { return m_GyroInterval; }
    void StartGyroUpdates();
    void StopGyroUpdates() { m_GyroActive = false; }
    bool IsGyroActive() const { return m_GyroActive; }
    // Null until gyroscope updates run on a device that has one.
    const GyroData* GetGyroData();

    void SetDeviceMotionUpdateInterval(double seconds) { m_MotionInterval = seconds; }
    double GetDeviceMotionUpdateInterval() const { return m_MotionInterval; }
    void StartDeviceMotionUpdates();
    void StopDeviceMotionUpdates() { m_MotionActive = false; }
    bool IsDeviceMotionActive() const { return m_MotionActive; }
    const DeviceMotion* GetDeviceMotion();

    // The simulated hardware takes one accelerometer sample now and queues it for the
    // handler; nothing happens while accelerometer updates are stopped.
    void DeliverAccelerometerSample(double timestamp);

private:
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;
    struct Sampler;
    Sampler* m_Sampler;
    double m_GyroInterval;
    double m_MotionInterval;
    bool m_GyroActive;
    bool m_MotionActive;
    GyroData m_GyroData;
    DeviceMotion m_DeviceMotion;
};
