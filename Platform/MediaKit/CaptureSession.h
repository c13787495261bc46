#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/MediaKit/DispatchQueue.h"
#include "Platform/MediaKit/PixelBuffer.h"

// Video capture. This machine has no camera, so the device list holds one synthetic camera
// (unless a test sets a list of its own): it draws test frames on a thread of its own at the
// output's frame rate. A frame's pixel (x, y) is B = frame number mod 256, G = y mod 256,
// R = x mod 256, A = 255, rows top to bottom.

extern const char* const MKCaptureSessionPresetLow;      // 192 x 144
extern const char* const MKCaptureSessionPresetMedium;   // 480 x 360
extern const char* const MKCaptureSessionPreset640x480;  // 640 x 480
extern const char* const MKCaptureSessionPreset1280x720; // 1280 x 720
extern const char* const MKCaptureSessionPresetHigh;     // the session's default: the device's largest

enum MKCaptureDevicePosition
{
    kMKCaptureDevicePositionUnspecified = 0,
    kMKCaptureDevicePositionBack = 1,
    kMKCaptureDevicePositionFront = 2
};

struct MKCaptureDevice
{
    std::string uniqueID;
    std::string localizedName;
    MKCaptureDevicePosition position = kMKCaptureDevicePositionBack;
    std::vector<std::string> supportedPresets;
};

// The system's list of video capture devices.
std::vector<MKCaptureDevice> MKCaptureDevicesWithVideo();
// Tests replace the list; null restores the system's.
void MKSetCaptureDevicesForTesting(const std::vector<MKCaptureDevice>* devices);
// Frame size of a preset on a device; false for a preset the device lacks.
bool MKCapturePresetSize(const MKCaptureDevice& device, const std::string& preset, int* width, int* height);

class MKCaptureVideoDataOutput
{
public:
    typedef std::function<void(const MKSampleBufferRef&)> Delegate;

    bool alwaysDiscardsLateVideoFrames = false;
    int minFrameDurationFPS = 30;    // frames per second the output asks for (1/fps seconds a frame)
    uint32_t pixelFormat = kMKPixelFormatBGRA;

    // Frames go to the delegate on the queue, or on the main queue when the queue is null.
    void setSampleBufferDelegate(Delegate delegate, MKDispatchQueueRef queue);

private:
    friend class MKCaptureSession;
    void deliver(const MKSampleBufferRef& sample);

    Delegate m_Delegate;
    MKDispatchQueueRef m_Queue;
    std::shared_ptr<std::atomic<int>> m_InFlight = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
public:
    ~MKCaptureVideoDataOutput() { *m_Alive = false; }
};

class MKCaptureSession
{
public:
    ~MKCaptureSession();

    void addInput(const MKCaptureDevice& device);
    // Not owned; must outlive the session's running.
    void addOutput(MKCaptureVideoDataOutput* output);
    bool canSetSessionPreset(const std::string& preset) const;
    void setSessionPreset(const std::string& preset);
    const std::string& sessionPreset() const { return m_Preset; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_Thread.joinable(); }
    int framesProduced() const { return m_FramesProduced.load(); }

private:
    void produce();

    std::vector<MKCaptureDevice> m_Inputs;
    std::vector<MKCaptureVideoDataOutput*> m_Outputs;
    std::string m_Preset = MKCaptureSessionPresetHigh;
    std::thread m_Thread;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Stop = false;
    std::atomic<int> m_FramesProduced{0};
};
