#pragma once

// The motion sensors. Every reading is turned from the device's frame into the frame of the
// current interface orientation before the engine sees it, so scripts get values relative to
// the screen as the player holds it. StartMotionSensors and UpdateMotionValues are the
// engine's calls into the shell (Runtime/Utilities/ShellServices.h).

class MotionManager;
class OperationQueue;

// Accelerometer updates start when the frequency is at least 1, at 1 / frequency seconds.
// StartMotionSensors reads the player setting; the frequency form is its body.
void StartMotionSensorsWithFrequency(int accelerometerFrequency);
void StartGyroAndMotion();
// Stops every update and releases the manager and the sample queue.
void StopMotionSensors();
// The module's start values.
void ResetMotionModule();

// Gates gyroscope and device-motion updates; the start-up registration clears it.
void SetGyroscopeEnabled(bool enabled);
bool IsGyroscopeEnabled();

// The application controller's current content orientation (1 portrait, 2 upside down,
// 3 landscape left, 4 landscape right), pushed on every change; read from the sample
// queue's thread too.
void SetSensorContentOrientation(int orientation);
int GetSensorContentOrientation();

// Null before StartMotionSensors and after StopMotionSensors.
MotionManager* GetMotionManager();
OperationQueue* GetMotionSampleQueue();

// Orientation corrections. z is never changed; any code other than 2, 3, 4 leaves the value.
void CorrectVectorForOrientation(float vector[3], int orientation);
float CorrectHeadingForOrientation(float degrees, int orientation);
// q (x, y, z, w) times the orientation's correction rotation, q on the left.
void CorrectAttitude(float quaternion[4], int orientation);

struct AccelerometerData;
// One sample from the queue: corrected and handed to QueueAcceleration.
void AccelerometerHandler(const AccelerometerData* data);

// The shell's sensor services for the engine (Classes/ShellServicesInstall.h).
void StartMotionSensors();
void UpdateMotionValues();
