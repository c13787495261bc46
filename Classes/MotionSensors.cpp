/*
 * Brings sensor readings into the frame of the current interface orientation and hands them to the
 * engine by two paths. Accelerometer samples are pushed: the manager runs AccelerometerHandler()
 * on the sample queue. Gyroscope and device motion are polled: UpdateMotionValues() reads the
 * manager's latest data when called. Both share gMotion, whose manager and queue exist from a
 * start to the next stop, and the atomic content orientation.
 */
#include "Classes/MotionSensors.h"

#include <atomic>
#include <cmath>
#include "Classes/LocationServiceDelegate.h"
#include "Platform/UIKit/MotionManager.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"

namespace
{
    // The module owns manager and sampleQueue: StartMotionSensorsWithFrequency() creates them and
    // StopMotionSensors() deletes them.
    struct MotionModule
    {
        MotionManager* manager;
        OperationQueue* sampleQueue;
        float motionUpdateInterval;  // nothing sets it
        bool gyroscopeEnabled;
        bool orientationCorrection;  // nothing clears it
    };

    MotionModule gMotion = {nullptr, nullptr, 0.0f, false, true};
    // Read on the sample queue's thread while the main thread may change it.
    std::atomic<int> gContentOrientation(1);

    // Right factors of the attitude per orientation code 1 to 4 (x, y, z, w).
    const float kCorrectionRotations[4][4] = {
        {0.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 0.70710677f, -0.70710677f},
        {0.0f, 0.0f, -0.70710677f, -0.70710677f},
    };

    void CorrectIfEnabled(float vector[3], int orientation)
    {
        if (gMotion.orientationCorrection)
            CorrectVectorForOrientation(vector, orientation);
    }

    void ToFloats(const MotionVector& v, float out[3])
    {
        out[0] = float(v.x);
        out[1] = float(v.y);
        out[2] = float(v.z);
    }
}

void CorrectVectorForOrientation(float vector[3], int orientation)
{
    // Both components are copied first, because a case overwrites one before it uses the other.
    // With code 3, (1, 2) becomes (-2, 1); with code 4 it becomes (2, -1).
    const float x = vector[0];
    const float y = vector[1];
    switch (orientation)
    {
        case 2: vector[0] = -x; vector[1] = -y; break;
        case 3: vector[0] = -y; vector[1] = x; break;
        case 4: vector[0] = y; vector[1] = -x; break;
        default: break;
    }
}

float CorrectHeadingForOrientation(float degrees, int orientation)
{
    float offset = 0.0f;
    switch (orientation)
    {
        case 2: offset = -180.0f; break;
        case 3: offset = -270.0f; break;
        case 4: offset = -90.0f; break;
        default: break;
    }
    // fmod keeps the sign of its first argument, so 360 is added before the offset: from a heading
    // of 0 up the sum is at least 90. A heading of 10 with code 3 gives 10 + 360 - 270 = 100, and
    // with code 2 it gives 190.
    return std::fmod(degrees + 360.0f + offset, 360.0f);
}

void CorrectAttitude(float q[4], int orientation)
{
    // The range test also guards the table index below. Code 1 would multiply by the identity, so
    // it is skipped.
    if (!gMotion.orientationCorrection || orientation < 2 || orientation > 4)
        return;
    const float* c = kCorrectionRotations[orientation - 1];
    // The product is written back into q, so the old components are needed to the end. The
    // identity (0, 0, 0, 1) with code 2 becomes (0, 0, 1, 0), a half turn about z.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    q[0] = w * c[0] + x * c[3] + y * c[2] - z * c[1];
    q[1] = w * c[1] + y * c[3] + z * c[0] - x * c[2];
    q[2] = w * c[2] + z * c[3] + x * c[1] - y * c[0];
    q[3] = w * c[3] - x * c[0] - y * c[1] - z * c[2];
}

void SetGyroscopeEnabled(bool enabled)
{
    // Only the flag changes here. It is tested when StartGyroAndMotion() runs, so clearing it does
    // not stop updates that are already running.
    gMotion.gyroscopeEnabled = enabled;
}

bool IsGyroscopeEnabled()
{
    return gMotion.gyroscopeEnabled;
}

void SetSensorContentOrientation(int orientation)
{
    gContentOrientation.store(orientation, std::memory_order_relaxed);
}

int GetSensorContentOrientation()
{
    return gContentOrientation.load(std::memory_order_relaxed);
}

MotionManager* GetMotionManager()
{
    return gMotion.manager;
}

OperationQueue* GetMotionSampleQueue()
{
    return gMotion.sampleQueue;
}

void ResetMotionModule()
{
    // Stopping comes first: it lets the queued samples finish, so none of them reads the
    // correction flag while it is being reset. The content orientation keeps its value.
    StopMotionSensors();
    gMotion.motionUpdateInterval = 0.0f;
    gMotion.gyroscopeEnabled = false;
    gMotion.orientationCorrection = true;
    ResetLocationServiceState();
}

void AccelerometerHandler(const AccelerometerData* data)
{
    // Without data a zero sample with timestamp 0 is still queued.
    float acceleration[3] = {0.0f, 0.0f, 0.0f};
    double timestamp = 0.0;
    if (data)
    {
        ToFloats(data->acceleration, acceleration);
        timestamp = data->timestamp;
    }
    CorrectIfEnabled(acceleration, GetSensorContentOrientation());
    QueueAcceleration(acceleration[0], acceleration[1], acceleration[2], timestamp);
}

void StartGyroAndMotion()
{
    MotionManager* manager = gMotion.manager;
    // Does nothing until a manager exists, so enabling the gyroscope before the first start or
    // calling this early is harmless.
    if (!manager || !gMotion.gyroscopeEnabled)
        return;
    if (manager->IsGyroAvailable())
    {
        manager->StartGyroUpdates();
        manager->SetGyroUpdateInterval(gMotion.motionUpdateInterval);
    }
    if (manager->IsDeviceMotionAvailable())
    {
        manager->SetDeviceMotionUpdateInterval(gMotion.motionUpdateInterval);
        manager->StartDeviceMotionUpdates();
    }
}

void StartMotionSensorsWithFrequency(int accelerometerFrequency)
{
    if (!gMotion.sampleQueue)
        gMotion.sampleQueue = new OperationQueue();

    // A repeated start leaves the accelerometer as it is, so a new frequency takes effect only
    // after StopMotionSensors(). It does start the gyroscope and device motion if they have been
    // enabled since.
    if (gMotion.manager)
    {
        StartGyroAndMotion();
        return;
    }

    gMotion.manager = new MotionManager();
    StartGyroAndMotion();

    if (gMotion.manager->IsAccelerometerAvailable() && accelerometerFrequency >= 1)
    {
        gMotion.manager->StartAccelerometerUpdates(gMotion.sampleQueue, &AccelerometerHandler);
        // The interval is in seconds: a frequency of 50 gives 0.02. The test for at least 1 also
        // keeps zero out of this division.
        gMotion.manager->SetAccelerometerUpdateInterval(1.0 / accelerometerFrequency);
    }
}

void StartMotionSensors()
{
    StartMotionSensorsWithFrequency(GetAccelerometerFrequency());
}

void StopMotionSensors()
{
    if (gMotion.manager)
    {
        // The manager goes before the queue, because it delivers accelerometer samples to that
        // queue.
        gMotion.manager->StopGyroUpdates();
        gMotion.manager->StopDeviceMotionUpdates();
        gMotion.manager->StopAccelerometerUpdates();
        delete gMotion.manager;
        gMotion.manager = nullptr;
    }
    // Samples already queued still run: the queue finishes them before it goes.
    delete gMotion.sampleQueue;
    // With both pointers null a second stop does nothing, and the next start creates a new pair.
    gMotion.sampleQueue = nullptr;
}

void UpdateMotionValues()
{
    float gyroRate[3] = {0.0f, 0.0f, 0.0f};
    float motionRate[3] = {0.0f, 0.0f, 0.0f};
    float userAcceleration[3] = {0.0f, 0.0f, 0.0f};
    float gravity[3] = {0.0f, 0.0f, 0.0f};
    // The identity rotation stands when there is no manager or no device motion yet.
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    if (MotionManager* manager = gMotion.manager)
    {
        if (const GyroData* gyro = manager->GetGyroData())
            ToFloats(gyro->rotationRate, gyroRate);
        if (const DeviceMotion* motion = manager->GetDeviceMotion())
        {
            if (motion->hasAttitude)
            {
                attitude[0] = float(motion->attitude.x);
                attitude[1] = float(motion->attitude.y);
                attitude[2] = float(motion->attitude.z);
                attitude[3] = float(motion->attitude.w);
            }
            else
            {
                // A motion sample without an attitude yields all zeros, which the correction
                // leaves at zero, so it differs from the identity used when there is no sample at
                // all.
                attitude[3] = 0.0f;
            }
            ToFloats(motion->rotationRate, motionRate);
            ToFloats(motion->userAcceleration, userAcceleration);
            ToFloats(motion->gravity, gravity);
        }
    }

    // One read serves all five values, so a single update never mixes two orientations.
    const int orientation = GetSensorContentOrientation();
    CorrectIfEnabled(gyroRate, orientation);
    CorrectIfEnabled(motionRate, orientation);
    CorrectIfEnabled(userAcceleration, orientation);
    CorrectIfEnabled(gravity, orientation);
    CorrectAttitude(attitude, orientation);

    SetGyroRotationRate(gyroRate[0], gyroRate[1], gyroRate[2]);
    SetMotionRotationRate(motionRate[0], motionRate[1], motionRate[2]);
    SetUserAcceleration(userAcceleration[0], userAcceleration[1], userAcceleration[2]);
    SetGravity(gravity[0], gravity[1], gravity[2]);
    SetAttitude(attitude[0], attitude[1], attitude[2], attitude[3]);
}
