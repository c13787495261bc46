/*
 * Drives the sensor code with simulated readings and checks what the engine receives after
 * correction for the interface orientation. The first tests call the correction functions
 * directly, on vectors, headings and attitudes. The motion tests then send samples through a
 * manager and its queue, which must be drained before the recorded events are read, while
 * gyroscope and device motion are fetched by an explicit update. The location tests deliver
 * positions, headings and failures through a delegate. Orientation and recorded values are global
 * state, so the fixtures reset them around each test.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Classes/LocationServiceDelegate.h"
#include "Classes/MotionSensors.h"
#include "Platform/UIKit/MotionManager.h"
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Runtime/Utilities/ShellServices.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Sine and cosine of 45 degrees, the half angle of a quarter turn: these are the z and w sizes in
// the quaternion of such a turn.
const float kHalfSqrt2 = 0.70710677f;

// One input and its expected result; the values 1 to 4 select a correction, and others leave the
// vector as it is.
struct VectorCase
{
    int orientation;
    float in[3];
    float out[3];
};

TEST(SensorCorrectionTest, VectorsTurnIntoTheInterfaceFrame)
{
    // Orientation 2 negates x and y, 3 maps (x, y) to (-y, x), and 4 maps it to (y, -x); z is
    // kept. So (1, 2, 3) becomes (-2, 1, 3) under 3.
    const VectorCase cases[] = {
        {1, {1, 2, 3}, {1, 2, 3}},
        {2, {1, 2, 3}, {-1, -2, 3}},
        {3, {1, 2, 3}, {-2, 1, 3}},
        {4, {1, 2, 3}, {2, -1, 3}},
        {3, {1, 0, -1}, {0, 1, -1}},
        {0, {1, 2, 3}, {1, 2, 3}},
        {5, {1, 2, 3}, {1, 2, 3}},
    };
    for (const VectorCase& c : cases)
    {
        // The correction works in place, so it gets a copy and the table stays unchanged.
        float v[3] = {c.in[0], c.in[1], c.in[2]};
        CorrectVectorForOrientation(v, c.orientation);
        // Exact comparison is fine: components are swapped and negated, which does not round. A
        // result of -0 equals 0 here.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.out[i], v[i]) << "orientation " << c.orientation << " component " << i;
    }
}

TEST(SensorCorrectionTest, HeadingsTurnWithTheInterfaceAndStayBelow360)
{
    // Orientations 2, 3 and 4 add 180, 90 and 270 degrees, and a sum of 360 or more wraps: 180 +
    // 180 gives 0, not 360. Unlisted orientations such as 0 and 9 add nothing.
    const struct
    {
        int orientation;
        float in, out;
    } cases[] = {
        {1, 10, 10}, {2, 10, 190}, {3, 10, 100}, {4, 10, 280},
        {1, 359.5f, 359.5f}, {3, 0, 90}, {2, 180, 0}, {0, 10, 10}, {9, 10, 10},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.out, CorrectHeadingForOrientation(c.in, c.orientation)) << "orientation " << c.orientation;
}

TEST(SensorCorrectionTest, AttitudeIsMultipliedByTheCorrectionOnTheRight)
{
    // Components are in the order x, y, z, w. The identity rows show the correction itself, since
    // identity times c is c, but they cannot show the side it is multiplied on; the row of halves
    // can.
    const struct
    {
        int orientation;
        float in[4];
        float out[4];
    } cases[] = {
        {1, {0, 0, 0, 1}, {0, 0, 0, 1}},
        {2, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {3, {0, 0, 0, 1}, {0, 0, kHalfSqrt2, -kHalfSqrt2}},
        {4, {0, 0, 0, 1}, {0, 0, -kHalfSqrt2, -kHalfSqrt2}},
        // q x c differs from c x q here: x' = y, not -y.
        {2, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, -0.5f}},
        {7, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const auto& c : cases)
    {
        float q[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        CorrectAttitude(q, c.orientation);
        // Products of rounded factors need a tolerance, unlike the swaps of the vector test.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.out[i], q[i], 1e-6f) << "orientation " << c.orientation << " component " << i;
    }
}

// The motion module is reached through free functions and keeps its state between tests, so both
// SetUp and TearDown reset it.
class MotionSensorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetMotionModule();
        // With the timer off, the samples that arrive are just those a test delivers, which makes
        // exact event counts possible.
        SetSimulatedSamplingTimerEnabled(false);
        SetSimulatedGyroscope(false, {0, 0, 0});
        SetSimulatedDeviceMotion(false, DeviceMotion());
        // Tests that set no acceleration of their own get this one; the queue thread test expects
        // its z of -1 at the end.
        SetSimulatedAcceleration(0, 0, -1);
        SetSensorContentOrientation(1);
        ClearAccelerationEvents();
    }
    void TearDown() override
    {
        ResetMotionModule();
        // The timer goes back on, and orientation 1 means no correction, so later tests in the
        // process do not inherit this fixture's settings.
        SetSimulatedSamplingTimerEnabled(true);
        SetSensorContentOrientation(1);
    }

    // Every sample delivered so far has reached the engine.
    static void DrainSamples()
    {
        // Samples are handled on the queue's thread, so reading the events without this wait would
        // race with it. A missing queue leaves this helper with a failure before the pointer is
        // used.
        ASSERT_NE(nullptr, GetMotionSampleQueue());
        GetMotionSampleQueue()->WaitUntilAllOperationsAreFinished();
    }

    // Compares the engine's current samples, so UpdateMotionValues() has to be called first.
    static void ExpectSamples(const float gyro[3], const float motion[3], const float user[3], const float gravity[3],
                              const float attitude[4])
    {
        const MotionSamples& s = GetMotionSamples();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(gyro[i], s.gyroRotationRate[i], 1e-6f) << "gyro " << i;
            EXPECT_NEAR(motion[i], s.motionRotationRate[i], 1e-6f) << "motion rate " << i;
            EXPECT_NEAR(user[i], s.userAcceleration[i], 1e-6f) << "user acceleration " << i;
            EXPECT_NEAR(gravity[i], s.gravity[i], 1e-6f) << "gravity " << i;
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(attitude[i], s.attitude[i], 1e-6f) << "attitude " << i;
    }
};

TEST_F(MotionSensorsTest, AccelerometerSampleReachesTheEngineCorrected)
{
    SetSensorContentOrientation(3);
    // Orientation 3 turns (1, 0, -1) into (0, 1, -1), the values expected of both the event and
    // the latest reading.
    SetSimulatedAcceleration(1, 0, -1);
    StartMotionSensorsWithFrequency(60);
    ASSERT_NE(nullptr, GetMotionManager());
    EXPECT_TRUE(GetMotionManager()->IsAccelerometerActive());
    // The frequency is in samples per second and the interval is its reciprocal in seconds.
    EXPECT_DOUBLE_EQ(1.0 / 60.0, GetMotionManager()->GetAccelerometerUpdateInterval());

    GetMotionManager()->DeliverAccelerometerSample(100.0);
    DrainSamples();

    dynamic_array<AccelerationEvent> events;
    float last[3];
    GetAccelerationEvents(events, last);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0.0f, events[0].x);
    EXPECT_EQ(1.0f, events[0].y);
    EXPECT_EQ(-1.0f, events[0].z);
    EXPECT_EQ(0.0f, last[0]);
    EXPECT_EQ(1.0f, last[1]);
    EXPECT_EQ(-1.0f, last[2]);
}

TEST_F(MotionSensorsTest, MissingSampleDataGivesZeros)
{
    SetSensorContentOrientation(2);
    SetSimulatedAcceleration(0.5, 0.5, 0.5);
    // Calls the handler directly with no data. The simulated 0.5 values would show up if it took a
    // reading from elsewhere; instead an event is still recorded, with zeros.
    AccelerometerHandler(nullptr);
    dynamic_array<AccelerationEvent> events;
    float last[3];
    GetAccelerationEvents(events, last);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0.0f, events[0].x);
    EXPECT_EQ(0.0f, events[0].y);
    EXPECT_EQ(0.0f, events[0].z);
}

TEST_F(MotionSensorsTest, FrequencyBelowOneLeavesTheAccelerometerOff)
{
    for (int frequency : {0, -5})
    {
        // Needed in each round, because a start with an existing manager keeps that manager and
        // its settings.
        ResetMotionModule();
        StartMotionSensorsWithFrequency(frequency);
        ASSERT_NE(nullptr, GetMotionManager());
        EXPECT_FALSE(GetMotionManager()->IsAccelerometerActive()) << frequency;
        // The manager exists but its accelerometer is off, so a delivered sample must leave no
        // event behind.
        GetMotionManager()->DeliverAccelerometerSample(1.0);
        DrainSamples();
        dynamic_array<AccelerationEvent> events;
        float last[3];
        GetAccelerationEvents(events, last);
        EXPECT_EQ(0u, events.size()) << frequency;
    }
    // Without player settings the frequency is 0.
    ResetMotionModule();
    StartMotionSensors();
    EXPECT_FALSE(GetMotionManager()->IsAccelerometerActive());
}

TEST_F(MotionSensorsTest, SamplesFromTheQueueThreadAreNotLostWhileTheMainThreadReads)
{
    StartMotionSensorsWithFrequency(100);
    const int kSamples = 500;
    std::atomic<bool> done(false);
    // Reads without pause while samples are recorded on the other thread. Reading does not remove
    // events: the full count is still expected after this loop.
    std::thread reader([&done] {
        dynamic_array<AccelerationEvent> events;
        float last[3];
        while (!done.load())
            GetAccelerationEvents(events, last);
    });
    // Timestamps run from 1000.00 to 1004.99 in steps of 0.01, which is the time difference each
    // later event must report.
    for (int i = 0; i < kSamples; ++i)
        GetMotionManager()->DeliverAccelerometerSample(1000.0 + i * 0.01);
    // Drained before the reader is told to stop, so that reads overlap the recording up to the
    // last sample.
    DrainSamples();
    done.store(true);
    reader.join();

    dynamic_array<AccelerationEvent> events;
    float last[3];
    GetAccelerationEvents(events, last);
    ASSERT_EQ(size_t(kSamples), events.size());
    // Starts at 1 because the first event has no earlier sample of this run to measure from. A
    // lost or reordered sample would show as a different step.
    for (int i = 1; i < kSamples; ++i)
        ASSERT_NEAR(0.01f, events[i].deltaTime, 1e-4f) << i;
    EXPECT_EQ(-1.0f, last[2]);
}

TEST_F(MotionSensorsTest, SecondStartKeepsManagerAndQueueAndOnlyStartsGyroAndMotion)
{
    SetSimulatedGyroscope(true, {1, 0, 0});
    StartMotionSensorsWithFrequency(30);
    MotionManager* manager = GetMotionManager();
    OperationQueue* queue = GetMotionSampleQueue();
    // A simulated gyroscope is present, yet it stays off until it has been enabled and the sensors
    // are started again.
    EXPECT_FALSE(manager->IsGyroActive());  // gyroscope enabled is off

    SetGyroscopeEnabled(true);
    StartMotionSensorsWithFrequency(60);
    EXPECT_EQ(manager, GetMotionManager());
    EXPECT_EQ(queue, GetMotionSampleQueue());
    EXPECT_TRUE(manager->IsGyroActive());
    // The second start's 60 has no effect on the running accelerometer, which keeps the interval
    // of the first start, 1/30 s.
    EXPECT_DOUBLE_EQ(1.0 / 30.0, manager->GetAccelerometerUpdateInterval());

    StopMotionSensors();
    EXPECT_EQ(nullptr, GetMotionManager());
    EXPECT_EQ(nullptr, GetMotionSampleQueue());
}

TEST_F(MotionSensorsTest, SamplingTimerStartsAndStopsWithTheUpdates)
{
    // Here the timer produces the samples. At 1000 per second one is due each millisecond, so a
    // stop can meet samples under way, and the rounds repeat the whole start and stop.
    SetSimulatedSamplingTimerEnabled(true);
    for (int round = 0; round < 3; ++round)
    {
        StartMotionSensorsWithFrequency(1000);
        EXPECT_TRUE(GetMotionManager()->IsAccelerometerActive());
        StopMotionSensors();
        EXPECT_EQ(nullptr, GetMotionManager());
    }
}

// The engine stops the sensors through the shell before its clean-up takes the heaps down.
TEST_F(MotionSensorsTest, TheShellServiceStopsTheSensors)
{
    StartMotionSensorsWithFrequency(1000);
    ASSERT_NE(nullptr, GetMotionManager());
    // Must have the same effect as StopMotionSensors(): both the manager and the queue are gone.
    GetShellServices().stopMotionSensors();
    EXPECT_EQ(nullptr, GetMotionManager());
    EXPECT_EQ(nullptr, GetMotionSampleQueue());
}

TEST_F(MotionSensorsTest, WithoutDeviceMotionTheEngineGetsZerosAndTheCorrectedIdentity)
{
    const float zero[3] = {0, 0, 0};
    SetSensorContentOrientation(2);
    // Without a manager at all, then with one whose gyroscope is not enabled.
    UpdateMotionValues();
    // The identity (0, 0, 0, 1) after the correction for orientation 2; a missing attitude is thus
    // still turned like a real one.
    const float turned[4] = {0, 0, 1, 0};
    ExpectSamples(zero, zero, zero, zero, turned);

    // The readings are non-zero and both sensors are available, but the gyroscope has not been
    // enabled, so none of these values may reach the engine.
    SetSimulatedGyroscope(true, {1, 2, 3});
    DeviceMotion motion = {true, {0.1, 0.2, 0.3, 0.9}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    SetSimulatedDeviceMotion(true, motion);
    StartMotionSensorsWithFrequency(60);
    UpdateMotionValues();
    ExpectSamples(zero, zero, zero, zero, turned);
}

TEST_F(MotionSensorsTest, GyroAndDeviceMotionAreCorrectedAndForwarded)
{
    // Enabled before the start, since starting is what turns on the gyroscope and device motion.
    SetGyroscopeEnabled(true);
    SetSensorContentOrientation(3);
    SetSimulatedGyroscope(true, {1, 0, 0});
    DeviceMotion motion = {true, {0, 0, 0, 1}, {0, 2, 0}, {3, 0, 4}, {0, -1, 0}};
    SetSimulatedDeviceMotion(true, motion);
    StartMotionSensorsWithFrequency(60);
    EXPECT_TRUE(GetMotionManager()->IsGyroActive());
    EXPECT_TRUE(GetMotionManager()->IsDeviceMotionActive());

    // Under orientation 3 (x, y) becomes (-y, x): the gyroscope's (1, 0, 0) gives (0, 1, 0), the
    // motion rate (0, 2, 0) gives (-2, 0, 0), the user acceleration (3, 0, 4) gives (0, 3, 4), and
    // gravity (0, -1, 0) gives (1, 0, 0).
    UpdateMotionValues();
    const float gyro[3] = {0, 1, 0};
    const float rate[3] = {-2, 0, 0};
    const float user[3] = {0, 3, 4};
    const float gravity[3] = {1, 0, 0};
    const float attitude[4] = {0, 0, kHalfSqrt2, -kHalfSqrt2};
    ExpectSamples(gyro, rate, user, gravity, attitude);

    // A device motion without its attitude object gives an all-zero attitude.
    motion.hasAttitude = false;
    SetSimulatedDeviceMotion(true, motion);
    UpdateMotionValues();
    // Differs from the case without device motion, which gives the corrected identity. Zeros stay
    // zeros through the multiplication, and the other readings are still forwarded.
    const float none[4] = {0, 0, 0, 0};
    ExpectSamples(gyro, rate, user, gravity, none);
}

class LocationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Status and last records live outside the fixture's objects, so new ones alone would not
        // clear them.
        ResetLocationServiceState();
        manager.SetDelegate(&delegate);
    }
    void TearDown() override
    {
        ResetLocationServiceState();
        SetSensorContentOrientation(1);
    }
    // Declared before the manager and therefore destroyed after it, so the manager's delegate
    // outlives it.
    LocationServiceDelegate delegate;
    LocationManager manager;
};

TEST_F(LocationServiceTest, StartValuesAndNoCalibrationPanel)
{
    // Both states are 0 until something is delivered; the later test sees 2 after an update and 3
    // after a failure.
    EXPECT_EQ(0, GetLocationStatus());
    EXPECT_EQ(0, GetHeadingStatus());
    EXPECT_FLOAT_EQ(1000.0f, GetDesiredLocationAccuracy());
    EXPECT_FLOAT_EQ(500.0f, GetLocationDistanceFilter());
    EXPECT_FALSE(delegate.ShouldDisplayHeadingCalibration(manager));
}

TEST_F(LocationServiceTest, UpdatesAreRecordedAndFailuresKeepTheLastValues)
{
    // Location and heading have separate states: this delivery moves the first to 2 and leaves the
    // second at 0.
    manager.DeliverLocation({1.5e9, 52.5, 13.25, 34.0, 5.0, 8.0});
    EXPECT_EQ(2, GetLocationStatus());
    EXPECT_EQ(0, GetHeadingStatus());

    // Set before the heading is delivered, as the record is expected to hold corrected values.
    SetSensorContentOrientation(4);
    manager.DeliverHeading({10.0, 20.0, 1.0, 2.0, 3.0, 1.5e9 + 1});
    EXPECT_EQ(2, GetHeadingStatus());

    // One failure moves both states to 3, whichever service it came from.
    manager.DeliverFailure({1, "denied"});
    EXPECT_EQ(3, GetLocationStatus());
    EXPECT_EQ(3, GetHeadingStatus());

    // Read after the failure on purpose: the records must still hold what was delivered before it.
    const LocationRecord location = GetLastLocation();
    EXPECT_DOUBLE_EQ(1.5e9, location.timestamp);
    EXPECT_FLOAT_EQ(52.5f, location.latitude);
    EXPECT_FLOAT_EQ(13.25f, location.longitude);
    EXPECT_FLOAT_EQ(34.0f, location.altitude);
    EXPECT_FLOAT_EQ(5.0f, location.horizontalAccuracy);
    EXPECT_FLOAT_EQ(8.0f, location.verticalAccuracy);

    const HeadingRecord heading = GetLastHeading();
    // Orientation 4 adds 270 degrees to both headings, 10 to 280 and 20 to 290, and turns the raw
    // vector (1, 2, 3) into (2, -1, 3).
    EXPECT_FLOAT_EQ(280.0f, heading.magneticHeading);
    EXPECT_FLOAT_EQ(290.0f, heading.trueHeading);
    EXPECT_FLOAT_EQ(2.0f, heading.rawX);
    EXPECT_FLOAT_EQ(-1.0f, heading.rawY);
    EXPECT_FLOAT_EQ(3.0f, heading.rawZ);
    // The timestamp has to stay a double: near 1.5e9 neighbouring floats are 128 apart, so the
    // added second would be lost.
    EXPECT_DOUBLE_EQ(1.5e9 + 1, heading.timestamp);
}
}
