/*
 * Lists video capture devices, resolves preset names to frame sizes, and runs a session that draws
 * test frames and hands them to its outputs. Starting a session launches a thread that fixes the
 * frame size and rate once, then loops: draw a frame, deliver it to each output, wait one
 * interval. An output passes the frame on through its own queue or the main queue, so the delegate
 * is called from a queued job. Inputs and outputs are read by that thread without a lock, so add
 * them before starting.
 */
#include "Platform/MediaKit/CaptureSession.h"

#include <chrono>

#include "Platform/MediaKit/MainQueue.h"

const char* const MKCaptureSessionPresetLow = "MKCaptureSessionPresetLow";
const char* const MKCaptureSessionPresetMedium = "MKCaptureSessionPresetMedium";
const char* const MKCaptureSessionPreset640x480 = "MKCaptureSessionPreset640x480";
const char* const MKCaptureSessionPreset1280x720 = "MKCaptureSessionPreset1280x720";
const char* const MKCaptureSessionPresetHigh = "MKCaptureSessionPresetHigh";

namespace
{
std::mutex gDevicesLock;
// Kept apart from the list so that an empty override means "no devices" and does not bring back
// the synthetic camera.
bool gDevicesOverridden = false;
std::vector<MKCaptureDevice> gDevices;

struct PresetSize
{
    const char* const* name;
    int width, height;
};
// Ordered from smallest to largest; the search for the largest preset relies on this order.
const PresetSize kPresetSizes[] = {
    {&MKCaptureSessionPresetLow, 192, 144},
    {&MKCaptureSessionPresetMedium, 480, 360},
    {&MKCaptureSessionPreset640x480, 640, 480},
    {&MKCaptureSessionPreset1280x720, 1280, 720},
};
}

std::vector<MKCaptureDevice> MKCaptureDevicesWithVideo()
{
    std::lock_guard<std::mutex> lock(gDevicesLock);
    if (gDevicesOverridden)
        return gDevices;
    MKCaptureDevice synthetic;
    synthetic.uniqueID = "synthetic-camera-0";
    synthetic.localizedName = "Synthetic Camera";
    synthetic.position = kMKCaptureDevicePositionBack;
    synthetic.supportedPresets = {MKCaptureSessionPresetLow, MKCaptureSessionPresetMedium,
                                  MKCaptureSessionPreset640x480, MKCaptureSessionPreset1280x720};
    return {synthetic};
}

void MKSetCaptureDevicesForTesting(const std::vector<MKCaptureDevice>* devices)
{
    std::lock_guard<std::mutex> lock(gDevicesLock);
    gDevicesOverridden = devices != nullptr;
    gDevices = devices ? *devices : std::vector<MKCaptureDevice>();
}

bool MKCapturePresetSize(const MKCaptureDevice& device, const std::string& preset, int* width, int* height)
{
    const PresetSize* largest = nullptr;
    for (const PresetSize& p : kPresetSizes)
        for (const std::string& s : device.supportedPresets)
            if (s == *p.name)
            {
                if (preset == s)
                {
                    *width = p.width;
                    *height = p.height;
                    return true;
                }
                // The table ascends, so the last match is the largest: a device with Low and
                // 640x480 resolves High to 640 x 480.
                largest = &p;
            }
    if (preset == MKCaptureSessionPresetHigh && largest)
    {
        *width = largest->width;
        *height = largest->height;
        return true;
    }
    // Width and height are left untouched here, so callers must check the result before using
    // them.
    return false;
}

void MKCaptureVideoDataOutput::setSampleBufferDelegate(Delegate delegate, MKDispatchQueueRef queue)
{
    m_Delegate = std::move(delegate);
    m_Queue = std::move(queue);
}

void MKCaptureVideoDataOutput::deliver(const MKSampleBufferRef& sample)
{
    if (!m_Delegate)
        return;
    if (alwaysDiscardsLateVideoFrames && m_InFlight->load() > 0)
        return; // the previous frame is still being handled: this one is late
    // Counted before queuing, so a frame still waiting in the queue also makes the next one late.
    ++*m_InFlight;
    // The job holds its own reference to the counter, so it can still decrement it after the
    // output is destroyed.
    auto inFlight = m_InFlight;
    Delegate delegate = m_Delegate;
    if (m_Queue)
    {
        m_Queue->async([delegate, sample, inFlight]() {
            delegate(sample);
            --*inFlight;
        });
    }
    else
    {
        std::shared_ptr<bool> alive = m_Alive;
        MKPostToMainQueue([delegate, sample, inFlight, alive]() {
            // If the output was destroyed while the job waited, the delegate is skipped but the
            // count still drops.
            if (*alive)
                delegate(sample);
            --*inFlight;
        });
    }
}

MKCaptureSession::~MKCaptureSession() { stopRunning(); }

void MKCaptureSession::addInput(const MKCaptureDevice& device) { m_Inputs.push_back(device); }

void MKCaptureSession::addOutput(MKCaptureVideoDataOutput* output)
{
    if (output)
        m_Outputs.push_back(output);
}

bool MKCaptureSession::canSetSessionPreset(const std::string& preset) const
{
    if (m_Inputs.empty())
        return false;
    int w, h;
    // Only the first input decides, so with no input added every preset is refused.
    return MKCapturePresetSize(m_Inputs.front(), preset, &w, &h);
}

void MKCaptureSession::setSessionPreset(const std::string& preset)
{
    if (canSetSessionPreset(preset))
        m_Preset = preset;
}

void MKCaptureSession::startRunning()
{
    if (isRunning() || m_Inputs.empty())
        return;
    m_Stop = false;
    m_Thread = std::thread([this]() { produce(); });
}

void MKCaptureSession::stopRunning()
{
    if (!isRunning())
        return;
    {
        // Setting the flag under the lock keeps the wake-up from falling between the worker's
        // check of it and its sleep.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Wake.notify_all();
    // Joined with the lock released, because the worker must retake it to see the flag and leave
    // its loop.
    m_Thread.join();
}

void MKCaptureSession::produce()
{
    int width = 0, height = 0;
    if (!MKCapturePresetSize(m_Inputs.front(), m_Preset, &width, &height))
        return;
    int fps = 30;
    // When several outputs ask for a rate, the last positive one wins; 30 gives an interval of
    // 33333 microseconds.
    for (MKCaptureVideoDataOutput* output : m_Outputs)
        if (output->minFrameDurationFPS > 0)
            fps = output->minFrameDurationFPS;
    const auto interval = std::chrono::microseconds(1000000 / fps);
    std::unique_lock<std::mutex> lock(m_Lock);
    for (int frame = 0; !m_Stop; ++frame)
    {
        // Drawing and delivery run unlocked, so a stop request need not wait for them to set its
        // flag.
        lock.unlock();
        auto sample = std::make_shared<MKSampleBuffer>();
        sample->imageBuffer = std::make_shared<MKPixelBuffer>(width, height);
        sample->presentationTime = MKTimeMake(frame, fps);
        uint8_t* row = sample->imageBuffer->baseAddress();
        for (int y = 0; y < height; ++y, row += sample->imageBuffer->bytesPerRow())
            for (int x = 0; x < width; ++x)
            {
                row[x * 4 + 0] = static_cast<uint8_t>(frame);
                row[x * 4 + 1] = static_cast<uint8_t>(y);
                row[x * 4 + 2] = static_cast<uint8_t>(x);
                row[x * 4 + 3] = 255;
            }
        ++m_FramesProduced;
        for (MKCaptureVideoDataOutput* output : m_Outputs)
            output->deliver(sample);
        lock.lock();
        // The wait follows the drawing, so the real period is the interval plus the work; a stop
        // ends it early.
        m_Wake.wait_for(lock, interval, [this]() { return m_Stop; });
    }
}
